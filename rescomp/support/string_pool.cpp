/* The string pool: block carving, the freed-piece lists by size, release,
 * and the statistics line. Blocks, class nodes and the header come from the
 * host allocator charged to the pool's owner. */
#include "support/string_pool.h"

#include <cstring>

#include "apx_allocator.h"
#include "apx_cruntime.h"
#include "apx_module.h"

namespace rescomp {

namespace {

constexpr size_t kLargestRequest = 0x7FFF0000; // beyond this no block is asked for

uint8_t *olderBlock(const uint8_t *block) {
    uint8_t *older;
    std::memcpy(&older, block, sizeof older);
    return older;
}
void setOlderBlock(uint8_t *block, uint8_t *older) { std::memcpy(block, &older, sizeof older); }
void setNewerBlock(uint8_t *block, uint8_t *newer) {
    std::memcpy(block + MEMCTL_NEWER_BLOCK, &newer, sizeof newer);
}

void *outOfMemory() {
    apxC_printf("%s", "**** rtree: OUT OF MEMORY ****\n");
    return nullptr;
}

uint8_t *newBlock(MemctlPool *pool, size_t bytes) {
    auto *block = static_cast<uint8_t *>(dlmSystem_apxMallocWithDescr(bytes, pool->owner));
    if (block) std::memset(block, 0, MEMCTL_BLOCK_LINK);
    return block;
}

// A block of its own for a request larger than a block's usable bytes,
// linked behind the current block so that the current block stays current.
void *allocateLarge(MemctlPool *pool, size_t units) {
    uint8_t *block = newBlock(pool, MEMCTL_BLOCK_LINK + units * MEMCTL_UNIT);
    if (!block) return outOfMemory();
    uint8_t *head = pool->blocks;
    if (pool->top && head) {
        uint8_t *older = olderBlock(head);
        setOlderBlock(block, older);
        if (older) setNewerBlock(older, block);
        setNewerBlock(block, head);
        setOlderBlock(head, block);
    } else {
        setOlderBlock(block, head);
        if (head) setNewerBlock(head, block);
        pool->blocks = block;
    }
    uint8_t *piece = block + MEMCTL_BLOCK_LINK;
    std::memset(piece, 0, units * MEMCTL_UNIT);
    return piece;
}

MemctlSizeClass *sizeClassOf(const MemctlPool *pool, uint32_t units) {
    for (MemctlSizeClass *node = pool->sizeClasses; node; node = node->next)
        if (node->units == units) return node;
    return nullptr;
}

size_t unitsFor(size_t size) { return size == 0 ? 1 : (size + MEMCTL_UNIT - 1) / MEMCTL_UNIT; }

size_t blockCount(const MemctlPool *pool) {
    size_t count = 0;
    for (const uint8_t *block = pool->blocks; block; block = olderBlock(block)) ++count;
    return count;
}

} // namespace

MemctlPool *memctl_create(ApplicationDescriptor owner) {
    auto *pool = static_cast<MemctlPool *>(dlmSystem_apxMallocWithDescr(sizeof(MemctlPool), owner));
    if (!pool) return nullptr;
    *pool = MemctlPool{nullptr, nullptr, nullptr, nullptr, MEMCTL_BLOCK_SIZE, MEMCTL_MAGIC, owner};
    return pool;
}

MemctlPool *memctl_createForModule() { return memctl_create(apxSystem_getCurrApxDesc()); }

void *memctl_alloc(MemctlPool *pool, size_t size) {
    if (!pool) return nullptr;
    if (size > kLargestRequest) return outOfMemory();
    size_t units = unitsFor(size);
    size_t bytes = units * MEMCTL_UNIT;
    if (bytes > MEMCTL_BLOCK_SIZE - MEMCTL_BLOCK_LINK) return allocateLarge(pool, units);
    if (!pool->top || static_cast<size_t>(pool->top - pool->lowLimit) < bytes) {
        uint8_t *block = newBlock(pool, MEMCTL_BLOCK_SIZE);
        if (!block) return outOfMemory();
        setOlderBlock(block, pool->blocks);
        if (pool->blocks) setNewerBlock(pool->blocks, block);
        pool->blocks = block;
        pool->lowLimit = block + MEMCTL_BLOCK_LINK;
        pool->top = block + MEMCTL_BLOCK_SIZE;
    }
    pool->top -= bytes;
    std::memset(pool->top, 0, bytes);
    return pool->top;
}

void *memctl_allocReuse(MemctlPool *pool, size_t size) {
    if (!pool) return nullptr;
    MemctlSizeClass *sizeClass = size <= kLargestRequest ? sizeClassOf(pool, unitsFor(size)) : nullptr;
    if (!sizeClass || !sizeClass->firstFree) return memctl_alloc(pool, size);
    void *piece = sizeClass->firstFree;
    std::memcpy(&sizeClass->firstFree, piece, sizeof(void *));
    std::memset(piece, 0, sizeClass->units * MEMCTL_UNIT);
    return piece;
}

size_t memctl_roomAt(const MemctlPool *pool, const void *piece) {
    if (!pool || !piece) return 0;
    auto address = reinterpret_cast<uintptr_t>(piece);
    for (const uint8_t *block = pool->blocks; block; block = olderBlock(block)) {
        auto start = reinterpret_cast<uintptr_t>(block);
        // Every block holds at least a whole block's bytes; pieces start on units.
        if (address >= start + MEMCTL_BLOCK_LINK && address + sizeof(void *) <= start + MEMCTL_BLOCK_SIZE &&
            (address - start) % MEMCTL_UNIT == 0)
            return start + MEMCTL_BLOCK_SIZE - address;
    }
    return 0;
}

int memctl_free(MemctlPool *pool, size_t size, void *piece) {
    if (!pool || !piece || size > kLargestRequest || memctl_roomAt(pool, piece) == 0) return 0;
    auto units = static_cast<uint32_t>(unitsFor(size));
    MemctlSizeClass *sizeClass = sizeClassOf(pool, units);
    if (!sizeClass) {
        sizeClass = static_cast<MemctlSizeClass *>(dlmSystem_apxMalloc(sizeof(MemctlSizeClass)));
        if (!sizeClass) return 0;
        *sizeClass = MemctlSizeClass{pool->sizeClasses, nullptr, units};
        pool->sizeClasses = sizeClass;
    }
    if (sizeClass->firstFree == piece) return 0; // already the list's first
    std::memcpy(piece, &sizeClass->firstFree, sizeof(void *));
    sizeClass->firstFree = piece;
    return 0;
}

int memctl_freeBlocks(MemctlPool *pool) {
    if (!pool) return 0;
    for (uint8_t *block = pool->blocks; block;) {
        uint8_t *older = olderBlock(block);
        dlmSystem_apxFree(block);
        block = older;
    }
    for (MemctlSizeClass *node = pool->sizeClasses; node;) {
        MemctlSizeClass *next = node->next;
        dlmSystem_apxFree(node);
        node = next;
    }
    pool->sizeClasses = nullptr;
    pool->blocks = pool->lowLimit = pool->top = nullptr;
    return 0;
}

int memctl_destroy(MemctlPool *pool) {
    if (!pool) return 0;
    memctl_freeBlocks(pool);
    dlmSystem_apxFree(pool);
    return 0;
}

int memctl_printStats(const MemctlPool *pool) {
    if (!pool) return 0;
    size_t blocks = blockCount(pool);
    // A piece freed twice can close a list on itself: count no more pieces
    // than the blocks can hold.
    size_t limit = blocks * (MEMCTL_BLOCK_SIZE / MEMCTL_UNIT);
    size_t pieces = 0, bytes = 0;
    for (const MemctlSizeClass *node = pool->sizeClasses; node; node = node->next) {
        for (void *piece = node->firstFree; piece && pieces < limit;) {
            ++pieces;
            bytes += node->units * MEMCTL_UNIT;
            std::memcpy(&piece, piece, sizeof piece);
        }
    }
    apxC_printf("%d blocks allocated to memctl, %d freed records, %d bytes\n", static_cast<int>(blocks),
                static_cast<int>(pieces), static_cast<int>(bytes));
    return 0;
}

} // namespace rescomp
