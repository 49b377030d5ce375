/* The preprocessor's character source: push-back, text mode over macro and
 * argument texts (popping their frames at the end), file reading with the
 * end of an included file read as a newline, Ctrl-Z as an end of file, and
 * directives opened by a '#' right after a newline. Also the start and end
 * of a compile's reading state and the path helpers. */
#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/compile_exit.h"
#include "base/compile_input.h"
#include "base/compile_pools.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "lex/macros.h"
#include "lex/reading_state.h"
#include "lex/tokenizer.h"
#include "mbcs/multibyte_config.h"
#include "sourcer/compile_hooks.h"
#include "support/file_open.h"
#include "support/message_buffer.h"

namespace rescomp {

ReadingState reading;

namespace {

constexpr int kCtrlZ = 26;

// The main input ended: closed, and every later read gives -1.
void endMainInput() {
    if (reading.mainFile) {
        source_close(reading.mainFile, false);
        if (reading.driverOwnsMain) compile_inputClosed();
    }
    reading.mainFile = nullptr;
    reading.file = nullptr;
}

// The next character of the current file, directives carried out.
int readFileChar() {
    for (;;) {
        SourceFile *in = reading.file;
        if (!in) return -1;
        int ch = source_get(in);
        if (ch < 0 || ch == kCtrlZ) {
            if (reading.includes) {
                pp_popInclude();
                return '\n';
            }
            endMainInput();
            return -1;
        }
        if (ch == '\n') {
            ++reading.line;
            return ch;
        }
        if (ch == '#' && reading.previous == '\n' && !lex_inComment()) {
            pp_doDirective();
            reading.previous = '\n';
            continue;
        }
        return ch;
    }
}

} // namespace

bool source_refill(SourceFile *file) {
    file->position = 0;
    file->length = file->stream ? std::fread(file->data, 1, sizeof file->data, file->stream) : 0;
    return file->length > 0;
}

SourceFile *source_open(FILE *stream) {
    auto *file = new SourceFile;
    file->stream = stream;
    file->position = 0;
    file->length = 0;
    return file;
}

void source_close(SourceFile *file, bool keepStream) {
    if (!file) return;
    if (!keepStream && file->stream) std::fclose(file->stream);
    delete file;
}

namespace {

// A character taken: appended to the text buffer and remembered.
inline int takeChar(int ch) {
    lex_appendTokenChar(ch);
    reading.previous = ch;
    return ch;
}

// Every case of pp_getChar: push-back, the end of a macro text, the ends of
// files and buffers, newlines and directives.
[[gnu::noinline]] int getCharSlowly() {
    int ch;
    for (;;) {
        if (reading.pushBack) {
            ch = reading.pushBack;
            reading.pushBack = 0;
            break;
        }
        if (reading.textMode) {
            ch = *reading.textPosition;
            if (ch) {
                ++reading.textPosition;
                break;
            }
            if (reading.inCondition && reading.openFrames <= reading.conditionFrames) {
                ch = -1;
                break;
            }
            if (!reading.frames) {
                reading.textMode = false;
                continue;
            }
            pp_popMacroFrame();
            continue;
        }
        ch = readFileChar();
        break;
    }
    if (ch >= 0) takeChar(ch);
    return ch;
}

} // namespace

int pp_getChar() {
    // Most characters come straight from a macro text or the file buffer.
    if (!reading.pushBack) {
        if (reading.textMode) {
            int ch = *reading.textPosition;
            if (ch) {
                ++reading.textPosition;
                return takeChar(ch);
            }
        } else if (SourceFile *in = reading.file; in && in->position < in->length) {
            int ch = in->data[in->position];
            if (ch != '\n' && ch != '#' && ch != kCtrlZ) {
                ++in->position;
                return takeChar(ch);
            }
        }
    }
    return getCharSlowly();
}

namespace {

// Takes the characters of a class that follow, as
// `while (in class(lex_peekChar())) pp_getChar();` does; without `append`
// the text buffer is left empty, as clearing it after each would.
// Spans of a macro text or of the file buffer are taken in one loop; the
// rest (push-back, buffer ends, newlines and '#' in a file) goes through
// pp_getChar.
void takeWhileInClass(const unsigned char *classes, unsigned char mask, bool append) {
    auto inClass = [classes, mask](int ch) { return ch > 0 && ch < 256 && (classes[ch] & mask) != 0; };
    for (;;) {
        if (!reading.pushBack && reading.textMode) {
            const unsigned char *start = reading.textPosition;
            const unsigned char *next = start;
            while (inClass(*next)) ++next;
            if (next != start) {
                if (append) lex_appendTokenChars(start, static_cast<size_t>(next - start));
                reading.previous = next[-1];
            }
            reading.textPosition = next;
            return;
        }
        if (!reading.pushBack && reading.file) {
            SourceFile *in = reading.file;
            size_t start = in->position;
            size_t end = start;
            while (end < in->length) {
                int ch = in->data[end];
                if (!inClass(ch) || ch == '\n' || ch == '#' || ch == kCtrlZ) break;
                ++end;
            }
            if (end != start) {
                const unsigned char *run = in->data + start;
                if (append) lex_appendTokenChars(run, end - start);
                reading.previous = run[end - start - 1];
                in->position = end;
            }
            if (in->position < in->length && !inClass(in->data[in->position])) return;
        }
        if (!inClass(lex_peekChar())) return;
        pp_getChar();
        if (!append) lex_clearTokenText();
    }
}

} // namespace

void pp_takeWhileInClass(const unsigned char *classes, unsigned char mask) {
    takeWhileInClass(classes, mask, true);
}

void pp_skipWhileInClass(const unsigned char *classes, unsigned char mask) {
    takeWhileInClass(classes, mask, false);
}

int lex_peekChar() {
    if (reading.pushBack) return reading.pushBack;
    if (reading.textMode) return *reading.textPosition;
    if (!reading.file) return -1;
    return source_peek(reading.file);
}

void lex_ungetChar(int ch) {
    reading.pushBack = ch;
    if (ch > 0) lex_dropLastTokenChar();
}

void pp_popInclude() {
    IncludeFrame *frame = reading.includes;
    source_close(reading.file, false);
    if (!reading.includeFiles.empty()) reading.includeFiles.pop_back();
    reading.file = frame->savedFile;
    reading.fileName = frame->savedName;
    reading.line = frame->savedLine;
    reading.includes = frame->next;
    --reading.includeDepth;
    sourcer::sourcer_setCurrentFile(reading.fileName);
    pp_emitLineMarker();
}

void pp_emitLineMarker() {
    if (lex_listingOn()) messageBufferAppend("#line %d \"%s\"\n", reading.line, reading.fileName);
}

bool pp_includeNoticesOn() { return compileSettings.includeTrace || compileSettings.echoCount != 0; }

FILE *pp_openSourceFile(const char *path) {
    FILE *in = file_open(path, "r");
    return in;
}

void pp_init() {
    pp_cleanup();
    diag_setPositionSource(pp_currentFileName, pp_currentLine);
    macros_init();
    bool enabled = false;
    mbcs_init(&enabled);
    if (enabled) messageBufferAppend("%s", "Multi-byte character processing enabled\n");
}

void pp_cleanup() {
    // The include frames lie in the bump pool, which may be gone already.
    for (SourceFile *in : reading.includeFiles) source_close(in, false);
    // The driver closes the main input it opened; any other main input is
    // the preprocessor's to close.
    if (reading.mainFile) source_close(reading.mainFile, reading.driverOwnsMain);
    macros_cleanup();
    reading = ReadingState{};
}

void pp_setMainInput(FILE *stream, const char *name) {
    reading.driverOwnsMain = stream && stream == compile_inputFile();
    reading.file = stream ? source_open(stream) : nullptr;
    reading.mainFile = reading.file;
    reading.fileName = name ? name : "";
    reading.line = 1;
}

bool pp_inCondition() { return reading.inCondition; }
bool pp_expansionOff() { return reading.noExpand; }
void pp_setExpansionOff(bool off) { reading.noExpand = off; }

char *pp_strdup(const char *text) {
    size_t length = std::strlen(text);
    auto *copy = static_cast<char *>(memctl_alloc(compilePools.strings, length + 1));
    if (!copy) compile_fatal("out of memory");
    std::memcpy(copy, text, length + 1);
    return copy;
}

const char *pp_currentFileName() { return reading.fileName; }
int pp_currentLine() { return reading.line; }
void pp_setCurrentLine(int line) { reading.line = line; }

bool path_isSeparator(int ch) { return ch == '/' || ch == ':' || ch == '\\'; }

void path_directoryOf(char *out, int outSize, const char *path) {
    if (outSize <= 0) return;
    int end = 0;
    for (int i = 0; path[i]; ++i)
        if (path_isSeparator(static_cast<unsigned char>(path[i]))) end = i + 1;
    if (end >= outSize) end = outSize - 1;
    std::memcpy(out, path, static_cast<size_t>(end));
    out[end] = '\0';
}

bool path_isAbsolute(const char *path) {
    return path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':');
}

} // namespace rescomp
