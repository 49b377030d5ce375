/* Conversions between texts and 16-bit character codes under the multibyte
 * configuration. A code holds a character's bytes in order, the first byte
 * highest; the terminator is code 0. Part of the double-byte string
 * library, which nothing in the compiler calls. */
#ifndef RESCOMP_MBCS_WIDE_CODES_H
#define RESCOMP_MBCS_WIDE_CODES_H

#include <cstddef>
#include <cstdint>

namespace rescomp {

// Longest code string mbcs_limitCodes leaves, and what it answers when it cut.
enum : int { MBCS_MOST_CODES = 254, MBCS_CODES_CUT = 255 };

// No text: 0; an invalid character: -1; else the smaller of limit and the
// character's length.
int mbcs_mblen(const char *bytes, int limit);
// No text or limit <= 0: 0; no code output: mbcs_mblen; N = 0: the byte
// and 1; an invalid character: -1; else the code of the character's bytes
// (at most N and limit of them) and their number.
int mbcs_mbtowc(uint16_t *code, const char *bytes, int limit);
// N = 0: the code's low byte and 1; code 0: a zero byte and 0; else the
// code's non-zero low bytes, up to N, written first byte highest, and
// their number when they form one valid character; -1 and a zero byte
// otherwise. Writes at most two bytes.
int mbcs_wctomb(char *output, uint16_t code);
// Converts up to count characters of text into codes, storing code 0 for
// the terminator when it is reached within count; the number converted,
// or -1 at an invalid character.
int mbcs_mbstowcs(uint16_t *codes, const char *text, int count);
// Converts codes into a text of at most size bytes, up to a 0 code (stored
// as a zero byte when there is room) or until the next character would
// pass the size; the number of bytes, or -1 at an invalid code.
int mbcs_wcstombs(char *text, const uint16_t *codes, size_t size);
// Turns up to count characters of text, within size bytes of it, into
// codes, a two-byte character first converted from Shift-JIS to JIS when
// the configuration's JIS flag is set; ends the codes with 0 when there is
// room; gives the number of codes.
int mbcs_toCodes(uint16_t *codes, int count, const char *text, size_t size);
// Cuts a zero-ended code string to at most MBCS_MOST_CODES codes in place;
// its code count, or MBCS_CODES_CUT when it was cut.
int mbcs_limitCodes(uint16_t *codes);

} // namespace rescomp

#endif
