/* apxElmdscr_extractNormal: the plane normal of a shape by Newell's method.
 * Coordinates are taken relative to vertex 0 and summed in long double, so
 * the sums stay exact for shapes of any realistic size; the normal of an
 * integer polygon is then an integer vector, and one shorter than 1/2 is
 * a shape that spans no plane. The centroid is summed in a loop of its own,
 * only when asked for, so the normal's loop keeps its few sums in the
 * floating-point registers. */
#include <cmath>

#include "element_layout.h"

using namespace host::elements;

namespace {

struct LongVector {
    long double x = 0, y = 0, z = 0;
};

LongVector relative(const IPoint3d &point, const IPoint3d &origin) {
    return {static_cast<long double>(point.x) - origin.x, static_cast<long double>(point.y) - origin.y,
            static_cast<long double>(point.z) - origin.z};
}

void clear(DVector3d *normal) { *normal = {0.0, 0.0, 0.0}; }

// The mean of the polygon's vertices 0..corners-1.
DPoint3d centroid(const Element *element, size_t corners, const IPoint3d &origin) {
    LongVector mean;
    for (size_t i = 0; i < corners; ++i) {
        LongVector a = relative(shapeVertex(element, i), origin);
        mean.x += a.x;
        mean.y += a.y;
        mean.z += a.z;
    }
    long double n = static_cast<long double>(corners);
    return {static_cast<double>(origin.x + mean.x / n), static_cast<double>(origin.y + mean.y / n),
            static_cast<double>(origin.z + mean.z / n)};
}

} // namespace

extern "C" APX_EXPORT int apxElmdscr_extractNormal(DVector3d *normal, DPoint3d *pointOnPlane,
                                                   const ElementDescriptor *dscr, const DVector3d *reserved) {
    if (!normal) return APX_ERROR;
    clear(normal);
    if (pointOnPlane) *pointOnPlane = {0.0, 0.0, 0.0};
    if (!dscr || reserved) return APX_ERROR;
    const Element *element = &dscr->element;
    if (!elementIsValid(element) || elementType(element) != APX_ELEMENT_SHAPE) return APX_ERROR;
    int16_t count = shapeVertexCount(element);
    if (count < 3 || static_cast<size_t>(count) > shapeVertexCapacity(element)) return APX_ERROR;

    // The closing vertex repeats vertex 0; the polygon is vertices 0..n-2.
    size_t corners = static_cast<size_t>(count) - 1;
    IPoint3d origin = shapeVertex(element, 0);
    if (pointOnPlane) *pointOnPlane = centroid(element, corners, origin);
    LongVector sum;
    // Vertex i and the next one, vertex 0 (the origin) after the last.
    LongVector a;
    for (size_t i = 0; i < corners; ++i) {
        LongVector b = i + 1 < corners ? relative(shapeVertex(element, i + 1), origin) : LongVector{};
        sum.x += (a.y - b.y) * (a.z + b.z);
        sum.y += (a.z - b.z) * (a.x + b.x);
        sum.z += (a.x - b.x) * (a.y + b.y);
        a = b;
    }
    long double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    if (!(length >= 0.5L)) return APX_ERROR;
    *normal = {static_cast<double>(sum.x / length), static_cast<double>(sum.y / length),
               static_cast<double>(sum.z / length)};
    return APX_SUCCESS;
}
