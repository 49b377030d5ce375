/* Conversions between the Japanese code sets: the JIS X 0208 row and cell
 * pair to the Shift-JIS byte pair and back, and the EUC-JP routines, whose
 * conversion switch is always off so that they copy. They know nothing of
 * the multibyte configuration; the double-byte code routines call the
 * Shift-JIS to JIS conversion when the configuration asks for it. */
#ifndef RESCOMP_MBCS_JAPANESE_CODES_H
#define RESCOMP_MBCS_JAPANESE_CODES_H

namespace rescomp {

// In place: a JIS pair (row and cell, 0x21 to 0x7E each) becomes its
// Shift-JIS bytes.
void mbcs_jisToShiftJis(int *first, int *second);
// In place: a Shift-JIS pair (lead 0x81-0x9F or 0xE0-0xEF, trail 0x40-0x7E
// or 0x80-0xFC) becomes its JIS row and cell.
void mbcs_shiftJisToJis(int *first, int *second);

// The EUC-JP routines' conversion switch is always off, so they only copy
// the text at source into destination, terminated within length bytes,
// unless both are the same text; they give 0.
int mbcs_eucToShiftJis(char *destination, const char *source, int length);
int mbcs_shiftJisToEuc(char *destination, const char *source, int length);

} // namespace rescomp

#endif
