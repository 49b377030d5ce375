/* The exports of facetnorm: initialize, the smoothing entry point, and two
 * test hooks over the module's private heap. Nothing else is visible. */
#include "apxapi.h"
#include "private_memory.h"
#include "smooth_shapes.h"

extern "C" {

APX_EXPORT int initialize(char *, char *, DlmModuleHandle) { return 0; }

APX_EXPORT int facetNormDlm_smoothShapes(ElementDescriptor **head, double angle) {
    if (!head) return APX_MISSING_ARGUMENT;
    if (!*head) return 0;
    return facetnorm::smoothShapes(head, angle);
}

// Test hook: fail the nth request of the module's own heap (0 = never).
APX_EXPORT void facetNormDlm_testFailAllocationAfter(unsigned long nth) {
    facetnorm::failPrivateAllocationAfter(nth);
}

// Test hook: blocks of the module's own heap still allocated.
APX_EXPORT size_t facetNormDlm_testLiveAllocations() { return facetnorm::livePrivateBlocks(); }

} // extern "C"
