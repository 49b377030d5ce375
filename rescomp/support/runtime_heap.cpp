/* The module's C-runtime heap over malloc and realloc, with a live-block
 * count and the switch that fails a chosen request. */
#include "support/runtime_heap.h"

#include <cstdlib>
#include <cstring>

namespace rescomp {

namespace {
unsigned long requestsMade = 0;
unsigned long failingRequest = 0; // absolute request number; 0 = never
size_t liveBlocks = 0;

bool thisRequestFails() {
    ++requestsMade;
    if (failingRequest != 0 && requestsMade == failingRequest) {
        failingRequest = 0;
        return true;
    }
    return false;
}
} // namespace

void *runtimeAllocate(size_t bytes) {
    if (thisRequestFails()) return nullptr;
    void *block = std::malloc(bytes ? bytes : 1);
    if (block) ++liveBlocks;
    return block;
}

void *runtimeAllocateZeroed(size_t bytes) {
    void *block = runtimeAllocate(bytes);
    if (block) std::memset(block, 0, bytes);
    return block;
}

void *runtimeReallocate(void *block, size_t bytes) {
    if (thisRequestFails()) return nullptr;
    void *moved = std::realloc(block, bytes ? bytes : 1);
    if (moved && !block) ++liveBlocks;
    return moved;
}

void runtimeFree(void *block) {
    if (!block) return;
    std::free(block);
    --liveBlocks;
}

void failRuntimeAllocationAfter(unsigned long nth) { failingRequest = nth == 0 ? 0 : requestsMade + nth; }

size_t liveRuntimeBlocks() { return liveBlocks; }

unsigned long runtimeRequestCount() { return requestsMade; }

} // namespace rescomp
