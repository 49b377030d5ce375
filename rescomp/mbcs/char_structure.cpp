/* Characters of a text under the multibyte configuration, and the group
 * editing routines. Every walk stops at the terminator, whatever bytes the
 * configuration admits. */
#include "mbcs/char_structure.h"

#include <cstdio>
#include <cstring>

#include "apx_string.h"
#include "apx_types.h"
#include "mbcs/multibyte_config.h"

namespace rescomp {

namespace {

// Measures characters by counting the leading bytes that the configuration allows at successive
// positions; validity, length, stepping and counting all rest on that count. The editing routines
// work on byte positions instead, widened by mbcs_groupBounds. Since mbcs_isGroupByte gives false,
// each group is just the position asked about.
int byteAt(const char *text, size_t i) { return static_cast<unsigned char>(text[i]); }

} // namespace

int mbcs_positions() { return static_cast<int>(mbcs_config().positions); }

int mbcs_allowedLeadingBytes(const char *bytes) {
    int positions = mbcs_positions();
    int count = 0;
    // The terminator is tested before the ranges, so a configuration that admits 0 cannot carry
    // the walk past the end. With N = 2, an allowed lead byte followed by the terminator counts 1,
    // which mbcs_isValidChar refuses.
    while (count < positions && bytes[count] != '\0' && mbcs_byteAllowedAt(byteAt(bytes, count), count))
        ++count;
    return count;
}

bool mbcs_isValidChar(const char *bytes) {
    if (!bytes) return false;
    if (mbcs_positions() == 0) return true;
    int count = mbcs_allowedLeadingBytes(bytes);
    return count == 0 || count == mbcs_positions();
}

int mbcs_charLength(const char *bytes) {
    if (!bytes) return 0;
    if (mbcs_positions() == 0) return 1;
    int count = mbcs_allowedLeadingBytes(bytes);
    // The result is at least 1 even for a byte no range allows, so walks that add it keep moving.
    // It is also 1 at the terminator, which is why callers test for the end first.
    return count ? count : 1;
}

const char *mbcs_advance(const char *text, int n) {
    if (!text || n < 0) return nullptr;
    const char *at = text;
    for (int i = 0; i < n && *at; ++i) at += mbcs_charLength(at);
    return at;
}

int mbcs_strlen(const char *text) {
    if (!text) return 0;
    int count = 0;
    for (const char *at = text; *at; at += mbcs_charLength(at)) ++count;
    return count;
}

bool mbcs_readTrailByte(char *buffer, int firstByte) {
    if (!buffer || mbcs_positions() < 2 || !mbcs_byteAllowedAt(firstByte & 0xFF, 0)) return false;
    int trail;
    do {
        trail = std::fgetc(stdin);
        // Nothing has been stored yet, so the buffer is untouched when input ends.
        if (trail == EOF) return false;
    } while (trail == 0);
    buffer[0] = static_cast<char>(firstByte);
    buffer[1] = static_cast<char>(trail);
    buffer[2] = '\0';
    return true;
}

bool mbcs_isGroupByte(int) { return false; }

int mbcs_groupBounds(const char *text, int position, int *first, int *last) {
    if (!text || !first || !last || position < 0) return APX_ERROR;
    size_t length = std::strlen(text);
    // A position equal to the length is accepted, which lets mbcs_insertChar append at the end.
    if (static_cast<size_t>(position) > length) return APX_ERROR;
    int start = position;
    int end = position;
    if (mbcs_isGroupByte(byteAt(text, position))) {
        while (start > 0 && mbcs_isGroupByte(byteAt(text, start - 1))) --start;
        while (static_cast<size_t>(end + 1) < length && mbcs_isGroupByte(byteAt(text, end + 1))) ++end;
    }
    *first = start;
    *last = end;
    return 0;
}

int mbcs_insertChar(char *text, int byte, int *column, int *cursor, int groupFlag, size_t textSize) {
    if (!text || !column || !cursor) return APX_ERROR;
    const void *terminator = std::memchr(text, '\0', textSize);
    if (!terminator) return APX_ERROR;
    size_t length = static_cast<size_t>(static_cast<const char *>(terminator) - text);
    // Room is needed for the new byte and the terminator: "ab" fits in 4 bytes (2 + 2), "abc" does
    // not.
    if (length + 2 > textSize) return APX_ERROR;
    int first, last;
    if (mbcs_groupBounds(text, *cursor, &first, &last) != 0) return APX_ERROR;
    size_t at = static_cast<size_t>(first);
    // The count includes the terminator, and the areas overlap, hence memmove.
    std::memmove(text + at + 1, text + at, length - at + 1);
    text[at] = static_cast<char>(byte);
    *cursor = first + 1;
    if (mbcs_isGroupByte(byte) != (groupFlag != 0)) ++*column;
    if (textNLCharacterP && static_cast<char>(byte) == *textNLCharacterP) *column = *cursor;
    return 0;
}

int mbcs_deleteRange(char *text, int from, int to) {
    if (!text || from < 0 || to < from) return APX_ERROR;
    size_t length = std::strlen(text);
    if (static_cast<size_t>(to) > length) return APX_ERROR;
    int first = from, last = from;
    mbcs_groupBounds(text, from, &first, &last);
    int start = first;
    int end = to;
    // The last byte removed is at to - 1, so that byte's group sets the end. Deleting 1 to 3 from
    // "abcdef" gives end 3, moves the 4 bytes "def" and terminator to position 1, and leaves
    // "adef". With from equal to to, nothing is removed.
    if (to > from) {
        mbcs_groupBounds(text, to - 1, &first, &last);
        end = last + 1;
    }
    std::memmove(text + start, text + end, length - static_cast<size_t>(end) + 1);
    return 0;
}

} // namespace rescomp
