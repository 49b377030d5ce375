/* The string pool: strings carved cheaply from 8192-byte blocks of the host
 * allocator charged to an owner application, released as a whole. Pieces
 * are carved in 8-byte units from a block's end downwards; freed pieces go
 * to lists by size and are never handed out again by memctl_alloc. The
 * sourcer database keeps its names, values and aliases here. */
#ifndef RESCOMP_SUPPORT_STRING_POOL_H
#define RESCOMP_SUPPORT_STRING_POOL_H

#include <cstddef>
#include <cstdint>

#include "apx_types.h"

namespace rescomp {

enum : uint32_t {
    MEMCTL_BLOCK_SIZE = 8192,
    MEMCTL_BLOCK_LINK = 8,  // a block's first bytes: the older block, then the newer one
    MEMCTL_NEWER_BLOCK = 4, // where the newer block's address sits in those bytes
    MEMCTL_UNIT = 8,
    MEMCTL_MAGIC = 0x4D454D51 // "QMEM"
};

// A freed piece's class: next class, first freed piece, size in units.
struct MemctlSizeClass {
    MemctlSizeClass *next;
    void *firstFree;
    uint32_t units;
};

// The pool's header (28 bytes, host heap).
struct MemctlPool {
    MemctlSizeClass *sizeClasses;
    uint8_t *blocks;   // most recently allocated block
    uint8_t *lowLimit; // first usable byte of the current block
    uint8_t *top;      // lowest address handed out in the current block; 0 before the first
    uint32_t blockSize;
    uint32_t magic;
    ApplicationDescriptor owner;
};
static_assert(sizeof(MemctlPool) == 28);

MemctlPool *memctl_create(ApplicationDescriptor owner);
MemctlPool *memctl_createForModule();
// Zero-filled memory of the size rounded up to units (0 bytes take one
// unit), or null after printing the pool's out-of-memory line. A request
// above a block less its link gets a block of its own, and the current
// block stays current.
void *memctl_alloc(MemctlPool *pool, size_t size);
// As memctl_alloc, taking a freed piece of the right class first.
void *memctl_allocReuse(MemctlPool *pool, size_t size);
// Puts the piece on its size class's list; nothing for a null piece or one
// outside the pool's blocks. The result carries no information.
int memctl_free(MemctlPool *pool, size_t size, void *piece);
// Bytes from the piece to the end of the pool's block that holds it (at
// least; a block of its own may be longer), or 0 when no block holds it.
size_t memctl_roomAt(const MemctlPool *pool, const void *piece);
// Releases blocks and class nodes, keeping an emptied header.
int memctl_freeBlocks(MemctlPool *pool);
int memctl_destroy(MemctlPool *pool);
int memctl_printStats(const MemctlPool *pool);

} // namespace rescomp

#endif
