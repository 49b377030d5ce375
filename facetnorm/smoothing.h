/* One smoothing run over a descriptor chain. */
#ifndef FACETNORM_SMOOTH_SHAPES_H
#define FACETNORM_SMOOTH_SHAPES_H

#include "apxapi.h"

namespace facetnorm {

// Smooths the shapes of the chain *head whose faces lie within `angle`
// radians of each other at shared corners and puts the working copies in
// place of the shapes. Returns 0 or -116 (chain unchanged).
int smoothShapes(ElementDescriptor **head, double angle);

} // namespace facetnorm

#endif
