/* The module's private heap: malloc and realloc with a live-block count and
 * the test switch that fails a chosen request. */
#include "private_memory.h"

#include <cstdlib>

namespace facetnorm {

namespace {
unsigned long requestsMade = 0;
unsigned long failingRequest = 0;  // absolute request number; 0 = never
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

void *allocatePrivate(size_t bytes) {
    if (thisRequestFails()) return nullptr;
    void *block = std::malloc(bytes ? bytes : 1);
    if (block) ++liveBlocks;
    return block;
}

void *reallocatePrivate(void *block, size_t bytes) {
    if (thisRequestFails()) return nullptr;
    void *moved = std::realloc(block, bytes ? bytes : 1);
    if (moved && !block) ++liveBlocks;
    return moved;
}

void freePrivate(void *block) {
    if (!block) return;
    std::free(block);
    --liveBlocks;
}

void failPrivateAllocationAfter(unsigned long nth) {
    failingRequest = nth == 0 ? 0 : requestsMade + nth;
}

size_t livePrivateBlocks() { return liveBlocks; }

} // namespace facetnorm
