/* Converting one scalar from its target arrangement to the host's native
 * one: byte swaps, middle-endian longs and VAX D_floating doubles. */
#include "scalar_convert.h"

#include <cstring>

namespace hostrsc {

namespace {

// Turns one stored scalar into the host's byte order and floating-point form. scalar_toNative
// chooses by arrangement between a plain copy, a full byte reversal, a swap of 16-bit halves and,
// for VAX doubles, scalar_vaxDToDouble, which splits the value into sign, exponent and fraction
// and assembles an IEEE double from them. Only the copy and the reversal use the size argument;
// the other cases have fixed widths.
constexpr int kVaxFractionBits = 55;
constexpr int kIeeeFractionBits = 52;
constexpr int kDroppedBits = kVaxFractionBits - kIeeeFractionBits;
// D_floating holds 0.1f x 2^(e-128), IEEE 1.f x 2^(E-1023): E = e - 129 + 1023.
constexpr uint64_t kExponentShift = 1023 - 129;

void reverse(uint32_t size, const uint8_t *in, uint8_t *out) {
    for (uint32_t i = 0; i < size; ++i) out[i] = in[size - 1 - i];
}

} // namespace

double scalar_vaxDToDouble(const uint8_t in[8]) {
    uint64_t bits = 0;
    for (int word = 0; word < 4; ++word) {
        uint64_t w = static_cast<uint64_t>(in[2 * word]) | static_cast<uint64_t>(in[2 * word + 1]) << 8;
        bits |= w << (48 - 16 * word);
    }
    uint64_t sign = bits >> 63;
    uint64_t exponent = (bits >> kVaxFractionBits) & 0xFF;
    if (exponent == 0) return 0.0;
    uint64_t fraction = bits & ((uint64_t{1} << kVaxFractionBits) - 1);
    uint64_t mantissa = fraction >> kDroppedBits;
    uint64_t rest = fraction & ((uint64_t{1} << kDroppedBits) - 1);
    constexpr uint64_t half = uint64_t{1} << (kDroppedBits - 1);
    // The three dropped bits decide: 3 rounds down, 5 rounds up, and 4 is a tie that goes up only
    // from an odd mantissa.
    if (rest > half || (rest == half && (mantissa & 1))) ++mantissa;
    // Exponents 1 to 255 become 895 to 1149, well inside the IEEE range even after a carry, so no
    // overflow or subnormal case is needed.
    uint64_t ieeeExponent = exponent + kExponentShift;
    if (mantissa >> kIeeeFractionBits) { // rounding carried into the exponent
        mantissa = 0;
        ++ieeeExponent;
    }
    uint64_t ieee = sign << 63 | ieeeExponent << kIeeeFractionBits | mantissa;
    double value;
    std::memcpy(&value, &ieee, sizeof value);
    return value;
}

void scalar_toNative(ScalarArrangement arrangement, uint32_t size, const uint8_t *in, uint8_t *out) {
    switch (arrangement) {
    case ScalarArrangement::kAsHeld:
        std::memcpy(out, in, size);
        return;
    case ScalarArrangement::kReversed2:
    case ScalarArrangement::kReversed4:
    case ScalarArrangement::kReversed8:
        reverse(size, in, out);
        return;
    case ScalarArrangement::kMiddle4:
        // For 0x01020304 the input is 02 01 04 03 and the output 04 03 02 01.
        out[0] = in[2];
        out[1] = in[3];
        out[2] = in[0];
        out[3] = in[1];
        return;
    case ScalarArrangement::kVaxD: {
        double value = scalar_vaxDToDouble(in);
        std::memcpy(out, &value, sizeof value);
        return;
    }
    }
}

} // namespace hostrsc
