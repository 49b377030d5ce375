/* Stand-ins for the compile driver's support calls, until its own versions
 * are in the tree: plain counted errors, a fatal exit by exception, a bump
 * pool, fixed pools over the runtime heap and a chained hash table. */
#include "lex/pending_support.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "lex/preprocessor.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {
// Count of errors reported through diag_error since the last pool_freeAll. A fatal exit sets
// errorsSeen but adds nothing here, and errorsSeen outlives pool_freeAll until
// diag_clearErrorsSeen.
int errorCount = 0;
bool errorsSeen = false;
std::vector<void *> bumpBlocks;
MemctlPool *stringPool = nullptr;

// These must be the first fields of whatever record a constructor returns, since hash_lookup casts
// its result to this type.
struct HashNode {
    HashNode *chain;
    HashNode **backLink;
    char *name;
};
} // namespace

struct StrHashTable {
    uint32_t count;
    HashNodeConstructor constructor;
    HashNode *buckets[1];
};

struct FixedMemPool {
    size_t elementSize;
};

struct PendingFatal {};

void diag_error(const char *text) {
    // Tested before counting: 51 errors are reported, and the 52nd call ends the compile instead.
    if (errorCount > 50) compile_fatal("Exceeded limit for errors.");
    ++errorCount;
    errorsSeen = true;
    messageBufferAppend("%s(%d): %s\n", pp_currentFileName(), pp_currentLine(), text);
}
void diag_errorSevere(const char *text) { diag_error(text); }
void diag_warning(const char *text, int line) {
    messageBufferAppend("%s(%d) : warning: %s\n", pp_currentFileName(), line, text);
}
void diag_clearErrorsSeen() { errorsSeen = false; }
int diag_errorCount() { return errorCount; }
void compile_fatal(const char *message) {
    errorsSeen = true;
    messageBufferAppend("%s(%d): %s\n", pp_currentFileName(), pp_currentLine(), message);
    throw PendingFatal{};
}

void *pool_alloc(size_t bytes) {
    // Zeroed memory is part of the contract: hash_create sets no bucket itself and needs them
    // null.
    void *block = std::calloc(1, bytes ? bytes : 1);
    bumpBlocks.push_back(block);
    return block;
}
void pool_freeAll() {
    for (void *b : bumpBlocks) std::free(b);
    bumpBlocks.clear();
    errorCount = 0;
}

FixedMemPool *fixedmem_create(size_t elementSize, size_t) { return new FixedMemPool{elementSize}; }
// Each element is a zeroed heap block of its own, which is why fixedmem_free needs no pool.
void *fixedmem_alloc(FixedMemPool *pool) { return std::calloc(1, pool->elementSize); }
int fixedmem_free(void *element) {
    std::free(element);
    return 0;
}
void fixedmem_destroy(FixedMemPool *pool) { delete pool; }

StrHashTable *hash_create(uint32_t count, HashNodeConstructor constructor, void *(*allocate)(size_t)) {
    auto *t = static_cast<StrHashTable *>(allocate(sizeof(StrHashTable) + count * sizeof(HashNode *)));
    t->count = count;
    t->constructor = constructor;
    return t;
}
void *hash_lookup(StrHashTable *table, const char *name, int create, void *argument) {
    int32_t sum = 0;
    for (const char *p = name; *p; ++p) sum += static_cast<signed char>(*p);
    // The sum can be negative for bytes above 127, so it is made unsigned before the modulo. With
    // 1013 buckets, "ab" and "ba" both sum to 195 and share bucket 195.
    HashNode **slot = &table->buckets[static_cast<uint32_t>(sum) % table->count];
    for (HashNode *n = *slot; n; n = n->chain)
        if (std::strcmp(n->name, name) == 0) return n;
    if (!create) return nullptr;
    // The constructor must set the node's name, as only the links are filled in here; a null
    // result leaves the table unchanged.
    auto *n = static_cast<HashNode *>(table->constructor(name, argument));
    if (!n) return nullptr;
    n->chain = *slot;
    n->backLink = slot;
    // The old head is now reached through the new node's chain field, so its back-link must
    // follow.
    if (*slot) (*slot)->backLink = &n->chain;
    *slot = n;
    return n;
}
int hash_traverse(StrHashTable *table, int (*fn)(void *, void *), void *argument) {
    if (!fn) return 0;
    for (uint32_t i = 0; i < table->count; ++i)
        for (HashNode *n = table->buckets[i], *next; n; n = next) {
            // Read before the call, so that fn may free or unlink the node it is given.
            next = n->chain;
            if (int r = fn(n, argument)) return r;
        }
    return 0;
}

void compile_releaseStringPool() {
    memctl_destroy(stringPool);
    stringPool = nullptr;
}
bool diag_errorsSeen() { return errorsSeen; }
int compile_runProtected(void (*fn)(void *), void *argument) {
    try {
        fn(argument);
        return 0;
    } catch (const PendingFatal &) {
        // Only compile_fatal's exception is turned into a result; others pass through to the
        // caller.
        return 1;
    }
}

MemctlPool *compile_stringPool() {
    // Created on first use, and again on the first call after compile_releaseStringPool.
    if (!stringPool) stringPool = memctl_createForModule();
    return stringPool;
}

} // namespace rescomp
