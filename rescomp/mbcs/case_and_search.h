/* Case changes, comparison and search over whole characters of the
 * multibyte configuration: a single byte matches only a single-byte
 * character, a multibyte character matches on its first two bytes, and a
 * code of 256 or more stands for a two-byte character. Part of the
 * double-byte string library, which nothing in the compiler calls. */
#ifndef RESCOMP_MBCS_CASE_AND_SEARCH_H
#define RESCOMP_MBCS_CASE_AND_SEARCH_H

#include <cstddef>

namespace rescomp {

// Most bytes of each text that mbcs_stricmp compares.
enum : size_t { MBCS_COMPARED_BYTES = 255 };

// In place: the single-byte characters lower- or upper-cased; the text.
char *mbcs_strlwr(char *text);
char *mbcs_strupr(char *text);
// Compares upper-cased copies of at most the first 255 bytes of each:
// below 0, 0 or above 0.
int mbcs_stricmp(const char *a, const char *b);
// The first or last character equal to code; code 0 gives the terminator.
const char *mbcs_strchr(const char *text, int code);
const char *mbcs_strrchr(const char *text, int code);
// Bytes of the leading run of characters in, or not in, set.
size_t mbcs_strspn(const char *text, const char *set);
size_t mbcs_strcspn(const char *text, const char *set);
// The first character that is in set, or null.
const char *mbcs_strpbrk(const char *text, const char *set);
// The C runtime's tokenizer over characters: a text starts a new walk,
// null goes on where the last call stopped. Each token is ended in place.
char *mbcs_strtok(char *text, const char *set);

} // namespace rescomp

#endif
