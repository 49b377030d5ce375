/* The host's vector calls on DPoint3d and DVector3d. */
#include <cmath>

#include "apx_geometry.h"

extern "C" {

APX_EXPORT double apxVec_dotProduct(const DVector3d *a, const DVector3d *b) {
    if (!a || !b) return 0.0;
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

APX_EXPORT void apxVec_addPoint(DPoint3d *sum, const DPoint3d *point, const DVector3d *delta) {
    if (!sum || !point || !delta) return;
    DPoint3d result = {point->x + delta->x, point->y + delta->y, point->z + delta->z};
    *sum = result;
}

APX_EXPORT double apxVec_normalize(DVector3d *unit, const DVector3d *vector) {
    if (!unit) return 0.0;
    if (!vector) {
        *unit = {0.0, 0.0, 0.0};
        return 0.0;
    }
    double length = std::sqrt(vector->x * vector->x + vector->y * vector->y + vector->z * vector->z);
    if (!(length > 0.0) || !std::isfinite(length)) {
        *unit = {0.0, 0.0, 0.0};
        return 0.0;
    }
    DVector3d result = {vector->x / length, vector->y / length, vector->z / length};
    *unit = result;
    return length;
}

} // extern "C"
