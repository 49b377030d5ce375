/* Averaging the face normals of the shapes that meet at one corner. */
#ifndef FACETNORM_SMOOTH_GROUP_H
#define FACETNORM_SMOOTH_GROUP_H

#include "shape_table.h"

namespace facetnorm {

// For every reference p of the run first..last (all at one corner): the
// sum of p's face normal and the face normals q of the others for which
// dot(p, q) > cosLimit, normalised and stored as p's vertex normal. A
// vertex with no such neighbour, or whose sum has no length (faces that
// cancel), keeps its face normal.
void smoothVertexGroup(ShapeTable &table, const VertexRef *first, const VertexRef *last, double cosLimit);

} // namespace facetnorm

#endif
