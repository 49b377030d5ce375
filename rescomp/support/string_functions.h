/* Small text functions of the compiler's library, and Radix-50 packing
 * (three characters in one 16-bit word). The preprocessor uses the
 * white-space, prefix, end and case-blind comparison routines; the rest
 * complete the library. Texts are NUL-terminated byte strings; white space
 * is what the C runtime classifies as such; a blank is a space or a tab.
 * No routine reads past a text's terminator. Routines that write into a
 * caller's buffer take its size in bytes last: an output that would not
 * fit leaves the buffer empty (when it has a byte) and gives the routine's
 * failure value: APX_ERROR for a status, null for a position. */
#ifndef RESCOMP_SUPPORT_STRING_FUNCTIONS_H
#define RESCOMP_SUPPORT_STRING_FUNCTIONS_H

#include <cstddef>
#include <cstdint>

#include "apx_types.h"

namespace rescomp {

// The first position that is not white space.
const char *strutil_skipWhitespace(const char *text);
inline char *strutil_skipWhitespace(char *text) {
    return const_cast<char *>(strutil_skipWhitespace(static_cast<const char *>(text)));
}
// 1 when text begins with prefix (an empty prefix always), else 0.
int strutil_hasPrefix(const char *prefix, const char *text);
// The position of the terminating NUL; the wrapper forwards.
const char *strutil_end(const char *text);
const char *strutil_endWrapper(const char *text);
inline char *strutil_end(char *text) {
    return const_cast<char *>(strutil_end(static_cast<const char *>(text)));
}
// Compares at most n characters, both lowered: 0 when they agree over n
// characters or up to a common end, -1 when a's character is the smaller,
// else 1. The wrapper forwards.
int strutil_strnicmp(const char *a, const char *b, size_t n);
int strutil_strnicmpWrapper(const char *a, const char *b, size_t n);

bool strutil_isBlank(int ch);
bool strutil_isIdentChar(int ch);  // a letter, 0-9 or '_'
bool strutil_isIdentStart(int ch); // a letter or '_'
// The first position that is not a blank (both names do the same).
const char *strutil_skipBlanks(const char *text);
const char *strutil_skipTabsAndSpaces(const char *text);

// In place: the first character of every space-separated word upper-cased,
// the others lower-cased.
void strutil_capitalizeWords(char *text);
// Copies text, with a comma after every character that has a positive
// multiple of three characters after it, except after a leading sign.
int strutil_insertThousandsCommas(char *out, const char *text, size_t outSize);
// Copies text without its commas.
int strutil_removeCommas(char *out, const char *text, size_t outSize);
// 1 when both texts have the same length and bytes, else 0.
int strutil_equal(const char *a, const char *b);
// The number of leading bytes that a and b share.
size_t strutil_commonPrefixLength(const char *a, const char *b);
// out receives the text at the cursor up to the first ch, and the cursor
// moves past that ch; without ch (or for ch 0) out takes the rest and the
// cursor moves to the end. On failure the cursor stays.
int strutil_splitAt(char *out, const char **cursor, int ch, size_t outSize);
// The first position where part occurs (text itself for an empty part), or
// null; the second compares with strutil_strnicmp.
const char *strutil_findSubstring(const char *text, const char *part);
const char *strutil_findSubstringNoCase(const char *text, const char *part);
// Copies the bytes from the cursor up to end (not included) into out and
// moves the cursor to end + 1. An end before the cursor gives an empty out
// and leaves the cursor. A span that reaches the text's terminator is cut
// there and the cursor moves to the terminator. On failure the cursor stays.
int strutil_copySpan(char *out, const char **cursor, const char *end, size_t outSize);
// In place: trailing spaces removed.
void strutil_trimTrailingSpaces(char *text);
// In place: every space, tab, carriage return and line feed removed.
void strutil_removeWhitespace(char *text);
// In place: leading and trailing white space removed (both names).
void strutil_trimWhitespace(char *text);
void strutil_stripWhitespace(char *text);
// In place: trailing '0's removed (never the first character), then a
// trailing '.'.
void strutil_trimTrailingZeros(char *text);
// out becomes text with its last run of digits replaced by that number plus
// n, at least as wide as the run (leading zeros). 0; APX_ERROR with out a
// copy of text when text has no digit; APX_ERROR with an empty out when the
// result does not fit or the run holds more than 18 significant digits.
int strutil_incrementNumber(char *out, const char *text, int n, size_t outSize);

// Radix-50: space 0, A-Z 1-26, '$' 27, '.' 28, '_' 29, 0-9 30-39, anything
// else 0; word = (c1 * 40 + c2) * 40 + c3.
enum : int { RAD50_BASE = 40, RAD50_CHARS_PER_WORD = 3 };
// Packs count characters (those past the text's terminator as 0) into
// (count + 2) / 3 words, a short last word filled with 0; gives that number.
int rad50_encode(int count, const char *text, uint16_t *words);
// Unpacks (count + 2) / 3 words into three characters each (codes that no
// character has become spaces) and terminates out; gives the position of
// the NUL, or null when that does not fit in outSize bytes.
char *rad50_decode(int count, const uint16_t *words, char *out, size_t outSize);

} // namespace rescomp

#endif
