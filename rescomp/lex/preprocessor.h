/* The preprocessor: the tokenizer's character source. It reads the main
 * input and the files it includes, carries out directive lines, skips false
 * conditional branches and feeds macro texts in place of their names (the
 * macro engine is lex/macros.h). It keeps the current file name and line
 * that diagnostics carry and tells the sourcer database of every file it
 * enters. The #if conditions are evaluated through lex/condition_eval.h. */
#ifndef RESCOMP_LEX_PREPROCESSOR_H
#define RESCOMP_LEX_PREPROCESSOR_H

#include <cstdio>

namespace rescomp {

// Deepest include nesting; a deeper #include is an error and is not done.
constexpr int kMaxIncludeDepth = 200;
// Buffers of an include candidate path and of the #line file name.
constexpr int kIncludePathBuffer = 260;
constexpr int kLineNameBuffer = 80;

// Once per compile after lex_init: fresh reading state, the multibyte
// configuration loaded, the built-in macros defined.
// How a #pragma line's text is handed on: the pragma layer above installs
// its dispatcher; until one is installed #pragma lines are ignored.
using PragmaHandler = void (*)(const char *text);
void pp_setPragmaHandler(PragmaHandler handler);

void pp_init();
// At compile clean-up: closes every included file still open and a main
// input the driver did not open, and forgets the reading state. The
// switches (-p, -pi, -zi, -i) are read from the driver's settings.
void pp_cleanup();
// Makes an open stream the main input under `name`; when it is the
// driver's input file the driver is told when it is closed.
void pp_setMainInput(FILE *stream, const char *name);

// The next character (0-255) or -1 at the end of input, appended to the
// text buffer.
int pp_getChar();
// The next character without taking it: 0 at the end of a macro's text, -1
// at the end of a file.
int lex_peekChar();
// Takes the characters that follow while `classes[ch] & mask` (a table of
// 256 classes in which 0 has none of the mask's bits), as
// `while (in class(lex_peekChar())) pp_getChar();` would.
void pp_takeWhileInClass(const unsigned char *classes, unsigned char mask);
// The same on an empty text buffer, which stays empty (as clearing it after
// each character would leave it).
void pp_skipWhileInClass(const unsigned char *classes, unsigned char mask);
// Makes ch the push-back character and takes the last byte off the text
// buffer.
void lex_ungetChar(int ch);

// The integer value of a #if text; also used for a macro body met inside
// a condition.
int pp_evalCondition(const char *text);
// Whether a condition is being evaluated.
bool pp_inCondition();
// Whether macro names expand (off while the operand of defined is read).
bool pp_expansionOff();
void pp_setExpansionOff(bool off);

// A copy of a text in the compile's string heap.
char *pp_strdup(const char *text);

// The current file name and line, as diagnostics report them.
const char *pp_currentFileName();
int pp_currentLine();
void pp_setCurrentLine(int line);

// Path helpers of include resolution (the driver uses path_isSeparator).
bool path_isSeparator(int ch);
// The path through its last separator (empty when none), cut to fit.
void path_directoryOf(char *out, int outSize, const char *path);
// True for a name beginning with '/' or '\', or with ':' second.
bool path_isAbsolute(const char *path);

} // namespace rescomp

#endif
