/* The order of vertex references: by the x, then y, then z coordinate of
 * the vertex in its shape's working copy. */
#ifndef FACETNORM_VERTEX_ORDER_H
#define FACETNORM_VERTEX_ORDER_H

#include "shape_table.h"

namespace facetnorm {

// The sort's comparison (reads the module-wide shape table).
int compareVertexRefs(const void *left, const void *right, void *argument);

// Both references name a vertex at the same design coordinates.
bool sameCorner(const ShapeTable &table, const VertexRef &a, const VertexRef &b);

// Sorts the references of the module-wide shape table (the comparison
// reads its coordinates through it); 0 or 1 of them need no sort.
void sortVertexRefs();

} // namespace facetnorm

#endif
