/* The balanced tree: insertion with the rotations and balance codes of an
 * AVL tree, deletion along a located path (the equal node nearest the root,
 * or the node of one given item), lookups, in-order walks with an optional
 * position record, and release. Nodes and copies come from the module's
 * C-runtime heap. */
#include "support/avl_tree.h"

#include <cstring>

#include "apx_string.h"
#include "support/runtime_heap.h"

namespace rescomp {

namespace {

// ---- The compare functions of kinds 1 to 6 ----------------------------------

const char *firstWordText(const void *item) {
    // Copying the pointer out with memcpy puts no alignment demand on the item. A null text
    // pointer compares as the empty text, so it sorts before any nonempty one.
    const char *text;
    std::memcpy(&text, item, sizeof text);
    return text ? text : "";
}
uint32_t firstWord(const void *item) {
    uint32_t word;
    std::memcpy(&word, item, sizeof word);
    return word;
}

int compareTexts(const void *a, const void *b) {
    return std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b));
}
int compareTextsIgnoringCase(const void *a, const void *b) {
    return strcmpi(static_cast<const char *>(a), static_cast<const char *>(b));
}
int compareFirstWordTexts(const void *a, const void *b) {
    return std::strcmp(firstWordText(a), firstWordText(b));
}
int compareFirstWordTextsIgnoringCase(const void *a, const void *b) {
    return strcmpi(firstWordText(a), firstWordText(b));
}
// Compares instead of subtracting, because a difference such as INT32_MIN minus 1 would overflow.
// The bytes FF FF FF FF sort before 0 here, as -1, but last under compareUnsignedWords.
int compareSignedWords(const void *a, const void *b) {
    int32_t left = static_cast<int32_t>(firstWord(a)), right = static_cast<int32_t>(firstWord(b));
    return left < right ? -1 : left > right ? 1 : 0;
}
int compareUnsignedWords(const void *a, const void *b) {
    uint32_t left = firstWord(a), right = firstWord(b);
    return left < right ? -1 : left > right ? 1 : 0;
}

// Masking drops the duplicates bit, so kind 0x101 still gives compareTexts. The result is null for
// an unknown kind and for AVL_GIVEN without a function; avl_init reports both as AVL_NO_TREE.
AvlCompare compareOfKind(int32_t kind, AvlCompare given) {
    switch (kind & 0xFF) {
    case AVL_STRCMP:
        return compareTexts;
    case AVL_STRCMPI:
        return compareTextsIgnoringCase;
    case AVL_FIRST_WORD_TEXT:
        return compareFirstWordTexts;
    case AVL_FIRST_WORD_TEXTI:
        return compareFirstWordTextsIgnoringCase;
    case AVL_SIGNED_WORD:
        return compareSignedWords;
    case AVL_UNSIGNED_WORD:
        return compareUnsignedWords;
    case AVL_GIVEN:
        return given;
    default:
        return nullptr;
    }
}

// ---- Rotations --------------------------------------------------------------

void rotateLeft(AvlNode **link) {
    // The middle subtree, right->left, sorts between the two nodes and so changes parent without
    // disturbing the order. The balance codes are left alone: the caller must set them afterwards.
    // Both node and right must exist.
    AvlNode *node = *link, *right = node->right;
    node->right = right->left;
    right->left = node;
    *link = right;
}

void rotateRight(AvlNode **link) {
    AvlNode *node = *link, *left = node->left;
    node->left = left->right;
    left->right = node;
    *link = left;
}

// Left child right-high: the grandchild becomes the subtree's root.
void rotateLeftRight(AvlNode **link) {
    // The three nodes are remembered first, since the rotations change the links that lead to
    // them. Inserting 3, 1, 2 gives node 3, left 1, grandchild 2; afterwards 2 is on top with 1
    // and 3 below it.
    AvlNode *node = *link, *left = node->left, *grandchild = left->right;
    rotateLeft(&node->left);
    rotateRight(link);
    // The grandchild's old left subtree now hangs under left and its old right subtree under node.
    // If it was left-high, the part node received is the shorter one, so node becomes right-high.
    // Its own code is cleared last because both lines read it.
    node->balance = grandchild->balance == AVL_LEFT_HIGH ? AVL_RIGHT_HIGH : AVL_EVEN;
    left->balance = grandchild->balance == AVL_RIGHT_HIGH ? AVL_LEFT_HIGH : AVL_EVEN;
    grandchild->balance = AVL_EVEN;
}

