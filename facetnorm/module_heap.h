/* The module's own heap for its private work arrays and buffers (the C
 * runtime heap, never the host's), with a count of live blocks and a test
 * switch that fails the nth request, so tests can reach every failure path
 * of the module's own allocations. */
#ifndef FACETNORM_PRIVATE_MEMORY_H
#define FACETNORM_PRIVATE_MEMORY_H

#include <cstddef>

namespace facetnorm {

void *allocatePrivate(size_t bytes);
// Like realloc: on failure the old block is untouched and null is returned.
void *reallocatePrivate(void *block, size_t bytes);
void freePrivate(void *block);

// Fail the nth allocate or reallocate request from now on (1 = the next);
// 0 switches failing off.
void failPrivateAllocationAfter(unsigned long nth);
size_t livePrivateBlocks();

// A block of the private heap that frees itself.
class PrivateBuffer {
public:
    explicit PrivateBuffer(size_t bytes) : data_(allocatePrivate(bytes)) {}
    ~PrivateBuffer() { freePrivate(data_); }
    PrivateBuffer(const PrivateBuffer &) = delete;
    PrivateBuffer &operator=(const PrivateBuffer &) = delete;
    void *get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    void *data_;
};

} // namespace facetnorm

#endif
