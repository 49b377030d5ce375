/* The compiler library's text functions and Radix-50 packing. Every
 * routine that writes into a caller's buffer measures its output first and
 * writes nothing but an empty text when the output would not fit. */
#include "support/string_functions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace rescomp {

namespace {

bool isSpace(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }
int lowered(char ch) { return std::tolower(static_cast<unsigned char>(ch)); }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The failure every bounded writer gives: an empty output, when there is
// room for its terminator.
int failEmpty(char *out, size_t outSize) {
    if (out && outSize > 0) out[0] = '\0';
    return APX_ERROR;
}

bool isRemovableWhitespace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

} // namespace

const char *strutil_skipWhitespace(const char *text) {
    if (!text) return nullptr;
    while (*text && isSpace(*text)) ++text;
    return text;
}

int strutil_hasPrefix(const char *prefix, const char *text) {
    if (!prefix || !*prefix) return 1;
    if (!text) return 0;
    for (; *prefix; ++prefix, ++text)
        if (*prefix != *text) return 0;
    return 1;
}

const char *strutil_end(const char *text) { return text ? text + std::strlen(text) : nullptr; }
const char *strutil_endWrapper(const char *text) { return strutil_end(text); }

int strutil_strnicmp(const char *a, const char *b, size_t n) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (size_t i = 0; i < n; ++i) {
        int left = lowered(a[i]);
        int right = lowered(b[i]);
        if (left != right) return left < right ? -1 : 1;
        if (left == 0) return 0;
    }
    return 0;
}
int strutil_strnicmpWrapper(const char *a, const char *b, size_t n) { return strutil_strnicmp(a, b, n); }

bool strutil_isBlank(int ch) { return ch == ' ' || ch == '\t'; }
bool strutil_isIdentChar(int ch) {
    return (ch >= 0 && ch <= 255 && std::isalpha(ch)) || (ch >= '0' && ch <= '9') || ch == '_';
}
bool strutil_isIdentStart(int ch) { return (ch >= 0 && ch <= 255 && std::isalpha(ch)) || ch == '_'; }

const char *strutil_skipBlanks(const char *text) {
    if (!text) return nullptr;
    while (strutil_isBlank(*text)) ++text;
    return text;
}
const char *strutil_skipTabsAndSpaces(const char *text) { return strutil_skipBlanks(text); }

void strutil_capitalizeWords(char *text) {
    if (!text) return;
    bool wordStart = true;
    for (char *p = text; *p; ++p) {
        if (*p == ' ') {
            wordStart = true;
            continue;
        }
        unsigned char ch = static_cast<unsigned char>(*p);
        *p = static_cast<char>(wordStart ? std::toupper(ch) : std::tolower(ch));
        wordStart = false;
    }
}

int strutil_insertThousandsCommas(char *out, const char *text, size_t outSize) {
    if (!out || !text) return failEmpty(out, outSize);
    size_t length = std::strlen(text);
    size_t signLength = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Characters after position i: length - 1 - i; a comma follows i when
    // that is a positive multiple of 3 and i is not the sign.
    size_t commas = 0;
    for (size_t i = signLength; i + 1 < length; ++i)
        if ((length - 1 - i) % 3 == 0) ++commas;
    if (length + commas + 1 > outSize) return failEmpty(out, outSize);
    size_t at = 0;
    for (size_t i = 0; i < length; ++i) {
        out[at++] = text[i];
        if (i >= signLength && i + 1 < length && (length - 1 - i) % 3 == 0) out[at++] = ',';
    }
    out[at] = '\0';
    return 0;
}

int strutil_removeCommas(char *out, const char *text, size_t outSize) {
    if (!out || !text) return failEmpty(out, outSize);
    size_t kept = 0;
    for (const char *p = text; *p; ++p)
        if (*p != ',') ++kept;
    if (kept + 1 > outSize) return failEmpty(out, outSize);
    size_t at = 0;
    for (const char *p = text; *p; ++p)
        if (*p != ',') out[at++] = *p;
    out[at] = '\0';
    return 0;
}

int strutil_equal(const char *a, const char *b) {
    if (!a || !b) return a == b ? 1 : 0;
    return std::strcmp(a, b) == 0 ? 1 : 0;
}

size_t strutil_commonPrefixLength(const char *a, const char *b) {
    if (!a || !b) return 0;
    size_t n = 0;
    while (a[n] && a[n] == b[n]) ++n;
    return n;
}

int strutil_splitAt(char *out, const char **cursor, int ch, size_t outSize) {
    if (!out || !cursor || !*cursor) return failEmpty(out, outSize);
    const char *start = *cursor;
    const char *found = ch ? std::strchr(start, ch) : nullptr;
    const char *stop = found ? found : start + std::strlen(start);
    size_t length = static_cast<size_t>(stop - start);
    if (length + 1 > outSize) return failEmpty(out, outSize);
    std::memcpy(out, start, length);
    out[length] = '\0';
    *cursor = found ? found + 1 : stop;
    return 0;
}

const char *strutil_findSubstring(const char *text, const char *part) {
    if (!text || !part) return nullptr;
    return std::strstr(text, part);
}

const char *strutil_findSubstringNoCase(const char *text, const char *part) {
    if (!text || !part) return nullptr;
    size_t partLength = std::strlen(part);
    for (const char *p = text;; ++p) {
        if (strutil_strnicmp(p, part, partLength) == 0) return p;
        if (!*p) return nullptr;
    }
}

