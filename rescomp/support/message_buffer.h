/* The message buffer: every text the module prints for the user is
 * appended to one growing zero-terminated text in a host-heap block whose
 * capacity is a multiple of 2000 bytes; host programs read it whole. No
 * buffer exists before the first message or after a reset. The module's
 * print exports and every layer that reports use it. */
#ifndef RESCOMP_SUPPORT_MESSAGE_BUFFER_H
#define RESCOMP_SUPPORT_MESSAGE_BUFFER_H

#include <cstdarg>
#include <cstddef>

namespace rescomp {

enum : size_t { MESSAGE_BUFFER_STEP = 2000 };

// Releases the buffer; length and capacity become 0.
void messageBufferReset();
// The text, or null when nothing was printed since the last reset.
char *messageBufferText();
size_t messageBufferCapacity();
// Formats and appends a message of any length; a message the host cannot
// make room for is dropped and the text stays as it was.
void messageBufferAppendV(const char *format, va_list arguments);
void messageBufferAppend(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Appends `count` bytes of text as they are (no formatting); dropped like a
// message when the host cannot make room.
void messageBufferAppendText(const char *text, size_t count);

} // namespace rescomp

#endif
