/* The module's C-runtime heap: tree nodes and copies, field arrays, the
 * field stack, text buffers and the database records themselves. Every
 * request is counted, so tests can see what is live and fail a chosen
 * request (through the test build's hooks). Nothing that the host frees
 * comes from here. */
#ifndef RESCOMP_SUPPORT_RUNTIME_HEAP_H
#define RESCOMP_SUPPORT_RUNTIME_HEAP_H

#include <cstddef>

namespace rescomp {

void *runtimeAllocate(size_t bytes);
void *runtimeAllocateZeroed(size_t bytes);
// Like realloc: on failure the old block is untouched and null is returned.
void *runtimeReallocate(void *block, size_t bytes);
void runtimeFree(void *block);

// Fail the nth allocate or reallocate request from now on (1 = the next);
// 0 switches failing off.
void failRuntimeAllocationAfter(unsigned long nth);
size_t liveRuntimeBlocks();
// Allocate and reallocate requests made since start.
unsigned long runtimeRequestCount();

} // namespace rescomp

#endif
