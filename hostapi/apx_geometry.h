/* Geometry: the host's point types and its vector and conversion calls.
 * Design coordinates are integers in design units (IPoint3d); the vector
 * calls work on doubles (DPoint3d, and DVector3d for directions). */
#ifndef APX_GEOMETRY_H
#define APX_GEOMETRY_H

#include "apx_types.h"

/* A point in design units: three 32-bit integers, 12 bytes. */
typedef struct IPoint3d {
    int32_t x;
    int32_t y;
    int32_t z;
} IPoint3d;

/* A point or a direction of three doubles, 24 bytes. */
typedef struct DPoint3d {
    double x;
    double y;
    double z;
} DPoint3d;
typedef DPoint3d DVector3d;

#ifdef __cplusplus
static_assert(sizeof(IPoint3d) == 12, "IPoint3d is three 32-bit integers");
static_assert(offsetof(IPoint3d, x) == 0 && offsetof(IPoint3d, y) == 4 && offsetof(IPoint3d, z) == 8);
static_assert(sizeof(DPoint3d) == 24, "DPoint3d is three doubles");
static_assert(offsetof(DPoint3d, x) == 0 && offsetof(DPoint3d, y) == 8 && offsetof(DPoint3d, z) == 16);
#endif

APX_BEGIN_DECLS
/* a . b */
double apxVec_dotProduct(const DVector3d *a, const DVector3d *b);

/* sum := point + delta; sum may be either input. */
void apxVec_addPoint(DPoint3d *sum, const DPoint3d *point, const DVector3d *delta);

/* unit := vector / |vector|; unit may be vector. Returns |vector|. A vector
 * of length 0 (or one that is not finite) gives a zero unit and returns 0. */
double apxVec_normalize(DVector3d *unit, const DVector3d *vector);

/* The integer nearest to value, halves away from zero (2.5 -> 3,
 * -2.5 -> -3). Values beyond the 32-bit range give INT32_MIN or INT32_MAX;
 * a NaN gives 0. */
int32_t apxCnv_roundDoubleToLong(double value);
APX_END_DECLS

#endif
