/* Stand-ins for the compile driver's support calls (diagnostics, fatal exit,
 * pools, string hash table, string heap) that the lexer builds on, used
 * until the driver's own versions are in the tree. */
#ifndef RESCOMP_LEX_PENDING_SUPPORT_H
#define RESCOMP_LEX_PENDING_SUPPORT_H

#include <cstddef>
#include <cstdint>

#include "support/string_pool.h"

namespace rescomp {

void diag_error(const char *text);
void diag_errorSevere(const char *text);
void diag_warning(const char *text, int line);
void diag_clearErrorsSeen();
int diag_errorCount();
[[noreturn]] void compile_fatal(const char *message);

void *pool_alloc(size_t bytes);
void pool_freeAll();

struct FixedMemPool;
FixedMemPool *fixedmem_create(size_t elementSize, size_t perChunk);
void *fixedmem_alloc(FixedMemPool *pool);
int fixedmem_free(void *element);
void fixedmem_destroy(FixedMemPool *pool);

struct StrHashTable;
using HashNodeConstructor = void *(*)(const char *name, void *argument);
StrHashTable *hash_create(uint32_t count, HashNodeConstructor constructor, void *(*allocate)(size_t));
void *hash_lookup(StrHashTable *table, const char *name, int create, void *argument);
int hash_traverse(StrHashTable *table, int (*fn)(void *node, void *argument), void *argument);

MemctlPool *compile_stringPool();
void compile_releaseStringPool();
bool diag_errorsSeen();
// Runs fn; 1 when it ended through compile_fatal, else 0.
int compile_runProtected(void (*fn)(void *), void *argument);

} // namespace rescomp

#endif