// Mirror of rotateLeftRight: node receives the grandchild's old left subtree and right receives
// its old right subtree, so the codes are swapped accordingly.
void rotateRightLeft(AvlNode **link) {
    AvlNode *node = *link, *right = node->right, *grandchild = right->left;
    rotateRight(&node->right);
    rotateLeft(link);
    node->balance = grandchild->balance == AVL_RIGHT_HIGH ? AVL_LEFT_HIGH : AVL_EVEN;
    right->balance = grandchild->balance == AVL_LEFT_HIGH ? AVL_RIGHT_HIGH : AVL_EVEN;
    grandchild->balance = AVL_EVEN;
}

// ---- Insertion --------------------------------------------------------------

// The left side of *link grew; *grew tells whether the whole subtree did.
void leftGrew(AvlNode **link, bool *grew) {
    // Called with *grew true. A right-high node becomes even and its height stays, which ends the
    // rebalancing; an even node becomes one level taller, so *grew stays true for the parent. A
    // left-high node is rotated back to the height it had before the insertion.
    AvlNode *node = *link;
    if (node->balance == AVL_RIGHT_HIGH) {
        node->balance = AVL_EVEN;
        *grew = false;
    } else if (node->balance == AVL_EVEN) {
        node->balance = AVL_LEFT_HIGH;
    } else {
        AvlNode *left = node->left;
        if (left->balance == AVL_LEFT_HIGH) {
            rotateRight(link);
            // The local pointers still name the same nodes after the rotation, though *link now
            // leads to left.
            node->balance = left->balance = AVL_EVEN;
        } else {
            rotateLeftRight(link);
        }
        *grew = false;
    }
}

// Mirror of leftGrew. Inserting 1, 2, 3 makes node 1 right-high at the second step; at the third,
// node 2 becomes right-high and reports growth, so node 1 is rotated left and 2 becomes the root.
void rightGrew(AvlNode **link, bool *grew) {
    AvlNode *node = *link;
    if (node->balance == AVL_LEFT_HIGH) {
        node->balance = AVL_EVEN;
        *grew = false;
    } else if (node->balance == AVL_EVEN) {
        node->balance = AVL_RIGHT_HIGH;
    } else {
        AvlNode *right = node->right;
        if (right->balance == AVL_RIGHT_HIGH) {
            rotateLeft(link);
            node->balance = right->balance = AVL_EVEN;
        } else {
            rotateRightLeft(link);
        }
        *grew = false;
    }
}

// Descends to an empty link, hangs the fresh node there and rebalances on the way back up, child
// before parent. *grew has a meaning only together with AVL_INSERTED.
int insertBelow(AvlNode **link, AvlNode *fresh, const AvlTree *tree, bool *grew) {
    AvlNode *node = *link;
    if (!node) {
        *link = fresh;
        *grew = true;
        return AVL_INSERTED;
    }
    int order = tree->compare(fresh->item, node->item);
    // Returns before any link has changed, so the tree is untouched and the fresh node still
    // belongs to the caller.
    if (order == 0 && !tree->duplicates) return AVL_DUPLICATE;
    if (order > 0) {
        int result = insertBelow(&node->right, fresh, tree, grew);
        if (result == AVL_INSERTED && *grew) rightGrew(link, grew);
        return result;
    }
    int result = insertBelow(&node->left, fresh, tree, grew);
    if (result == AVL_INSERTED && *grew) leftGrew(link, grew);
    return result;
}

// ---- Deletion ---------------------------------------------------------------

// The way from the root to one node: 0 left, 1 right at each step.
struct Path {
    // The minimum node count of an AVL tree grows about 1.6 times per level, so 96 steps go deeper
    // than any balanced tree that fits in memory. The length checks in the locate functions guard
    // the array.
    uint8_t steps[96];
    int length = 0;
};

// The path lists the turns taken before the equal node, so a length of 0 with a true result means
// the root itself.
bool locateFirstEqual(const AvlTree *tree, const void *key, Path &path) {
    path.length = 0;
    for (AvlNode *node = avl_root(tree); node;) {
        int order = tree->compare(key, node->item);
        if (order == 0) return true;
        if (path.length == static_cast<int>(sizeof path.steps)) return false;
        path.steps[path.length++] = order < 0 ? 0 : 1;
        node = order < 0 ? node->left : node->right;
    }
    return false;
}

