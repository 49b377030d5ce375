/* The message buffer: formatting at the message's real length, growth in
 * steps of 2000 bytes through the host allocator, and the append. */
#include "support/message_buffer.h"

#include <cstdio>
#include <cstring>

#include "apx_allocator.h"

namespace rescomp {

namespace {
char *buffer = nullptr;
size_t length = 0;
size_t capacity = 0;

// Grows until `needed` bytes fit; false when the host runs out first (the
// buffer keeps its text and whatever growth was made).
bool makeRoom(size_t needed) {
    while (capacity < needed) {
        if (!buffer) {
            buffer = static_cast<char *>(dlmSystem_apxMalloc(MESSAGE_BUFFER_STEP));
            if (!buffer) return false;
            buffer[0] = '\0';
            length = 0;
            capacity = MESSAGE_BUFFER_STEP;
            continue;
        }
        if (capacity > static_cast<size_t>(-1) - MESSAGE_BUFFER_STEP) return false;
        auto *grown = static_cast<char *>(dlmSystem_apxRealloc(buffer, capacity + MESSAGE_BUFFER_STEP));
        if (!grown) return false;
        buffer = grown;
        capacity += MESSAGE_BUFFER_STEP;
    }
    return true;
}
} // namespace

void messageBufferReset() {
    dlmSystem_apxFree(buffer);
    buffer = nullptr;
    length = 0;
    capacity = 0;
}

char *messageBufferText() { return buffer; }

size_t messageBufferCapacity() { return capacity; }

void messageBufferAppendV(const char *format, va_list arguments) {
    if (!format) return;
    va_list measuring;
    va_copy(measuring, arguments);
    int messageLength = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (messageLength < 0) return;
    size_t size = static_cast<size_t>(messageLength);
    if (size > static_cast<size_t>(-1) - length - 1 || !makeRoom(length + size + 1)) return;
    std::vsnprintf(buffer + length, size + 1, format, arguments);
    length += size;
}

void messageBufferAppendText(const char *text, size_t count) {
    if (!text || count == 0) return;
    if (count > static_cast<size_t>(-1) - length - 1 || !makeRoom(length + count + 1)) return;
    std::memcpy(buffer + length, text, count);
    length += count;
    buffer[length] = '\0';
}

void messageBufferAppend(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    messageBufferAppendV(format, arguments);
    va_end(arguments);
}

} // namespace rescomp
