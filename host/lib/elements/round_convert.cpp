/* apxCnv_roundDoubleToLong: doubles to 32-bit integers, nearest, halves
 * away from zero, saturating at the ends of the range. */
#include <cmath>
#include <cstdint>

#include "apx_geometry.h"

extern "C" APX_EXPORT int32_t apxCnv_roundDoubleToLong(double value) {
    if (std::isnan(value)) return 0;
    double rounded = std::round(value); // halves away from zero
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}
