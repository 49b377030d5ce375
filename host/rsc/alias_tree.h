/* The host's side of an alias table: the tree of aliases that a module's
 * 36-byte block stands for, found from the block only when the host
 * initialised it and has not freed it since. Shared by the alias-table
 * calls (alias_tables.cpp) and the alias-list writer (alias_lists.cpp);
 * private to the host library. */
#ifndef HOST_RSC_ALIAS_TREE_H
#define HOST_RSC_ALIAS_TREE_H

#include <cstdint>
#include <deque>
#include <string>

namespace hostrsc {

struct AliasItem {
    std::string text;
    uint32_t hash;
    int32_t resourceId;
    uint32_t aliasIndex;
};

// The aliases of one table, in the order they were added (a deque, so the
// texts apxResource_findAliasInfo hands out stay where they are while more
// aliases are added).
struct AliasTree {
    std::deque<AliasItem> items;
};

// The tree of a block the host initialised and has not freed, else null.
// The caller holds aliasTreeLock() while it uses the tree.
AliasTree *aliasTreeOf(void *block);

struct AliasTreeLock {
    AliasTreeLock();
    ~AliasTreeLock();
    AliasTreeLock(const AliasTreeLock &) = delete;
    AliasTreeLock &operator=(const AliasTreeLock &) = delete;
};

} // namespace hostrsc

#endif
