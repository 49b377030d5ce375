/* The character structure of a text under the multibyte configuration: a
 * character is a run of bytes each allowed at its byte position (at most N
 * bytes, N the configuration's position count; with N = 0 every byte is a
 * character). Validity, length, stepping and counting never pass a text's
 * terminator: a character cut by it is invalid. Also the routines of text
 * editing over groups of bytes (of which there are none: no byte forms a
 * group) and the reading of a character's trail byte from standard input.
 * Part of the double-byte string library, which nothing in the compiler
 * calls; it reads the configuration and knows nothing of the compile. */
#ifndef RESCOMP_MBCS_CHAR_STRUCTURE_H
#define RESCOMP_MBCS_CHAR_STRUCTURE_H

#include <cstddef>

namespace rescomp {

// The configuration's byte positions N.
int mbcs_positions();
// The number of leading bytes allowed at positions 0, 1, ..., at most N,
// stopping at the terminator.
int mbcs_allowedLeadingBytes(const char *bytes);

// No text: false; N = 0: true; else true for a single-byte character (no
// leading byte allowed) or a complete one (N allowed bytes).
bool mbcs_isValidChar(const char *bytes);
// No text: 0; N = 0: 1; else the allowed leading bytes, or 1 for none.
int mbcs_charLength(const char *bytes);
// Past n characters, or the terminator's position when the text ends
// first; null for no text or n < 0.
const char *mbcs_advance(const char *text, int n);
inline char *mbcs_advance(char *text, int n) {
    return const_cast<char *>(mbcs_advance(static_cast<const char *>(text), n));
}
// The number of characters (bytes with N = 0); 0 for no text.
int mbcs_strlen(const char *text);

// When the byte may begin a multibyte character (N >= 2 and the byte is
// allowed at position 0), reads standard input until a non-zero byte
// arrives, stores the first byte, that byte and a zero into buffer (three
// bytes) and gives true. False otherwise, and at the end of input, when
// nothing is stored.
bool mbcs_readTrailByte(char *buffer, int firstByte);

// Always false: no byte forms a group.
bool mbcs_isGroupByte(int byte);
// The first and last position of the group of group bytes around
// position (0 to the text's length). 0, or APX_ERROR for a position
// outside the text.
int mbcs_groupBounds(const char *text, int position, int *first, int *last);
// Inserts byte at the cursor (moved first to the start of its group) in a
// text with textSize bytes of room, moves the cursor on by one and counts
// the column up when the byte's group status differs from groupFlag; the
// host's newline character sets the column to the new cursor. 0, or
// APX_ERROR with everything unchanged when the cursor lies outside the
// text or the longer text would not fit.
int mbcs_insertChar(char *text, int byte, int *column, int *cursor, int groupFlag, size_t textSize);
// Removes the bytes from `from` up to `to` (not included), both widened
// to whole groups, and closes the gap. 0, or APX_ERROR with the text
// unchanged for positions outside the text or from > to.
int mbcs_deleteRange(char *text, int from, int to);

} // namespace rescomp

#endif
