/* Writing one vertex's normal into the normal linkage (identifier 20899,
 * laid out in hostapi/apx_normal_linkage.h) of a shape's working copy. The
 * module's smoothing pass uses it; it knows nothing of how the host reads
 * the linkage back. */
#ifndef FACETNORM_NORMAL_LINKAGE_H
#define FACETNORM_NORMAL_LINKAGE_H

#include <cstddef>
#include <cstdint>

#include "apx_normal_linkage.h"
#include "module_heap.h"

namespace facetnorm {

// kNormalComponentScale x each component, rounded; negated when `negate`.
PackedNormal packNormal(const DVector3d &normal, bool negate);

// Stores `normal` as the normal of the vertex `ref` names, in the normal
// linkage of its shape's working copy: updates the slot of a linkage with
// the right count, otherwise writes a new linkage with the face normal in
// every other slot. Returns 0 or the failing host result; on failure the
// working copy is left as it was.
int setVertexNormal(ShapeTable &table, const VertexRef &ref, const DVector3d &normal);

} // namespace facetnorm

#endif
