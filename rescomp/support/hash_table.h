/* The string hash table: a chained hash table of named records whose
 * nodes the table never allocates. A constructor given at creation makes a
 * node from a name and an argument, so a node is any record that begins
 * with the three link fields of StrHashNode. The symbol table of the lexer
 * lives in one; the header generator and the extended-attribute lookup walk
 * it. The hash of a name is the 32-bit sum of its bytes taken as signed
 * 8-bit values, reduced as an unsigned number modulo the bucket count. */
#ifndef RESCOMP_SUPPORT_HASH_TABLE_H
#define RESCOMP_SUPPORT_HASH_TABLE_H

#include <cstddef>
#include <cstdint>

namespace rescomp {

// The first three words of every node.
struct StrHashNode {
    StrHashNode *next;      // next node of the bucket's chain
    StrHashNode **backLink; // the link that points at this node: the bucket slot or the previous node's next
    char *name;
};

typedef StrHashNode *(*StrHashConstructor)(const char *name, void *argument);
typedef void *(*StrHashAllocate)(size_t bytes);
typedef int (*StrHashVisit)(StrHashNode *node, void *argument);
typedef void (*StrHashRelease)(StrHashNode *node, void *argument);

// The table: one block of 4 x count + 8 bytes, the bucket heads after
// these two words.
struct StrHashTable {
    uint32_t count;
    StrHashConstructor constructor;
};
static_assert(sizeof(StrHashTable) == 8);

inline StrHashNode **hash_buckets(StrHashTable *table) { return reinterpret_cast<StrHashNode **>(table + 1); }

// The bucket of a name in a table of `count` buckets (count above 0).
uint32_t hash_bucketOf(const char *name, uint32_t count);
// A table with empty buckets, or null when the allocation fails (or for a
// count of 0 or one too large for a block).
StrHashTable *hash_create(uint32_t count, StrHashConstructor constructor, StrHashAllocate allocate);
// The node with this name (compared byte for byte). Without one and with
// create nonzero, the constructor's node is linked in at the head of the
// bucket's chain; a null from the constructor, or none with create 0: null.
StrHashNode *hash_lookup(StrHashTable *table, const char *name, int create, void *argument);
// As hash_lookup, hashing lower-cased bytes and comparing without regard
// to case.
StrHashNode *hash_lookupNoCase(StrHashTable *table, const char *name, int create, void *argument);
// Calls fn(node, argument) for every node, buckets in index order and each
// chain from its head, taking the next node before the call (fn may unlink
// the node it is given). The first nonzero result stops the walk and is
// returned; 0 after a full walk or for a null fn.
int hash_traverse(StrHashTable *table, StrHashVisit fn, void *argument);
// Unlinks the node (looked up by name when null; no creation) and repairs
// its successor's back-link; the node, or null when absent. Not released.
StrHashNode *hash_unlink(StrHashTable *table, const char *name, StrHashNode *node);
StrHashNode *hash_remove(StrHashTable *table, const char *name, StrHashNode *node);
// Unlinks every node, handing each to fn(node, argument) when fn is given.
void hash_clear(StrHashTable *table, StrHashRelease fn, void *argument);

} // namespace rescomp

#endif
