/* The host's printf for modules: standard output, or a capture that a test
 * installed. */
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "host_control.h"

namespace {
std::string *outputSink = nullptr;
}

extern "C" APX_EXPORT int apxC_printf(const char *format, ...) {
    if (!format) return -1;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        va_end(args);
        return needed;
    }
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (outputSink) {
        outputSink->append(text.data(), static_cast<size_t>(needed));
    } else {
        std::fwrite(text.data(), 1, static_cast<size_t>(needed), stdout);
        std::fflush(stdout);
    }
    return needed;
}

namespace host {
void captureOutput(std::string *sink) { outputSink = sink; }
} // namespace host
