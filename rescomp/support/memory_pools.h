/* The compiler's memory pools: one bump pool for records that live until
 * the end of a compile (10000-byte zero-filled chunks of the C-runtime
 * heap, at most 9998 bytes handed out from each), and fixed-size pools for
 * records of one size that are released and reused during a compile (the
 * slot freed last is handed out first). Every pool is released as a whole
 * at the end of a compile. Also the four allocation functions of the
 * library that fail fatally. The lexer, preprocessor and parsers take their
 * records from here; this knows nothing of what the records are.
 *
 * Inside a compile, exhaustion in pool_alloc, fixedmem_alloc and
 * fixedmem_allocRaw ends the compile with "Insufficient memory" (their
 * callers do not test for null); outside a compile they return null. */
#ifndef RESCOMP_SUPPORT_MEMORY_POOLS_H
#define RESCOMP_SUPPORT_MEMORY_POOLS_H

#include <cstddef>
#include <cstdint>

namespace rescomp {

enum : uint32_t {
    POOL_CHUNK_SIZE = 10000,
    POOL_CHUNK_USABLE = 9998, // the end mark lies at chunk + 9999 and is never reached
    FIXEDMEM_MAGIC = 0xFEDC4321,
    FIXEDMEM_BAD_FREE = 0x8000
};

// A node of a chunk list: the chunk and the next node.
struct PoolChunkNode {
    void *chunk;
    PoolChunkNode *next;
};

typedef void *(*FixedMemAllocate)(size_t bytes);
typedef void (*FixedMemRelease)(void *block);

// A fixed-size pool's header. A slot is one 32-bit word and the element:
// while free the word links to the next free slot, while in use it holds
// the pool's address.
struct FixedMemPool {
    uint32_t magic;
    void *freeList;
    uint32_t elementSize;
    uint32_t perChunk;
    PoolChunkNode *chunks;
    FixedMemRelease release; // the release function of the allocator the pool was made with
    FixedMemPool *nextLive;  // the module's live pools, for checking fixedmem_free's argument
};

// ---- Bump pool ----------------------------------------------------------------
// n zero-filled bytes. A request of 9999 bytes or more gets a chunk of its
// own and the current chunk stays current. Null when the heap is exhausted
// (then nothing changes), after a fatal end of the compile inside one.
void *pool_alloc(size_t n);
// Releases every chunk and list node; the pool is empty and fresh again.
void pool_freeAll();

// ---- Fixed-size pools ---------------------------------------------------------
// The allocation functions of headers, chunks and list nodes of the pools
// made from now on; null, null installs the C-runtime heap. fixedmem_create
// installs the C-runtime heap when none is set yet.
void fixedmem_setAllocator(FixedMemAllocate allocate, FixedMemRelease release);
// A pool without a chunk yet, or null (also for a size or count of 0 or too
// large a chunk).
FixedMemPool *fixedmem_create(uint32_t elementSize, uint32_t perChunk);
// Adds a chunk whose slots are threaded into the free list in address
// order; 0, or -1 when the chunk or its node cannot be had (nothing changes).
int fixedmem_grow(FixedMemPool *pool);
void *fixedmem_alloc(FixedMemPool *pool);    // zero-filled
void *fixedmem_allocRaw(FixedMemPool *pool); // as it was left
// Returns the element's slot to its pool: 0; FIXEDMEM_BAD_FREE (and the
// host's printf "Bad call to fixedmem_free.\n") when the word before the
// element is not a live pool's address. Null is refused the same way.
int fixedmem_free(void *element);
// Releases every chunk, node and the header; null is ignored.
void fixedmem_destroy(FixedMemPool *pool);

// ---- Fatal allocation functions (C-runtime heap) ---------------------------
// Failure ends the compile with "Insufficient memory"; outside a compile
// they return null.
void *util_calloc(size_t size);
void *util_malloc(size_t size);
char *util_strdup(const char *text);
// A zero-filled array of newCount elements with the first oldCount copied
// from old (which may be null), which is then freed.
void *util_resizeArray(void *old, size_t oldCount, size_t newCount, size_t elementSize);

} // namespace rescomp

#endif
