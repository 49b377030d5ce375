/* apxCnv_roundDoubleToLong: doubles to 32-bit integers, nearest, halves
 * away from zero, saturating at the ends of the range. Done inline on the
 * truncated value and its exact remainder, without a call into the maths
 * library: modules round every packed component through here. */
#include <cmath>
#include <cstdint>

#include "apx_geometry.h"

namespace {

// The values whose nearest integer, halves away from zero, is at or
// beyond the ends of the 32-bit range.
constexpr double kRoundsToMaximum = 2147483646.5;
constexpr double kRoundsToMinimum = -2147483647.5;

} // namespace

extern "C" APX_EXPORT int32_t apxCnv_roundDoubleToLong(double value) {
    if (std::isnan(value)) return 0;
    if (value >= kRoundsToMaximum) return INT32_MAX;
    if (value <= kRoundsToMinimum) return INT32_MIN;
    // |value| < 2^31 here, so the truncation fits and the remainder, below
    // 1 in size, is exact.
    int32_t whole = static_cast<int32_t>(value);
    double remainder = value - whole;
    if (remainder >= 0.5) return whole + 1;
    if (remainder <= -0.5) return whole - 1;
    return whole;
}
