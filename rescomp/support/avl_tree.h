/* The balanced tree: an AVL tree of caller items ordered by a compare
 * function chosen at set-up, with or without equal items, holding copies
 * of the items or the caller's pointers. An equal item goes left, so among
 * equal items the one inserted last comes first; lookups and deletions
 * take the equal item nearest the root. The sourcer database keeps its
 * macro and resource trees and its indexes here; this knows nothing of
 * what the items are. The header is the one the database record embeds. */
#ifndef RESCOMP_SUPPORT_AVL_TREE_H
#define RESCOMP_SUPPORT_AVL_TREE_H

#include <cstdint>

#include "apx_sourcer.h"

namespace rescomp {

typedef SourcerTree AvlTree;
typedef int (*AvlCompare)(const void *, const void *);

// Balance codes.
enum AvlBalance : uint8_t { AVL_EVEN = 0, AVL_LEFT_HIGH = 1, AVL_RIGHT_HIGH = 2 };

struct AvlNode {
    AvlNode *left;
    AvlNode *right;
    void *item;
    uint16_t ownedSize; // nonzero: the tree made a copy of this many bytes
    uint8_t balance;
};

// Where a counted walk stands: the node, its depth (root 1), the visit number (from 1).
struct AvlPosition {
    AvlNode *node;
    int32_t depth;
    int32_t visit;
};

// Kinds: the low byte selects the compare function, bit 8 allows duplicates.
enum AvlKind : int32_t {
    AVL_STRCMP = 1,          // the items as texts
    AVL_STRCMPI = 2,         // the items as texts, the host's strcmpi
    AVL_FIRST_WORD_TEXT = 3, // texts the items' first words point to, bytes unsigned
    AVL_FIRST_WORD_TEXTI = 4,
    AVL_SIGNED_WORD = 5, // the items' first words as int32
    AVL_UNSIGNED_WORD = 6,
    AVL_GIVEN = 7, // the compare function passed to avl_init
    AVL_DUPLICATES = 0x100
};

// Insertion results.
enum AvlResult : int32_t { AVL_INSERTED = 0, AVL_NO_MEMORY = -1, AVL_DUPLICATE = -2, AVL_NO_TREE = 0x8000 };

typedef int (*AvlVisit)(void *item, void *argument, AvlPosition *position);
typedef void (*AvlRelease)(void *item, void *argument);

// Clears the header; 0, or AVL_NO_TREE for a null tree or an unknown kind.
int avl_init(AvlTree *tree, int32_t kind, AvlCompare compare);
int avl_insert(AvlTree *tree, void *item, uint32_t size);
int avl_insertReturn(void **stored, AvlTree *tree, void *item, uint32_t size);
void *avl_find(const AvlTree *tree, const void *key);
// True when the tree holds exactly this item pointer (an item equal to itself).
bool avl_holds(const AvlTree *tree, const void *item);
int avl_findAll(const AvlTree *tree, const void *key, AvlVisit visit, void *argument);
int avl_traverse(const AvlTree *tree, int32_t flags, AvlVisit visit, void *argument);
void *avl_delete(AvlTree *tree, const void *key);
// Removes the node holding exactly `item` (found by its own order); the
// result is as avl_delete's.
void *avl_deleteItem(AvlTree *tree, const void *item);
void avl_free(AvlTree *tree, AvlRelease release, void *argument);
void avl_freeWrapper(AvlTree *tree, AvlRelease release, void *argument);
void *avl_first(const AvlTree *tree);
void *avl_last(const AvlTree *tree);

inline AvlNode *avl_root(const AvlTree *tree) { return static_cast<AvlNode *>(tree->root); }

} // namespace rescomp

#endif
