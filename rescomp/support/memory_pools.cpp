/* The bump pool, the fixed-size pools and the fatal allocation functions.
 * Chunks of the bump pool and the fatal allocations come from the module's
 * counted C-runtime heap; the fixed pools use the allocator installed for
 * them (the host's during a compile). */
#include "support/memory_pools.h"

#include <cstring>

#include "apx_cruntime.h"
#include "support/library_reports.h"
#include "support/runtime_heap.h"

namespace rescomp {

namespace {

const char kInsufficientMemory[] = "Insufficient memory";

// ---- Bump pool state ----
PoolChunkNode *bumpChunks = nullptr;
uint8_t *bumpChunkStart = nullptr;
uint8_t *bumpPosition = nullptr;

// ---- Fixed pool state ----
FixedMemAllocate poolAllocate = nullptr;
FixedMemRelease poolRelease = nullptr;
FixedMemPool *livePools = nullptr;

void *runtimeAllocateForPools(size_t bytes) { return runtimeAllocate(bytes); }
void runtimeFreeForPools(void *block) { runtimeFree(block); }

bool isLivePool(const FixedMemPool *pool) {
    for (const FixedMemPool *live = livePools; live; live = live->nextLive)
        if (live == pool) return live->magic == FIXEDMEM_MAGIC;
    return false;
}

uint32_t *slotWord(void *element) { return static_cast<uint32_t *>(element) - 1; }

// Records a block in the bump pool's chunk list; false (and the block
// freed) when the node cannot be had.
bool recordBumpChunk(void *chunk) {
    auto *node = static_cast<PoolChunkNode *>(runtimeAllocate(sizeof(PoolChunkNode)));
    if (!node) {
        runtimeFree(chunk);
        return false;
    }
    node->chunk = chunk;
    node->next = bumpChunks;
    bumpChunks = node;
    return true;
}

void *exhausted() {
    library_fatal(kInsufficientMemory);
    return nullptr;
}

} // namespace

void *pool_alloc(size_t n) {
    if (n >= POOL_CHUNK_USABLE + 1) {
        void *own = runtimeAllocateZeroed(n);
        if (!own || !recordBumpChunk(own)) return exhausted();
        return own;
    }
    if (!bumpChunkStart || bumpPosition + n >= bumpChunkStart + POOL_CHUNK_SIZE - 1) {
        auto *chunk = static_cast<uint8_t *>(runtimeAllocateZeroed(POOL_CHUNK_SIZE));
        if (!chunk || !recordBumpChunk(chunk)) return exhausted();
        bumpChunkStart = chunk;
        bumpPosition = chunk;
    }
    void *block = bumpPosition;
    bumpPosition += n;
    return block;
}

void pool_freeAll() {
    while (bumpChunks) {
        PoolChunkNode *next = bumpChunks->next;
        runtimeFree(bumpChunks->chunk);
        runtimeFree(bumpChunks);
        bumpChunks = next;
    }
    bumpChunkStart = nullptr;
    bumpPosition = nullptr;
}

void fixedmem_setAllocator(FixedMemAllocate allocate, FixedMemRelease release) {
    if (!allocate || !release) {
        allocate = runtimeAllocateForPools;
        release = runtimeFreeForPools;
    }
    poolAllocate = allocate;
    poolRelease = release;
}

FixedMemPool *fixedmem_create(uint32_t elementSize, uint32_t perChunk) {
    if (!poolAllocate) fixedmem_setAllocator(nullptr, nullptr);
    if (elementSize == 0 || perChunk == 0 || elementSize > 0x100000 || perChunk > 0x100000) return nullptr;
    auto *pool = static_cast<FixedMemPool *>(poolAllocate(sizeof(FixedMemPool)));
    if (!pool) return nullptr;
    pool->magic = FIXEDMEM_MAGIC;
    pool->freeList = nullptr;
    pool->elementSize = elementSize;
    pool->perChunk = perChunk;
    pool->chunks = nullptr;
    pool->release = poolRelease;
    pool->nextLive = livePools;
    livePools = pool;
    return pool;
}

int fixedmem_grow(FixedMemPool *pool) {
    size_t slotSize = static_cast<size_t>(pool->elementSize) + 4;
    auto *chunk = static_cast<uint8_t *>(poolAllocate(slotSize * pool->perChunk));
    if (!chunk) return -1;
    auto *node = static_cast<PoolChunkNode *>(poolAllocate(sizeof(PoolChunkNode)));
    if (!node) {
        pool->release(chunk);
        return -1;
    }
    node->chunk = chunk;
    node->next = pool->chunks;
    pool->chunks = node;
    // Thread the slots in address order in front of what is free already.
    void *after = pool->freeList;
    for (uint32_t i = pool->perChunk; i-- > 0;) {
        uint8_t *slot = chunk + i * slotSize;
        std::memcpy(slot, &after, sizeof after);
        after = slot;
    }
    pool->freeList = chunk;
    return 0;
}

void *fixedmem_allocRaw(FixedMemPool *pool) {
    if (!pool) return nullptr;
    if (!pool->freeList) fixedmem_grow(pool);
    if (!pool->freeList) return exhausted();
    auto *slot = static_cast<uint8_t *>(pool->freeList);
    std::memcpy(&pool->freeList, slot, sizeof pool->freeList);
    FixedMemPool *owner = pool;
    std::memcpy(slot, &owner, sizeof owner);
    return slot + 4;
}

void *fixedmem_alloc(FixedMemPool *pool) {
    void *element = fixedmem_allocRaw(pool);
    if (element) std::memset(element, 0, pool->elementSize);
    return element;
}

int fixedmem_free(void *element) {
    FixedMemPool *pool = nullptr;
    if (element) std::memcpy(&pool, slotWord(element), sizeof pool);
    if (!element || !isLivePool(pool)) {
        apxC_printf("%s", "Bad call to fixedmem_free.\n");
        return FIXEDMEM_BAD_FREE;
    }
    void *slot = slotWord(element);
    std::memcpy(slot, &pool->freeList, sizeof pool->freeList);
    pool->freeList = slot;
    return 0;
}

void fixedmem_destroy(FixedMemPool *pool) {
    if (!pool || !isLivePool(pool)) return;
    for (FixedMemPool **link = &livePools; *link; link = &(*link)->nextLive) {
        if (*link == pool) {
            *link = pool->nextLive;
            break;
        }
    }
    while (pool->chunks) {
        PoolChunkNode *next = pool->chunks->next;
        pool->release(pool->chunks->chunk);
        pool->release(pool->chunks);
        pool->chunks = next;
    }
    pool->magic = 0;
    pool->release(pool);
}

void *util_calloc(size_t size) {
    void *block = runtimeAllocateZeroed(size);
    return block ? block : exhausted();
}

void *util_malloc(size_t size) {
    void *block = runtimeAllocate(size);
    return block ? block : exhausted();
}

char *util_strdup(const char *text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    auto *copy = static_cast<char *>(util_calloc(length + 1));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

void *util_resizeArray(void *old, size_t oldCount, size_t newCount, size_t elementSize) {
    if (elementSize != 0 && newCount > static_cast<size_t>(-1) / elementSize) return exhausted();
    void *array = util_calloc(newCount * elementSize);
    if (!array) return nullptr;
    if (old) {
        size_t kept = oldCount < newCount ? oldCount : newCount;
        std::memcpy(array, old, kept * elementSize);
        runtimeFree(old);
    }
    return array;
}

} // namespace rescomp
