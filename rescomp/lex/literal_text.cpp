/* Literal texts: escape decoding, character constant values and string
 * lengths, each bounded by the end of the text it walks. */
#include "lex/literal_text.h"

#include <cctype>
#include <cstring>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "mbcs/multibyte_config.h"

namespace rescomp {

namespace {

// Turns the text of literals into values by walking a cursor towards an end pointer.
// lex_decodeEscape takes one character or escape at a time, and the constant and string functions
// call it until their text is used up. Both helpers return -1 for a character that is not theirs,
// which lets the decoder try the next form.
int hexDigit(int ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

int simpleEscape(int ch) {
    switch (ch) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        return -1;
    }
}

} // namespace

int lex_decodeEscape(const char **cursor, const char *end) {
    const char *p = *cursor;
    if (p >= end) return 0;
    int ch = static_cast<unsigned char>(*p++);
    if (ch != '\\' || p >= end) {
        *cursor = p;
        return ch;
    }
    ch = static_cast<unsigned char>(*p++);
    int value;
    if (int simple = simpleEscape(ch); simple >= 0) {
        value = simple;
    } else if (ch == 'x') {
        int first = p < end ? hexDigit(static_cast<unsigned char>(*p)) : -1;
        if (first < 0) {
            // With no hex digit after it, \x stands for the letter x and the following character
            // stays unread.
            value = 'x';
        } else {
            value = first;
            ++p;
            int second = p < end ? hexDigit(static_cast<unsigned char>(*p)) : -1;
            if (second >= 0) {
                value = value * 16 + second;
                ++p;
            }
        }
    } else if (ch >= '0' && ch <= '9') {
        value = ch - '0';
        // Takes up to three digits, so \101 is (1 * 8 + 0) * 8 + 1 = 65. The result can exceed a
        // byte (\777 is 511), which is why lex_charConstValue masks it.
        for (int digits = 1; digits < 3 && p < end && *p >= '0' && *p <= '9'; ++digits)
            value = value * 8 + (*p++ - '0');
    } else {
        value = ch;
    }
    *cursor = p;
    return value;
}

int32_t lex_charConstValue(const char *text, const char *end) {
    const char *p = text;
    uint32_t value = 0;
    for (int count = 0; p < end && *p != '\''; ++count) {
        if (count == 4) {
            diag_error("too many characters in constant.");
            break;
        }
        int ch = lex_decodeEscape(&p, end);
        if (count == 0) {
            // The sign of the first character fills the upper bits: \xFF alone is -1, and \xFF
            // followed by a gives 0xFFFFFF61, while ab gives 0x6162.
            value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(ch & 0xFF)));
        } else {
            value = (value << 8) | static_cast<uint32_t>(ch & 0xFF);
        }
    }
    return static_cast<int32_t>(value);
}

int32_t lex_stringLength(const char *tokenText) {
    const char *p = tokenText;
    const char *end = tokenText + std::strlen(tokenText);
    if (p < end && *p == '"') ++p;
    // Testing end > p keeps a lone quote from being removed twice.
    if (end > p && end[-1] == '"') --end;
    // Starts at 1 for the terminating zero, so "" is 1 and "a\n" is 3.
    int32_t length = 1;
    while (p < end) {
        // The second byte of a two-byte character can equal a backslash; decoding it as an escape
        // would swallow the character after it.
        if (p + 1 < end && p[1] == '\\' && mbcs_byteAllowedAt(static_cast<unsigned char>(*p), 0)) {
            p += 2;
            length += 1 + 1;
            continue;
        }
        lex_decodeEscape(&p, end);
        ++length;
    }
    return length;
}

} // namespace rescomp
