/* The test hooks of facetnorm over the module's private heap, exported only
 * by the test build of the module (facetnorm_testable) that facetnorm's
 * tests load; the shipped module is built without this file. */
#include <cstddef>

#include "apxapi.h"
#include "module_heap.h"

extern "C" {

// Test hook: fail the nth request of the module's own heap (0 = never).
APX_EXPORT void facetNormDlm_testFailAllocationAfter(unsigned long nth) {
    facetnorm::failPrivateAllocationAfter(nth);
}

// Test hook: blocks of the module's own heap still allocated.
APX_EXPORT size_t facetNormDlm_testLiveAllocations() { return facetnorm::livePrivateBlocks(); }

} // extern "C"