// Searches the subtree for the node of `item`, going both ways through
// equal nodes, which sit on either side of one another.
bool locateItemBelow(const AvlTree *tree, const AvlNode *node, const void *item, Path &path) {
    // Rotations can carry an equal node to the right although insertion sends equals left: after
    // inserting equal a, b, c, node b is the root with c on its left and a on its right. An order
    // of 0 with another pointer therefore has to try both sides.
    if (!node) return false;
    int order = tree->compare(item, node->item);
    if (order == 0 && node->item == item) return true;
    if (path.length == static_cast<int>(sizeof path.steps)) return false;
    int at = path.length++;
    if (order <= 0) {
        path.steps[at] = 0;
        if (locateItemBelow(tree, node->left, item, path)) return true;
        path.length = at + 1;
    }
    if (order >= 0) {
        path.steps[at] = 1;
        if (locateItemBelow(tree, node->right, item, path)) return true;
    }
    // Takes this node's step back, so that the caller's path ends where it did before the failed
    // search.
    path.length = at;
    return false;
}

// The left side of *link shrank; *shrunk tells whether the whole subtree did.
void leftShrunk(AvlNode **link, bool *shrunk) {
    // Called with *shrunk true. A left-high node becomes even and one level shorter, so the parent
    // must be adjusted too; an even node only starts to lean and keeps its height, which ends the
    // work.
    AvlNode *node = *link;
    if (node->balance == AVL_LEFT_HIGH) {
        node->balance = AVL_EVEN;
    } else if (node->balance == AVL_EVEN) {
        node->balance = AVL_RIGHT_HIGH;
        *shrunk = false;
    } else {
        AvlNode *right = node->right;
        // With an even sibling the rotation keeps the subtree's height. If the left side now has
        // height 0 and the right side 2 with two children of height 1, the height is 3 before and
        // after, so both nodes are left leaning and *shrunk is cleared. In the other two cases the
        // height drops by one and *shrunk stays true.
        if (right->balance == AVL_EVEN) {
            rotateLeft(link);
            node->balance = AVL_RIGHT_HIGH;
            right->balance = AVL_LEFT_HIGH;
            *shrunk = false;
        } else if (right->balance == AVL_RIGHT_HIGH) {
            rotateLeft(link);
            node->balance = right->balance = AVL_EVEN;
        } else {
            rotateRightLeft(link);
        }
    }
}

// Mirror of leftShrunk, with the same rule for when the shrinking stops.
void rightShrunk(AvlNode **link, bool *shrunk) {
    AvlNode *node = *link;
    if (node->balance == AVL_RIGHT_HIGH) {
        node->balance = AVL_EVEN;
    } else if (node->balance == AVL_EVEN) {
        node->balance = AVL_LEFT_HIGH;
        *shrunk = false;
    } else {
        AvlNode *left = node->left;
        if (left->balance == AVL_EVEN) {
            rotateRight(link);
            node->balance = AVL_LEFT_HIGH;
            left->balance = AVL_RIGHT_HIGH;
            *shrunk = false;
        } else if (left->balance == AVL_LEFT_HIGH) {
            rotateRight(link);
            node->balance = left->balance = AVL_EVEN;
        } else {
            rotateLeftRight(link);
        }
    }
}

// Unlinks the rightmost node of the subtree and hands it out.
AvlNode *removeRightmost(AvlNode **link, bool *shrunk) {
    // Needs a nonempty subtree. The rightmost node has no right child, so its left subtree can
    // take its place directly; the ancestors are rebalanced as the recursion returns. The caller
    // must free the node handed out.
    AvlNode *node = *link;
    if (node->right) {
        AvlNode *removed = removeRightmost(&node->right, shrunk);
        if (*shrunk) rightShrunk(link, shrunk);
        return removed;
    }
    *link = node->left;
    *shrunk = true;
    return node;
}

// Carries the item and its ownership out of the recursion, because the node that held them is
// freed or overwritten before removeAtPath decides what to do with the item.
struct RemovedItem {
    void *item;
    uint16_t ownedSize;
};

