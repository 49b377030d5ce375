/* compareVertexRefs and corner equality. Coordinates are compared with <,
 * never by subtraction, so values near the ends of the 32-bit range cannot
 * overflow into the wrong order. */
#include "vertex_order.h"

#include "shape_access.h"

namespace facetnorm {

namespace {

const IPoint3d &cornerOf(const ShapeTable &table, const VertexRef &ref) {
    return *vertexOf(table.shapes[ref.shape].workingCopy->element, ref.vertex);
}

int compareCoordinate(int32_t a, int32_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

int compareVertexRefs(const void *left, const void *right, void *) {
    const IPoint3d &a = cornerOf(shapeTable, *static_cast<const VertexRef *>(left));
    const IPoint3d &b = cornerOf(shapeTable, *static_cast<const VertexRef *>(right));
    if (int order = compareCoordinate(a.x, b.x)) return order;
    if (int order = compareCoordinate(a.y, b.y)) return order;
    return compareCoordinate(a.z, b.z);
}

bool sameCorner(const ShapeTable &table, const VertexRef &a, const VertexRef &b) {
    const IPoint3d &p = cornerOf(table, a);
    const IPoint3d &q = cornerOf(table, b);
    return p.x == q.x && p.y == q.y && p.z == q.z;
}

void sortVertexRefs() {
    if (shapeTable.refCount < 2) return;
    apxUtil_dlmQuickSort(shapeTable.refs, shapeTable.refs + (shapeTable.refCount - 1), sizeof(VertexRef),
                         compareVertexRefs, nullptr);
}

} // namespace facetnorm
