/* Directive lines: reading one (comments out, continuations joined), the
 * table of directive words, #include and #import with their search and the
 * once-only rule, #line, #error and the hand-off of #pragma to the pragma
 * dispatcher. Conditionals are in conditionals.cpp,
 * #define and #undef in macros.cpp. */
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/compile_exit.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "lex/macros.h"
#include "lex/preprocessor.h"
#include "lex/reading_state.h"
#include "sourcer/compile_hooks.h"
#include "support/memory_pools.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {
// Reads one preprocessor directive and acts on it. pp_doDirective has readDirectiveLine flatten
// the line into a single string, splits that into a word and its text, looks the word up and hands
// the text to the code for it. All of this works on the shared `reading` state, whose line number
// moves on while the directive is being read. An #include ends by swapping the current file, name
// and line in `reading` for those of the new file, after pushing the old ones as a frame, so the
// next character read comes from the included file.
PragmaHandler pragmaHandler = nullptr;
}

void pp_setPragmaHandler(PragmaHandler handler) { pragmaHandler = handler; }

namespace {

constexpr int kCtrlZ = 26;

enum Directive {
    DIRECTIVE_NONE,
    DIRECTIVE_INCLUDE,
    DIRECTIVE_DEFINE,
    DIRECTIVE_UNDEF,
    DIRECTIVE_IF,
    DIRECTIVE_IFDEF,
    DIRECTIVE_IFNDEF,
    DIRECTIVE_LINE,
    DIRECTIVE_ELSE,
    DIRECTIVE_ELIF,
    DIRECTIVE_ENDIF,
    DIRECTIVE_PRAGMA,
    DIRECTIVE_IDENT,
    DIRECTIVE_ERROR,
    DIRECTIVE_IMPORT
};

struct DirectiveRow {
    const char *word;
    Directive directive;
};

const DirectiveRow kDirectives[] = {
    {"include", DIRECTIVE_INCLUDE}, {"define", DIRECTIVE_DEFINE}, {"undef", DIRECTIVE_UNDEF},
    {"if", DIRECTIVE_IF},           {"ifdef", DIRECTIVE_IFDEF},   {"ifndef", DIRECTIVE_IFNDEF},
    {"line", DIRECTIVE_LINE},       {"else", DIRECTIVE_ELSE},     {"elif", DIRECTIVE_ELIF},
    {"endif", DIRECTIVE_ENDIF},     {"pragma", DIRECTIVE_PRAGMA}, {"ident", DIRECTIVE_IDENT},
    {"error", DIRECTIVE_ERROR},     {"import", DIRECTIVE_IMPORT}};

bool isSpace(int ch) { return ch >= 0 && std::isspace(ch); }

// A record from the bump pool, which hands out bytes at any address:
// aligned for its pointers here.
template <typename Record>
Record *poolRecord() {
    // The extra alignof bytes leave room to round the address up: with an alignment of 8, 0x1003
    // becomes (0x1003 + 7) & ~7 = 0x1008. No constructor runs, so the caller has to assign every
    // field. The result may not be the address the pool gave out, so it can't be handed back on
    // its own.
    auto *bytes = static_cast<unsigned char *>(pool_alloc(sizeof(Record) + alignof(Record)));
    if (!bytes) compile_fatal("Insufficient memory");
    auto at = reinterpret_cast<uintptr_t>(bytes);
    at = (at + alignof(Record) - 1) & ~static_cast<uintptr_t>(alignof(Record) - 1);
    return reinterpret_cast<Record *>(at);
}

// The message is cut at 511 characters, so a long name from the source can't overrun the buffer.
void errorWithText(const char *format, const char *text) {
    char message[512];
    std::snprintf(message, sizeof message, format, text);
    diag_error(message);
}

// Skips a block comment inside a directive line (after its "/*").
void skipBlockComment(SourceFile *in) {
    // Starting from 0 keeps the star of the opening out of the test, so a slash directly after the
    // opening does not close the comment.
    int previous = 0;
    for (;;) {
        int ch = source_get(in);
        if (ch < 0) {
            diag_error("End of file encountered in a comment");
            return;
        }
        // Newlines in the comment are counted but do not end the directive, which goes on after
        // the comment on a later line.
        if (ch == '\n') ++reading.line;
        if (previous == '*' && ch == '/') return;
        previous = ch;
    }
}

// Skips the rest of a line after "//" in a directive, its newline included.
void skipLineComment(SourceFile *in) {
    for (;;) {
        int ch = source_get(in);
        if (ch < 0) {
            diag_error("End of file encountered in a comment");
            return;
        }
        if (ch == '\n') {
            // The newline is consumed here, so it must be counted here; readDirectiveLine stops
            // right after this call and never sees it.
            ++reading.line;
            return;
        }
    }
}

// Reads the directive's characters after the '#' up to the newline.
std::string readDirectiveLine() {
    std::string line;
    SourceFile *in = reading.file;
    bool inString = false;
    for (;;) {
        int ch = source_get(in);
        if (ch < 0) break;
        if (ch == kCtrlZ) {
            // Put back so that whoever reads the file next meets the Ctrl-Z itself.
            source_unget(in);
            break;
        }
        if (ch == '\n') {
            ++reading.line;
            break;
        }
        if (ch == '"') {
            // Tracks whether the reader is inside quotes, where a slash is plain text: "a//b.h"
            // keeps both slashes.
            inString = !inString;
        } else if (ch == '\\') {
            int next = source_get(in);
            if (next == '\n') {
                ++reading.line;
                // The backslash and the newline both vanish and nothing takes their place, so AB,
                // backslash, newline, CD reads as ABCD.
                continue;
            }
            line += '\\';
            if (next < 0) break;
            if (next == kCtrlZ) {
                source_unget(in);
                break;
            }
            // The escaped character is copied together with its backslash and skips the tests
            // above, so \" does not toggle inString.
            line += static_cast<char>(next);
            continue;
        } else if (ch == '/' && !inString) {
            int next = source_get(in);
            if (next == '*') {
                skipBlockComment(in);
                // A comment counts as one space, which keeps the words on either side of it apart.
                line += ' ';
                continue;
            }
            if (next == '/') {
                skipLineComment(in);
                break;
            }
            // A lone slash: the character after it goes back to be examined on the next turn, and
            // the slash itself is stored below.
            if (next >= 0) source_unget(in);
        }
        line += static_cast<char>(ch);
    }
    return line;
}

// The match is exact and case-sensitive, and a word that is not in the table gives DIRECTIVE_NONE.
Directive lookUp(const std::string &word) {
    for (const DirectiveRow &row : kDirectives)
        if (word == row.word) return row.directive;
    return DIRECTIVE_NONE;
}

// Compares paths byte for byte as they were opened, so the caller passes the path that
// searchInclude found and not the name in the directive.
bool alreadyIncluded(const char *path) {
    for (IncludedFile *f = reading.included; f; f = f->next)
        if (std::strcmp(f->path, path) == 0) return true;
    return false;
}

// Tries one candidate path; too long a candidate is not tried.
FILE *tryCandidate(const std::string &path, std::string &opened) {
    if (path.size() >= static_cast<size_t>(kIncludePathBuffer)) return nullptr;
    FILE *in = pp_openSourceFile(path.c_str());
    // `opened` changes only on success, so after a failed search it still holds what the caller
    // put there.
    if (in) opened = path;
    return in;
}

// An absolute name is tried alone. Otherwise a quoted name is first looked for beside the current
// file, then both forms go through the include directories in order, and the first file that opens
// wins.
FILE *searchInclude(const std::string &name, bool quoted, std::string &opened) {
    if (path_isAbsolute(name.c_str())) return tryCandidate(name, opened);
    if (quoted) {
        std::string directory;
        const char *current = reading.fileName;
        size_t end = 0;
        for (size_t i = 0; current[i]; ++i)
            if (path_isSeparator(static_cast<unsigned char>(current[i]))) end = i + 1;
        // Keeps everything up to and including the last separator: src\a.rc gives src\, so b.h is
        // tried as src\b.h. Without a separator the directory is empty and the bare name is tried.
        directory.assign(current, end);
        if (FILE *in = tryCandidate(directory + name, opened)) return in;
    }
    for (int i = 0; i < compileSettings.includeDirCount; ++i) {
        std::string path = compileSettings.includeDirs[i] ? compileSettings.includeDirs[i] : "";
        // A separator is added unless the directory ends in a backslash or a colon: inc becomes
        // inc\x.h, while c: becomes c:x.h.
        if (path.empty() || (path.back() != ':' && path.back() != '\\')) path += '\\';
        if (FILE *in = tryCandidate(path + name, opened)) return in;
    }
    return nullptr;
}

void doInclude(const std::string &text) {
    size_t n = text.size();
    // The length test keeps a single quote character from passing as both the opening and the
    // closing one.
    bool angled = n >= 2 && text[0] == '<' && text[n - 1] == '>';
    bool quoted = n >= 2 && text[0] == '"' && text[n - 1] == '"';
    if (!angled && !quoted) {
        diag_error("bad #include syntax");
        return;
    }
    // Tested before anything is opened, so this return has no file to close.
    if (reading.includeDepth >= kMaxIncludeDepth) {
        diag_error("#include nested too deeply");
        return;
    }
    std::string name = text.substr(1, n - 2);
    std::string opened;
    // Cleared first so that the reason printed below can't be left over from an earlier call.
    errno = 0;
    FILE *in = searchInclude(name, quoted, opened);
    if (!in) {
        // Saved before the first message is issued, since reporting it may change errno.
        int failure = errno;
        errorWithText("can't open #include file %s", name.c_str());
        if (failure) diag_error(std::strerror(failure));
        return;
    }
    // Without the includeAgain setting each opened path is read once, for #include as well as
    // #import. A repeat closes the file just opened and leaves `reading` untouched; a first
    // inclusion is recorded before its text is read, so a file that includes itself is stopped
    // too.
    if (!compileSettings.includeAgain) {
        if (alreadyIncluded(opened.c_str())) {
            std::fclose(in);
            return;
        }
        auto *entry = poolRecord<IncludedFile>();
        entry->path = pp_strdup(opened.c_str());
        entry->next = reading.included;
        reading.included = entry;
    }
    if (pp_includeNoticesOn())
        messageBufferAppend("file %s included from %s\n", opened.c_str(), reading.fileName);
    auto *frame = poolRecord<IncludeFrame>();
    frame->savedName = reading.fileName;
    // The directive's newline has been counted by now, so this is the line on which the including
    // file resumes.
    frame->savedLine = reading.line;
    frame->savedFile = reading.file;
    frame->next = reading.includes;
    reading.includes = frame;
    ++reading.includeDepth;
    reading.file = source_open(in);
    reading.includeFiles.push_back(reading.file);
    // `opened` is a local string, so the name that `reading` keeps must be a copy of its own.
    reading.fileName = pp_strdup(opened.c_str());
    sourcer::sourcer_addInputFile(reading.fileName);
    reading.line = 1;
    // Comes last because the marker has to follow the new name and line.
    pp_emitLineMarker();
}

void doLine(const std::string &text) {
    size_t at = 0;
    int number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        // Unsigned arithmetic makes an oversized number wrap instead of overflowing a signed int:
        // 4294967297 ends up as 1.
        number =
            static_cast<int>(static_cast<unsigned>(number) * 10u + static_cast<unsigned>(text[at] - '0'));
        ++at;
    }
    // The newline of the #line itself was counted earlier, so the number applies to the line that
    // follows.
    reading.line = number;
    while (at < text.size() && isSpace(static_cast<unsigned char>(text[at]))) ++at;
    if (at < text.size()) {
        size_t close = text[at] == '"' ? text.find('"', at + 1) : std::string::npos;
        // Counts the characters between the quotes: in 10 "a.rc" the quotes are at 3 and 8, giving
        // 8 - 3 - 1 = 4.
        size_t length = close == std::string::npos ? 0 : close - at - 1;
        if (close == std::string::npos || length >= static_cast<size_t>(kLineNameBuffer)) {
            diag_error("bad #line syntax");
        } else {
            reading.fileName = pp_strdup(text.substr(at + 1, length).c_str());
        }
    }
    pp_emitLineMarker();
}

} // namespace