// Removes the node at the end of the path below *link.
RemovedItem removeAlong(AvlNode **link, const Path &path, int depth, bool *shrunk) {
    AvlNode *node = *link;
    if (depth < path.length) {
        bool goesLeft = path.steps[depth] == 0;
        RemovedItem removed = removeAlong(goesLeft ? &node->left : &node->right, path, depth + 1, shrunk);
        // The side the path went down is the side that lost height, so it picks the matching
        // adjustment.
        if (*shrunk) (goesLeft ? leftShrunk : rightShrunk)(link, shrunk);
        return removed;
    }
    RemovedItem removed{node->item, node->ownedSize};
    if (!node->left || !node->right) {
        *link = node->left ? node->left : node->right;
        *shrunk = true;
        runtimeFree(node);
        return removed;
    }
    // Two children: the in-order predecessor's item moves up, its node goes.
    AvlNode *predecessor = removeRightmost(&node->left, shrunk);
    // The size must move with the item, since it tells whether the tree owns the memory. The node
    // keeps its links and balance code, because its place in the tree does not change.
    node->item = predecessor->item;
    node->ownedSize = predecessor->ownedSize;
    runtimeFree(predecessor);
    // The predecessor's node came out of the left subtree, so it is the left side that may be
    // shorter.
    if (*shrunk) leftShrunk(link, shrunk);
    return removed;
}

// Works on a local root, because the removal or a rotation may replace it, and stores it back
// afterwards.
void *removeAtPath(AvlTree *tree, const Path &path) {
    AvlNode *root = avl_root(tree);
    bool shrunk = false;
    RemovedItem removed = removeAlong(&root, path, 0, &shrunk);
    tree->root = root;
    // An item the caller owns is handed back; a copy is freed and gives null. A null from the
    // delete functions therefore means either that nothing was found or that a copy was removed.
    if (removed.ownedSize == 0) return removed.item;
    runtimeFree(removed.item);
    return nullptr;
}

// ---- Walks and release ------------------------------------------------------

struct Walk {
    AvlVisit visit;
    void *argument;
    // When false, the visit receives a null position.
    bool counted;
    int32_t visits;
    const AvlTree *tree; // with key: only equal items are visited
    const void *key;
};

// Visits in order and stops at the first nonzero visit result, which becomes the result of the
// whole walk.
int walkBelow(AvlNode *node, int32_t depth, Walk &walk) {
    if (!node) return 0;
    // With a key, equal items lie only on the side of a node the key sorts to.
    int order = walk.key ? walk.tree->compare(walk.key, node->item) : 0;
    // The key sorts after this node, so the node and its left subtree are too small to match and
    // are skipped. The test for a negative order below leaves out the right side in the same way.
    if (order > 0) return walkBelow(node->right, depth + 1, walk);
    if (int result = walkBelow(node->left, depth + 1, walk)) return result;
    if (order < 0) return 0;
    AvlPosition position{node, depth, ++walk.visits};
    if (int result = walk.visit(node->item, walk.argument, walk.counted ? &position : nullptr)) return result;
    // The right link is read only after the visit has returned, so a visit must not insert into or
    // delete from the tree being walked.
    return walkBelow(node->right, depth + 1, walk);
}

// Recurses to the left and loops to the right. The release function sees the item before a copy is
// freed, and the right link is saved before the node goes.
void freeBelow(AvlNode *node, AvlRelease release, void *argument) {
    while (node) {
        freeBelow(node->left, release, argument);
        if (release) release(node->item, argument);
        if (node->ownedSize) runtimeFree(node->item);
        AvlNode *right = node->right;
        runtimeFree(node);
        node = right;
    }
}

} // namespace

int avl_init(AvlTree *tree, int32_t kind, AvlCompare compare) {
    if (!tree) return AVL_NO_TREE;
    // Nodes of an earlier use are not released here, so a filled tree must go through avl_free
    // first. After an unknown kind the header stays cleared, and the null compare function makes
    // insertions, lookups and deletions turn the tree down.
    std::memset(tree, 0, sizeof *tree);
    AvlCompare chosen = compareOfKind(kind, compare);
    if (!chosen) return AVL_NO_TREE;
    tree->compare = chosen;
    tree->duplicates = (kind & AVL_DUPLICATES) ? 1 : 0;
    return 0;
}

