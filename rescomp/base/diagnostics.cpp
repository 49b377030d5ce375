/* Diagnostics: the error count and limit, the severity table, muted
 * warnings, the progress line ended before a message, and the formats
 * taken once from KRVTOOLS_ERROR / KRVTOOLS_WARN after checking them. */
#include "base/diagnostics.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/compile_exit.h"
#include "base/compile_settings.h"
#include "support/memory_pools.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"

namespace rescomp {

DiagnosticsState diagState;

namespace {

const char kDefaultErrorFormat[] = "%s(%d): %s";
const char kDefaultWarningFormat[] = "%s(%d) : warning: %s";

DiagFileNameFunction fileNameSource = nullptr;
DiagLineFunction lineSource = nullptr;

// Taken once per module load, at the first error and the first warning.
std::string errorFormat;
std::string warningFormat;
bool errorFormatTaken = false;
bool warningFormatTaken = false;

const std::string &formatFrom(const char *variable, const char *fallback, std::string &format, bool &taken) {
    if (!taken) {
        const char *value = std::getenv(variable);
        format = value && diag_isUsableTemplate(value) ? value : fallback;
        taken = true;
    }
    return format;
}

// Digits of a width or precision: at most three; false for more or '*'.
bool skipDigits(const char *&p) {
    if (*p == '*') return false;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
        if (++digits > 3) return false;
    }
    return true;
}

bool conversionFits(int index, const std::string &flags, char conversion) {
    if (index == 1)
        return (conversion == 'd' || conversion == 'i') &&
               flags.find_first_not_of("-+ 0") == std::string::npos;
    return conversion == 's' && flags.find_first_not_of('-') == std::string::npos;
}

void endProgressLine() {
    if (compileSettings.verboseCount != 0 && compileSettings.progressMarks != 0)
        messageBufferAppend("%s", "\n");
}

void printWithFormat(const std::string &format, int line, const char *text) {
    // The format has been checked: exactly (text, int, text) conversions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    messageBufferAppend(format.c_str(), diag_currentFileName(), line, text ? text : "");
#pragma GCC diagnostic pop
    messageBufferAppend("%s", "\n");
    compileSettings.progressMarks = 0;
}

void reportAtSeverity(const char *text, int printedBelow, int severityAfter) {
    if (diagState.statementSeverity < printedBelow) {
        diag_error(text);
        diagState.suppressed = false;
    } else {
        diagState.suppressed = true;
    }
    if (diagState.statementSeverity < severityAfter) diagState.statementSeverity = severityAfter;
}

} // namespace

bool diag_isUsableTemplate(const char *text) {
    if (!text) return false;
    int conversions = 0;
    for (const char *p = text; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        std::string flags;
        while (*p && std::strchr("-+ 0#", *p)) flags += *p++;
        if (flags.find('#') != std::string::npos || !skipDigits(p)) return false;
        if (*p == '.') {
            ++p;
            if (!skipDigits(p)) return false;
        }
        if (conversions == 3 || !conversionFits(conversions, flags, *p)) return false;
        ++conversions;
    }
    return conversions == 3;
}

void diag_resetForCompile() {
    diagState = DiagnosticsState{};
    fileNameSource = nullptr;
    lineSource = nullptr;
}

void diag_setPositionSource(DiagFileNameFunction fileName, DiagLineFunction line) {
    fileNameSource = fileName;
    lineSource = line;
}

const char *diag_currentFileName() {
    const char *name = fileNameSource ? fileNameSource() : compileSettings.inputName;
    return name ? name : "";
}

int diag_currentLine() { return lineSource ? lineSource() : 0; }

void diag_error(const char *text) {
    if (diagState.errorCount > DIAG_ERROR_LIMIT) compile_fatal("Exceeded limit for errors.");
    ++diagState.errorCount;
    diagState.errorsSeen = true;
    endProgressLine();
    printWithFormat(formatFrom("KRVTOOLS_ERROR", kDefaultErrorFormat, errorFormat, errorFormatTaken),
                    diag_currentLine(), text);
}

void diag_warning(const char *text, int line) {
    if (diagState.statementSeverity != DIAG_NONE) {
        diagState.suppressed = true;
        return;
    }
    diagState.suppressed = false;
    endProgressLine();
    printWithFormat(formatFrom("KRVTOOLS_WARN", kDefaultWarningFormat, warningFormat, warningFormatTaken),
                    line, text);
}

void diag_errorMinor(const char *text) { reportAtSeverity(text, DIAG_MINOR, DIAG_MINOR); }
void diag_errorMajor(const char *text) { reportAtSeverity(text, DIAG_SEVERE, DIAG_MAJOR); }
void diag_errorSevere(const char *text) { reportAtSeverity(text, DIAG_SEVERE + 1, DIAG_SEVERE); }

void diag_reportAtLevel(const char *text, int line, int level) {
    if (level == 1) diag_warning(text, line);
    if (level == 2) diag_errorMajor(text);
}

void diag_notSupported(const char *tokenText) {
    std::string message = tokenText ? tokenText : "";
    message += " not supported";
    diag_errorSevere(message.c_str());
}

void diag_printContinuation(const char *format, ...) {
    if (diagState.suppressed || !format) return;
    va_list arguments;
    va_start(arguments, format);
    messageBufferAppendV(format, arguments);
    va_end(arguments);
}

void *diag_checkedCalloc(size_t size) {
    void *block = runtimeAllocateZeroed(size);
    if (!block) compile_fatal("out of memory");
    return block;
}

void *diag_checkedRealloc(void *block, size_t size) {
    void *moved = runtimeReallocate(block, size);
    if (!moved) compile_fatal("out of memory");
    return moved;
}

void mem_releaseNothing(void *) {}

void fixedmem_freeIfSet(void *element) {
    if (element) fixedmem_free(element);
}

} // namespace rescomp
