/* The host's printf, fprintf, fwrite and fflush for modules: what goes to
 * the process's standard output lands on stdout, or in a capture that a
 * test installed; other streams are the C library's. */
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "host_control.h"

namespace {
std::string *outputSink = nullptr;

void writeToStandardOutput(const char *bytes, size_t length) {
    if (outputSink) {
        outputSink->append(bytes, length);
    } else {
        std::fwrite(bytes, 1, length, stdout);
        std::fflush(stdout);
    }
}

int formatToStandardOutput(const char *format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) return needed;
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    writeToStandardOutput(text.data(), static_cast<size_t>(needed));
    return needed;
}
} // namespace

extern "C" APX_EXPORT int apxC_printf(const char *format, ...) {
    if (!format) return -1;
    va_list args;
    va_start(args, format);
    int written = formatToStandardOutput(format, args);
    va_end(args);
    return written;
}

extern "C" APX_EXPORT int apxC_fprintf(FILE *stream, const char *format, ...) {
    if (!stream || !format) return -1;
    va_list args;
    va_start(args, format);
    int written =
        stream == stdout ? formatToStandardOutput(format, args) : std::vfprintf(stream, format, args);
    va_end(args);
    return written;
}

extern "C" APX_EXPORT size_t apxC_fwrite(const void *data, size_t size, size_t count, FILE *stream) {
    if (!stream || !data || size == 0 || count == 0) return 0;
    if (stream != stdout) return std::fwrite(data, size, count, stream);
    if (count > static_cast<size_t>(-1) / size) return 0;
    writeToStandardOutput(static_cast<const char *>(data), size * count);
    return count;
}

extern "C" APX_EXPORT int apxC_fflush(FILE *stream) {
    if (stream == stdout && outputSink) return 0;
    return std::fflush(stream);
}

namespace host {
void captureOutput(std::string *sink) { outputSink = sink; }
} // namespace host