int avl_insertReturn(void **stored, AvlTree *tree, void *item, uint32_t size) {
    // With size 0 *stored receives the item whatever the result, even AVL_DUPLICATE. With a copy
    // it stays null unless the insertion succeeds.
    if (stored) *stored = size == 0 ? item : nullptr;
    // The size has to fit the node's 16-bit ownedSize: 65536 would be cut to 0 and mark the copy
    // as the caller's own pointer.
    if (!tree || !tree->compare || !item || size > 0xFFFF) return AVL_NO_TREE;
    void *held = item;
    if (size > 0) {
        held = runtimeAllocate(size);
        if (!held) return AVL_NO_MEMORY;
        std::memcpy(held, item, size);
    }
    // Allocated before the descent, so running out of memory cannot leave the tree half changed.
    auto *fresh = static_cast<AvlNode *>(runtimeAllocate(sizeof(AvlNode)));
    if (!fresh) {
        if (size > 0) runtimeFree(held);
        return AVL_NO_MEMORY;
    }
    *fresh = AvlNode{nullptr, nullptr, held, static_cast<uint16_t>(size), AVL_EVEN};
    AvlNode *root = avl_root(tree);
    bool grew = false;
    int result = insertBelow(&root, fresh, tree, &grew);
    tree->root = root;
    // The fresh node was not linked in, so it and the copy are released here; an item passed with
    // size 0 stays with the caller.
    if (result != AVL_INSERTED) {
        if (size > 0) runtimeFree(held);
        runtimeFree(fresh);
        return result;
    }
    if (stored) *stored = held;
    return AVL_INSERTED;
}

int avl_insert(AvlTree *tree, void *item, uint32_t size) {
    return avl_insertReturn(nullptr, tree, item, size);
}

void *avl_find(const AvlTree *tree, const void *key) {
    if (!tree || !tree->compare || !key) return nullptr;
    for (AvlNode *node = avl_root(tree); node;) {
        int order = tree->compare(key, node->item);
        if (order == 0) return node->item;
        node = order < 0 ? node->left : node->right;
    }
    return nullptr;
}

// The search follows the item's present order, so the item must still be readable, and one whose
// sorting contents changed since insertion may be missed. The path is only working space here.
bool avl_holds(const AvlTree *tree, const void *item) {
    if (!tree || !tree->compare || !item) return false;
    Path path;
    return locateItemBelow(tree, avl_root(tree), item, path);
}

int avl_findAll(const AvlTree *tree, const void *key, AvlVisit visit, void *argument) {
    if (!tree || !tree->compare || !key || !visit) return 0;
    AvlNode *node = avl_root(tree);
    // Stops at the topmost equal node. Its ancestors all differ from the key, so the equal items
    // lie within its subtree; with no match node is null and the walk returns 0.
    while (node) {
        int order = tree->compare(key, node->item);
        if (order == 0) break;
        node = order < 0 ? node->left : node->right;
    }
    Walk walk{visit, argument, false, 0, tree, key};
    return walkBelow(node, 1, walk);
}

int avl_traverse(const AvlTree *tree, int32_t flags, AvlVisit visit, void *argument) {
    if (!tree || !visit) return 0;
    // Bit 0 of flags asks for positions. The null key makes walkBelow treat the order as 0 at each
    // node, so nothing is skipped and no compare function is needed.
    Walk walk{visit, argument, (flags & 1) != 0, 0, tree, nullptr};
    return walkBelow(avl_root(tree), 1, walk);
}

void *avl_delete(AvlTree *tree, const void *key) {
    if (!tree || !tree->compare || !key) return nullptr;
    Path path;
    if (!locateFirstEqual(tree, key, path)) return nullptr;
    return removeAtPath(tree, path);
}

void *avl_deleteItem(AvlTree *tree, const void *item) {
    if (!tree || !tree->compare || !item) return nullptr;
    Path path;
    if (!locateItemBelow(tree, avl_root(tree), item, path)) return nullptr;
    return removeAtPath(tree, path);
}

// The release function also sees items the caller owns, which the tree does not free itself. The
// compare function and duplicates setting remain, so the tree can be filled again without
// avl_init.
void avl_free(AvlTree *tree, AvlRelease release, void *argument) {
    if (!tree) return;
    freeBelow(avl_root(tree), release, argument);
    tree->root = nullptr;
}

void avl_freeWrapper(AvlTree *tree, AvlRelease release, void *argument) { avl_free(tree, release, argument); }

void *avl_first(const AvlTree *tree) {
    AvlNode *node = tree ? avl_root(tree) : nullptr;
    if (!node) return nullptr;
    while (node->left) node = node->left;
    return node->item;
}

void *avl_last(const AvlTree *tree) {
    AvlNode *node = tree ? avl_root(tree) : nullptr;
    if (!node) return nullptr;
    while (node->right) node = node->right;
    return node->item;
}

} // namespace rescomp
