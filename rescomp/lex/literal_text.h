/* Reading the texts of literal tokens: escape sequences, the value of a
 * character constant and the stored length of a string constant. Every
 * walk stops at the end of the text it is given, so an unterminated or empty
 * constant never reads past its token. The constant folder and the string
 * writer use them. */
#ifndef RESCOMP_LEX_LITERAL_TEXT_H
#define RESCOMP_LEX_LITERAL_TEXT_H

#include <cstdint>

namespace rescomp {

// The value of the character at *cursor (escape sequences decoded), moving
// *cursor past it; never past `end`. A backslash that ends the text stands
// for itself. At `end` itself the value is 0 and the cursor stays.
int lex_decodeEscape(const char **cursor, const char *end);

// The value of a character constant from the text after its opening quote
// to `end` (the end of the token's text): up to 4 characters, the first
// sign-extended from 8 bits, each further one shifted in from the right;
// complete at the closing quote or at `end`; a fifth character reports
// "too many characters in constant." and the 4-character value stands.
int32_t lex_charConstValue(const char *text, const char *end);

// The bytes a string constant occupies, terminating zero included, from
// its token text with the quotes (a lead byte of a multibyte character and
// a backslash after it count as one two-byte character).
int32_t lex_stringLength(const char *tokenText);

} // namespace rescomp

#endif