int strutil_copySpan(char *out, const char **cursor, const char *end, size_t outSize) {
    if (!out || !cursor || !*cursor || !end) return failEmpty(out, outSize);
    const char *start = *cursor;
    if (end < start) {
        if (outSize == 0) return APX_ERROR;
        out[0] = '\0';
        return 0;
    }
    size_t wanted = static_cast<size_t>(end - start);
    size_t length = 0;
    while (length < wanted && start[length]) ++length;
    bool cutAtTerminator = start[length] == '\0';
    if (length + 1 > outSize) return failEmpty(out, outSize);
    std::memcpy(out, start, length);
    out[length] = '\0';
    *cursor = cutAtTerminator ? start + length : end + 1;
    return 0;
}

void strutil_trimTrailingSpaces(char *text) {
    if (!text) return;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void strutil_removeWhitespace(char *text) {
    if (!text) return;
    char *to = text;
    for (const char *from = text; *from; ++from)
        if (!isRemovableWhitespace(*from)) *to++ = *from;
    *to = '\0';
}

void strutil_trimWhitespace(char *text) {
    if (!text) return;
    const char *start = strutil_skipWhitespace(static_cast<const char *>(text));
    size_t length = std::strlen(start);
    while (length > 0 && isSpace(start[length - 1])) --length;
    std::memmove(text, start, length);
    text[length] = '\0';
}
void strutil_stripWhitespace(char *text) { strutil_trimWhitespace(text); }

void strutil_trimTrailingZeros(char *text) {
    if (!text) return;
    size_t n = std::strlen(text);
    while (n > 1 && text[n - 1] == '0') text[--n] = '\0';
    if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
}

int strutil_incrementNumber(char *out, const char *text, int n, size_t outSize) {
    if (!out || !text) return failEmpty(out, outSize);
    size_t length = std::strlen(text);
    size_t runEnd = length;
    while (runEnd > 0 && !isDigit(text[runEnd - 1])) --runEnd;
    if (runEnd == 0) {
        if (length + 1 > outSize) return failEmpty(out, outSize);
        std::memcpy(out, text, length + 1);
        return APX_ERROR;
    }
    size_t runStart = runEnd;
    while (runStart > 0 && isDigit(text[runStart - 1])) --runStart;
    size_t significant = runStart;
    while (significant + 1 < runEnd && text[significant] == '0') ++significant;
    const size_t kMostDigits = 18; // what a 64-bit count holds with room for n
    if (runEnd - significant > kMostDigits) return failEmpty(out, outSize);
    long long value = 0;
    for (size_t i = significant; i < runEnd; ++i) value = value * 10 + (text[i] - '0');
    value += n;
    // Written as printf's "%0*lld" would: zeros after a sign, up to the width.
    char digits[24];
    size_t digitCount =
        static_cast<size_t>(std::snprintf(digits, sizeof digits, "%lld", value < 0 ? -value : value));
    size_t width = runEnd - runStart;
    size_t signLength = value < 0 ? 1 : 0;
    size_t zeros = width > signLength + digitCount ? width - signLength - digitCount : 0;
    size_t numberLength = signLength + zeros + digitCount;
    size_t total = runStart + numberLength + (length - runEnd);
    if (total + 1 > outSize) return failEmpty(out, outSize);
    char *at = out;
    std::memcpy(at, text, runStart);
    at += runStart;
    if (signLength) *at++ = '-';
    std::memset(at, '0', zeros);
    at += zeros;
    std::memcpy(at, digits, digitCount);
    at += digitCount;
    std::memcpy(at, text + runEnd, length - runEnd + 1);
    return 0;
}

namespace {

const char kRad50Characters[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$._0123456789";
static_assert(sizeof kRad50Characters == RAD50_BASE + 1);

int rad50Code(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 1;
    if (ch >= '0' && ch <= '9') return ch - '0' + 30;
    switch (ch) {
    case '$':
        return 27;
    case '.':
        return 28;
    case '_':
        return 29;
    default:
        return 0;
    }
}

char rad50Character(int code) { return code >= 0 && code < RAD50_BASE ? kRad50Characters[code] : ' '; }

} // namespace

int rad50_encode(int count, const char *text, uint16_t *words) {
    if (count <= 0 || !text || !words) return 0;
    int wordCount = (count + RAD50_CHARS_PER_WORD - 1) / RAD50_CHARS_PER_WORD;
    bool ended = false;
    int taken = 0;
    for (int w = 0; w < wordCount; ++w) {
        int word = 0;
        for (int place = 0; place < RAD50_CHARS_PER_WORD; ++place) {
            int code = 0;
            if (taken < count && !ended) {
                if (text[taken] == '\0')
                    ended = true;
                else
                    code = rad50Code(text[taken]);
            }
            ++taken;
            word = word * RAD50_BASE + code;
        }
        words[w] = static_cast<uint16_t>(word);
    }
    return wordCount;
}

char *rad50_decode(int count, const uint16_t *words, char *out, size_t outSize) {
    if (!out || !words || count < 0) {
        failEmpty(out, outSize);
        return nullptr;
    }
    size_t wordCount = (static_cast<size_t>(count) + RAD50_CHARS_PER_WORD - 1) / RAD50_CHARS_PER_WORD;
    size_t length = wordCount * RAD50_CHARS_PER_WORD;
    if (length + 1 > outSize) {
        failEmpty(out, outSize);
        return nullptr;
    }
    char *at = out;
    for (size_t w = 0; w < wordCount; ++w) {
        int word = words[w];
        at[0] = rad50Character(word / (RAD50_BASE * RAD50_BASE));
        at[1] = rad50Character(word / RAD50_BASE % RAD50_BASE);
        at[2] = rad50Character(word % RAD50_BASE);
        at += RAD50_CHARS_PER_WORD;
    }
    *at = '\0';
    return at;
}

} // namespace rescomp
