/* The value writer: puts the bytes of scalars, padding and string
 * constants into the resource data in the target's byte order (the byte
 * order a TypeNode carries for its size class). Writes only with -o,
 * through the output stream the resource writer opened
 * (driver/compile_output.h); positions (rscOut_tell, rscOut_seek) belong to
 * the resource writer. The initializers, resource statements and data
 * definitions call it. */
#ifndef RESCOMP_STMT_VALUE_WRITER_H
#define RESCOMP_STMT_VALUE_WRITER_H

#include <cstdint>

#include "parse/type_nodes.h"

namespace rescomp {

// Writes count bytes of a value held in memory order (little-endian) at
// bytes, arranged by the size class of type's kind and its byte order:
// char as is; short reversed for order 1; long middle-endian for order 1,
// reversed for order 2; double reversed for order 1, VAX-D for order 2
// (count 8; a value outside D_floating's range is the error "Value cannot
// be represented on the target." and writes 0; below it writes 0).
void rscOut_writeValue(const void *bytes, int32_t count, const TypeNode *type);
// Writes a value as rscOut_writeValue does, over the bytes at an earlier
// position of the output (a count word placed before its elements); the
// output's position stays at its end.
void rscOut_writeValueAt(int32_t position, const void *bytes, int32_t count, const TypeNode *type);
void rscOut_writeByte(int byte);
void rscOut_writeZeros(int32_t count);

// Writes a string constant from its token text (quotes included), escapes
// decoded, translated while the translate pragma's table is on, a zero byte
// added when maxLength is -1 or not yet reached; "String is too long."
// when more than maxLength bytes were written (they are written all the
// same). Records the text in the sourcer database. Returns the bytes
// written (counted also without -o), at least 1.
int32_t rscOut_writeString(const char *tokenText, int32_t maxLength);

// Converts an IEEE double to the eight bytes of a VAX D_floating value as
// the target holds them (four 16-bit words most significant first, each
// little-endian). False when the value is infinite, NaN or above the
// format's range (the bytes are then zeros); values below it give zeros.
bool dataFormat_toVaxD(double value, uint8_t out[8]);

} // namespace rescomp

#endif
