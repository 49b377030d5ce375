/* Creation and release of a compile's pools. */
#include "base/compile_pools.h"

#include "apx_allocator.h"
#include "apx_module.h"
#include "base/compile_exit.h"

namespace rescomp {

CompilePools compilePools;

namespace {

struct PoolShape {
    FixedMemPool *CompilePools::*pool;
    uint32_t elementSize;
    uint32_t perChunk;
};

// In the order the pools are made: symbol nodes, declarations, expression
// nodes, struct members, type nodes and the two parameter-list pools.
const PoolShape kElementPools[] = {
    {&CompilePools::symbolNodes, SYMBOL_NODE_SIZE, SYMBOL_NODES_PER_CHUNK},
    {&CompilePools::declarations, DECLARATION_SIZE, DECLARATIONS_PER_CHUNK},
    {&CompilePools::expressionNodes, EXPRESSION_NODE_SIZE, EXPRESSION_NODES_PER_CHUNK},
    {&CompilePools::structMembers, STRUCT_MEMBER_SIZE, STRUCT_MEMBERS_PER_CHUNK},
    {&CompilePools::typeNodes, TYPE_NODE_SIZE, TYPE_NODES_PER_CHUNK},
    {&CompilePools::parameterLists, PARAMETER_LIST_SIZE, PARAMETER_LISTS_PER_CHUNK},
    {&CompilePools::parameterEntries, PARAMETER_ENTRY_SIZE, PARAMETER_LISTS_PER_CHUNK},
};

} // namespace

void compile_initPools() {
    fixedmem_setAllocator(dlmSystem_apxMalloc, dlmSystem_apxFree);
    for (const PoolShape &shape : kElementPools) {
        compilePools.*shape.pool = fixedmem_create(shape.elementSize, shape.perChunk);
        if (!(compilePools.*shape.pool)) compile_fatal("Insufficient memory");
    }
    compilePools.strings = memctl_create(apxSystem_getCurrApxDesc());
    if (!compilePools.strings) compile_fatal("Insufficient memory");
}

void compile_releaseBumpPool() { pool_freeAll(); }

void compile_releaseElementPools() {
    for (const PoolShape &shape : kElementPools) {
        fixedmem_destroy(compilePools.*shape.pool);
        compilePools.*shape.pool = nullptr;
    }
}

void compile_releaseStringPool() {
    if (compilePools.strings) memctl_destroy(compilePools.strings);
    compilePools.strings = nullptr;
}

} // namespace rescomp
