/* Diagnostics of a compile: every error and warning as one line with the
 * source file name, a line number and the text, printed to the module's
 * message buffer. Counts the errors and ends a compile that has too many
 * (51 are shown, the 52nd is fatal), keeps the statement's severity that
 * decides which follow-on errors are still shown, and mutes warnings in a
 * statement that already has an error. Formats come once per module load
 * from KRVTOOLS_ERROR and KRVTOOLS_WARN when they are usable templates.
 * Every layer of the compiler reports here; fatal errors go to the driver's
 * compile_fatal (compile_exit.h). Texts from outside (names, #error texts,
 * token texts) are always arguments, never a format. */
#ifndef RESCOMP_BASE_DIAGNOSTICS_H
#define RESCOMP_BASE_DIAGNOSTICS_H

#include <cstddef>

namespace rescomp {

enum { DIAG_ERROR_LIMIT = 50 };

// Statement severities: 0 none, 1 minor, 2 major, 3 severe.
enum DiagSeverity { DIAG_NONE = 0, DIAG_MINOR = 1, DIAG_MAJOR = 2, DIAG_SEVERE = 3 };

// Module-wide, one compile at a time.
struct DiagnosticsState {
    int errorCount;        // errors reported in this compile
    bool errorsSeen;       // set by every error; cleared by lex_beginParse
    int statementSeverity; // highest severity reported in the current statement
    bool suppressed;       // the last diagnostic was muted
};

extern DiagnosticsState diagState;

// Error count 0, errors seen off, severity 0, not suppressed, and the
// position source back to the driver's default.
void diag_resetForCompile();
// The statement loop and the parsers that begin a statement-like unit.
inline void diag_resetStatementSeverity() { diagState.statementSeverity = DIAG_NONE; }
inline void diag_setErrorsSeen() { diagState.errorsSeen = true; }
inline void diag_clearErrorsSeen() { diagState.errorsSeen = false; }

// Where diagnostics take the current file name and line: the preprocessor
// installs its own when it starts (the line of the last character read);
// until then (and with nullptr) the input name and line 0 serve.
typedef const char *(*DiagFileNameFunction)();
typedef int (*DiagLineFunction)();
void diag_setPositionSource(DiagFileNameFunction fileName, DiagLineFunction line);
const char *diag_currentFileName();
int diag_currentLine();

// A plain error (all of the tokenizer's and preprocessor's are plain).
void diag_error(const char *text);
// A warning at the given line; muted in a statement with an error.
void diag_warning(const char *text, int line);
void diag_errorMinor(const char *text);  // shown when the severity is 0
void diag_errorMajor(const char *text);  // shown when the severity is 0, 1 or 2
void diag_errorSevere(const char *text); // always shown
// A warning-control level: 1 a warning at line, 2 a severity-2 error,
// 0 nothing at all.
void diag_reportAtLevel(const char *text, int line, int level);
// The severe error "%s not supported" with the current token's text, which
// the caller (the declaration parser) passes.
void diag_notSupported(const char *tokenText);
// A further line of the last diagnostic, unless that one was muted.
void diag_printContinuation(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Zero-filled allocation and reallocation on the C-runtime heap; failure
// is the fatal error "out of memory".
void *diag_checkedCalloc(size_t size);
void *diag_checkedRealloc(void *block, size_t size);
// Releases nothing: for blocks that belong to a pool released as a whole.
void mem_releaseNothing(void *block);
// Returns a non-null element to its fixed-size pool.
void fixedmem_freeIfSet(void *element);

// Whether a KRVTOOLS_ERROR or KRVTOOLS_WARN value is used: its conversions
// are, in order, one s, one d or i, one s; flag '-' on s and "-+ 0" on d or
// i; width and precision of at most three digits; "%%" is literal.
bool diag_isUsableTemplate(const char *text);

} // namespace rescomp

#endif
