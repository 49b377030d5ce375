/* Scalars of a resource file's target in the host's native arrangement
 * (little-endian, IEEE doubles): the byte arrangements a data definition's
 * attributes name and the conversion of one value. Used by the walk over a
 * data definition (data_def_walk.cpp); knows nothing of definitions. */
#ifndef HOST_RSC_SCALAR_CONVERT_H
#define HOST_RSC_SCALAR_CONVERT_H

#include <cstdint>

namespace hostrsc {

enum class ScalarArrangement : uint8_t {
    kAsHeld,    // little-endian (and every char)
    kReversed2, // big-endian short
    kReversed4, // big-endian long
    kMiddle4,   // long: high 16-bit half first, each half little-endian
    kReversed8, // big-endian IEEE double
    kVaxD       // VAX D_floating double
};

// Writes the native bytes of the `size`-byte value at `in` (arranged as
// given) to `out`; in and out do not overlap.
void scalar_toNative(ScalarArrangement arrangement, uint32_t size, const uint8_t *in, uint8_t *out);

// The IEEE double of a VAX D_floating value (four 16-bit words, most
// significant first, each little-endian), rounded to nearest even; a zero
// exponent (zero, or the reserved operand) gives +0.
double scalar_vaxDToDouble(const uint8_t in[8]);

} // namespace hostrsc

#endif
