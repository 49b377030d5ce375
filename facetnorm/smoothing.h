/* One smoothing run over a descriptor chain: the module's own work behind
 * its smoothing export. The entry point calls it; it reaches the host only
 * through hostapi and keeps its working data on the module's heap. */
#ifndef FACETNORM_SMOOTHING_H
#define FACETNORM_SMOOTHING_H

#include "apxapi.h"

namespace facetnorm {

// Smooths the shapes of the chain *head whose faces lie within `angle`
// radians of each other at shared corners and puts the working copies in
// place of the shapes. Returns 0 or -116 (chain unchanged).
int smoothShapes(ElementDescriptor **head, double angle);

} // namespace facetnorm

#endif
