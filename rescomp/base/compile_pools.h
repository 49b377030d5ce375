/* The pools of one compile: seven fixed-size element pools, the bump pool
 * (support/memory_pools.h) and one string pool charged to the calling
 * application, all over the host allocator and all released at the
 * compile's clean-up. The lexer, preprocessor and parsers take their
 * records from the pools named here. */
#ifndef RESCOMP_BASE_COMPILE_POOLS_H
#define RESCOMP_BASE_COMPILE_POOLS_H

#include <cstddef>
#include <cstdint>

#include "support/memory_pools.h"
#include "support/string_pool.h"

namespace rescomp {

// Elements per chunk of each element pool.
enum : uint32_t {
    SYMBOL_NODES_PER_CHUNK = 100,
    DECLARATIONS_PER_CHUNK = 100,
    EXPRESSION_NODES_PER_CHUNK = 20,
    STRUCT_MEMBERS_PER_CHUNK = 50,
    TYPE_NODES_PER_CHUNK = 20,
    PARAMETER_LISTS_PER_CHUNK = 20
};

// Element sizes. Each layer replaces its number by sizeof of its own record
// when the record exists (lexer: SymbolNode; parser: the declaration
// record, ExprNode, the struct member, TypeNode and the parameter lists).
enum : uint32_t {
    SYMBOL_NODE_SIZE = 40,
    DECLARATION_SIZE = 36,
    EXPRESSION_NODE_SIZE = 40,
    STRUCT_MEMBER_SIZE = 20,
    TYPE_NODE_SIZE = 36,
    PARAMETER_LIST_SIZE = 12,
    PARAMETER_ENTRY_SIZE = 12
};

struct CompilePools {
    FixedMemPool *symbolNodes;
    FixedMemPool *declarations;
    FixedMemPool *expressionNodes;
    FixedMemPool *structMembers;
    FixedMemPool *typeNodes;
    FixedMemPool *parameterLists;
    FixedMemPool *parameterEntries;
    MemctlPool *strings; // charged to the calling application
};

extern CompilePools compilePools;

// Installs the host allocator for the fixed pools and creates the seven
// pools and the string pool; a failure is the fatal "Insufficient memory".
void compile_initPools();
// Releases the bump pool, the seven element pools and the string pool
// (each only when made); the pointers are null again.
void compile_releaseBumpPool();
void compile_releaseElementPools();
void compile_releaseStringPool();

} // namespace rescomp

#endif
