/* Texts to 16-bit codes and back, one character at a time, by the
 * character structure of char_structure.cpp. */
#include "mbcs/wide_codes.h"

#include <climits>

#include "mbcs/char_structure.h"
#include "mbcs/japanese_codes.h"
#include "mbcs/multibyte_config.h"

namespace rescomp {

namespace {

// The code of length bytes, the first highest, kept to 16 bits.
uint16_t codeOf(const char *bytes, int length) {
    uint32_t code = 0;
    for (int i = 0; i < length; ++i) code = (code << 8) | static_cast<unsigned char>(bytes[i]);
    // Only the last two bytes survive: 0x81 0x40 0x41 gives 0x4041, whereas the search routines
    // compare the first two.
    return static_cast<uint16_t>(code);
}

} // namespace

int mbcs_mblen(const char *bytes, int limit) {
    if (!bytes) return 0;
    if (!mbcs_isValidChar(bytes)) return -1;
    int length = mbcs_charLength(bytes);
    // Validity is judged on the whole character before the limit cuts the length. The terminator
    // counts as one byte here, not 0.
    return limit < length ? limit : length;
}

int mbcs_mbtowc(uint16_t *code, const char *bytes, int limit) {
    if (!bytes || limit <= 0) return 0;
    // Without a place for the code, this only measures.
    if (!code) return mbcs_mblen(bytes, limit);
    if (mbcs_positions() == 0) {
        *code = static_cast<unsigned char>(bytes[0]);
        return 1;
    }
    if (!mbcs_isValidChar(bytes)) return -1;
    int length = mbcs_charLength(bytes);
    if (length > mbcs_positions()) length = mbcs_positions();
    // A limit inside a character cuts it: a valid pair 0x81 0x40 with limit 1 stores 0x81 and
    // gives 1.
    if (length > limit) length = limit;
    *code = codeOf(bytes, length);
    return length;
}

int mbcs_wctomb(char *output, uint16_t code) {
    if (!output) return -1;
    if (mbcs_positions() == 0) {
        output[0] = static_cast<char>(code & 0xFF);
        return 1;
    }
    if (code == 0) {
        output[0] = '\0';
        return 0;
    }
    // The non-zero bytes from the low end, at most N of them.
    char lowFirst[2];
    int count = 0;
    // A zero low byte stops the loop at once, so 0x4100 yields no bytes and is refused below. With
    // N = 2, 0x8140 yields 0x40, then 0x81, and the next loop puts them back in order.
    for (uint32_t rest = code; count < 2 && count < mbcs_positions() && (rest & 0xFF); rest >>= 8)
        lowFirst[count++] = static_cast<char>(rest & 0xFF);
    // The third byte stays zero and ends the validity walk inside the array, even when N is above
    // 2.
    char character[3] = {};
    for (int i = 0; i < count; ++i) character[i] = lowFirst[count - 1 - i];
    // The length must match too: if 0x41 is no lead byte, 0x4142 passes as valid but measures 1,
    // not 2, since it is two characters.
    if (count == 0 || !mbcs_isValidChar(character) || mbcs_charLength(character) != count) {
        output[0] = '\0';
        return -1;
    }
    for (int i = 0; i < count; ++i) output[i] = character[i];
    return count;
}

int mbcs_mbstowcs(uint16_t *codes, const char *text, int count) {
    if (!codes || !text) return 0;
    const char *at = text;
    int converted = 0;
    while (converted < count) {
        // The end is tested here because mbcs_mbtowc would count the terminator as a character.
        // When count codes fill the array first, no zero is added.
        if (*at == '\0') {
            codes[converted] = 0;
            return converted;
        }
        int length = mbcs_mbtowc(&codes[converted], at, INT_MAX);
        if (length < 0) return -1;
        at += length;
        ++converted;
    }
    return converted;
}

int mbcs_wcstombs(char *text, const uint16_t *codes, size_t size) {
    if (!text || !codes) return 0;
    size_t written = 0;
    for (const uint16_t *code = codes;; ++code) {
        if (*code == 0) {
            if (written < size) text[written] = '\0';
            return static_cast<int>(written);
        }
        char character[2];
        int length = mbcs_wctomb(character, *code);
        if (length < 0) return -1;
        // A character that does not fit whole is left out: with size 3, two double-byte codes
        // write 2 bytes and give 2, with no terminator.
        if (written + static_cast<size_t>(length) > size) return static_cast<int>(written);
        for (int i = 0; i < length; ++i) text[written++] = character[i];
    }
}

int mbcs_toCodes(uint16_t *codes, int count, const char *text, size_t size) {
    if (!codes || !text || count <= 0) return 0;
    bool toJis = mbcs_config().jisFlag != 0;
    const char *at = text;
    size_t used = 0;
    int converted = 0;
    while (converted < count && *at) {
        // Unlike mbcs_mbstowcs, this does not refuse an invalid character; the bytes it measures
        // become its code.
        int length = mbcs_charLength(at);
        if (used + static_cast<size_t>(length) > size) break;
        uint16_t code = codeOf(at, length);
        if (length == 2 && toJis) {
            int first = code >> 8;
            int second = code & 0xFF;
            // For example, 0x88 0x9F becomes row 0x30 and cell 0x21, giving 0x3021.
            mbcs_shiftJisToJis(&first, &second);
            code = static_cast<uint16_t>(((first & 0xFF) << 8) | (second & 0xFF));
        }
        codes[converted++] = code;
        at += length;
        used += static_cast<size_t>(length);
    }
    if (converted < count) codes[converted] = 0;
    return converted;
}

int mbcs_limitCodes(uint16_t *codes) {
    if (!codes) return 0;
    // The bound is inclusive, so a zero at index MBCS_MOST_CODES still counts as fitting. Without
    // an earlier zero, the array must hold MBCS_MOST_CODES + 1 codes, the last of which is
    // overwritten by the cut.
    for (int i = 0; i <= MBCS_MOST_CODES; ++i)
        if (codes[i] == 0) return i;
    codes[MBCS_MOST_CODES] = 0;
    return MBCS_CODES_CUT;
}

} // namespace rescomp
