/* Collecting the shapes of a descriptor chain into the shape table. */
#ifndef FACETNORM_COLLECT_SHAPES_H
#define FACETNORM_COLLECT_SHAPES_H

#include "shape_table.h"

namespace facetnorm {

// Walks every element of the chain from `head` (components of complex
// elements, then the successors of every element) and, for each usable
// shape, records a working copy, its face normal and a reference per
// vertex. Returns 0, or -116 with every working copy made so far released
// and both arrays freed; the chain is not changed either way.
int collectShapes(ShapeTable &table, ElementDescriptor *head);

// Frees the working copies recorded in the table.
void releaseWorkingCopies(ShapeTable &table);

} // namespace facetnorm

#endif