void pp_doDirective() {
    // Must be saved before the line is read, because continuations, comments and the final newline
    // all advance reading.line.
    reading.directiveLine = reading.line;
    std::string line = readDirectiveLine();
    size_t end = line.size();
    while (end > 0 && isSpace(static_cast<unsigned char>(line[end - 1]))) --end;
    size_t start = 0;
    while (start < end && isSpace(static_cast<unsigned char>(line[start]))) ++start;
    size_t wordEnd = start;
    while (wordEnd < end && !isSpace(static_cast<unsigned char>(line[wordEnd]))) ++wordEnd;
    std::string word = line.substr(start, wordEnd - start);
    size_t textStart = wordEnd;
    while (textStart < end && isSpace(static_cast<unsigned char>(line[textStart]))) ++textStart;
    // Word and text both lose their outer white space: a line holding "  define  A 1 " gives the
    // word "define" and the text "A 1".
    std::string text = line.substr(textStart, end - textStart);

    switch (lookUp(word)) {
    case DIRECTIVE_INCLUDE:
    case DIRECTIVE_IMPORT:
        doInclude(text);
        break;
    case DIRECTIVE_DEFINE:
        pp_doDefine(text.c_str());
        break;
    case DIRECTIVE_UNDEF:
        pp_doUndef(text.c_str());
        break;
    case DIRECTIVE_IF:
        // A true condition needs no action: reading simply carries on into the branch.
        if (!pp_evalCondition(text.c_str())) pp_skipFalseBranch(true);
        break;
    case DIRECTIVE_IFDEF:
        if (!pp_isDefined(text.c_str())) pp_skipFalseBranch(true);
        break;
    case DIRECTIVE_IFNDEF:
        if (pp_isDefined(text.c_str())) pp_skipFalseBranch(true);
        break;
    case DIRECTIVE_LINE:
        doLine(text);
        break;
    case DIRECTIVE_ELSE:
    case DIRECTIVE_ELIF:
        // Reaching one of these here means the branch before it was being read, so what follows is
        // skipped without evaluating the #elif text.
        pp_skipFalseBranch(false);
        break;
    case DIRECTIVE_ENDIF:
    // An #endif met here closes a branch that was read, so nothing is left to skip; #ident is
    // accepted and ignored.
    case DIRECTIVE_IDENT:
        break;
    case DIRECTIVE_PRAGMA: {
        // Pragma diagnostics carry the directive's line, not the next one.
        int lineAfter = reading.line;
        reading.line = reading.directiveLine;
        if (pragmaHandler) pragmaHandler(text.c_str());
        reading.line = lineAfter;
        break;
    }
    case DIRECTIVE_ERROR:
        diag_error(text.c_str());
        break;
    case DIRECTIVE_NONE:
        errorWithText("bad preprocessor command '%s'", word.c_str());
        break;
    }
}

} // namespace rescomp
