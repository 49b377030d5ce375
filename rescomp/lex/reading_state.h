/* The preprocessor's reading state, shared by its files (character source,
 * directives, conditionals, macros) and by nothing else: the current input
 * and include stack, the push-back character, text mode over a macro's
 * text, the expansion stack, and the #if and no-expand flags. */
#ifndef RESCOMP_LEX_READING_STATE_H
#define RESCOMP_LEX_READING_STATE_H

#include <cstdio>
#include <string>
#include <vector>

#include "lex/preprocessor.h"

namespace rescomp {

struct MacroDef;
struct SymbolNode;

// An open source file read through a buffer of its own.
constexpr size_t kSourceBufferBytes = 10000;
struct SourceFile {
    FILE *stream;
    size_t position;
    size_t length;
    unsigned char data[kSourceBufferBytes];
};

// Refills the buffer; false at the end of the file.
bool source_refill(SourceFile *file);
// The next byte, or -1 at the end of the file.
inline int source_get(SourceFile *file) {
    if (file->position == file->length && !source_refill(file)) return -1;
    return file->data[file->position++];
}
// Puts back the byte the last source_get gave (only right after one).
inline void source_unget(SourceFile *file) { --file->position; }
// The next byte without taking it, or -1 at the end.
inline int source_peek(SourceFile *file) {
    if (file->position == file->length && !source_refill(file)) return -1;
    return file->data[file->position];
}
SourceFile *source_open(FILE *stream);
// Closes the stream (unless keepStream) and releases the record.
void source_close(SourceFile *file, bool keepStream);

struct IncludeFrame {
    const char *savedName;
    int savedLine;
    SourceFile *savedFile;
    IncludeFrame *next;
};

struct IncludedFile {
    const char *path;
    IncludedFile *next;
};

struct MacroFrame {
    int savedPushBack;
    bool savedTextMode;
    const unsigned char *savedTextPosition;
    int savedDepth;
    MacroDef *def;
    MacroFrame *next;
};

struct ReadingState {
    SourceFile *file = nullptr;     // current file; null once the main input ended
    SourceFile *mainFile = nullptr; // the main input while it is open
    bool driverOwnsMain = false;    // the driver opened it and closes it at clean-up
    const char *fileName = "";      // current file name
    int line = 1;
    IncludeFrame *includes = nullptr; // innermost first
    int includeDepth = 0;
    IncludedFile *included = nullptr; // files included so far
    int pushBack = 0;                 // 0: none; -1 may be pushed back
    bool textMode = false;
    const unsigned char *textPosition = nullptr;
    MacroFrame *frames = nullptr; // newest first
    int openFrames = 0;
    int depth = 0; // expansion depth
    bool inCondition = false;
    int conditionFrames = 0; // frames open when the condition began
    int conditionNesting = 0;
    bool noExpand = false;
    int previous = '\n';
    int directiveLine = 0;                  // line of the directive being handled
    std::vector<SourceFile *> includeFiles; // the included files open, outermost first
};

extern ReadingState reading;

// Carries out the directive whose '#' was just read from the current file.
void pp_doDirective();
// Skips the lines of a false branch (stopAtElse: an #else or true #elif at
// depth 0 ends it too).
void pp_skipFalseBranch(bool stopAtElse);
// "#line %d \"%s\"" with -p.
void pp_emitLineMarker();
// Whether -p or -pi asks for include notices.
bool pp_includeNoticesOn();
// Closes the current included file and returns to the including one.
void pp_popInclude();
// Pops the newest expansion frame.
void pp_popMacroFrame();
// Opens a file for reading; tries '/' for '\' where the first try fails.
FILE *pp_openSourceFile(const char *path);

} // namespace rescomp

#endif
