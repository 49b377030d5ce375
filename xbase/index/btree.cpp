// A B+tree of (key, record number) entries over file nodes (see btree.h).
#include "btree.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "index_file.h"

namespace xbase::index {

// No node is read at construction. The root is just an address until load brings it into the cache
// or initEmptyRoot puts an empty leaf there.
BTree::BTree(NodeSpace &space, const NodeCodec &codec, KeyOrder order, int keyLength, uint32_t root)
    : space_(space), codec_(codec), compare_(order), keyLength_(keyLength), root_(root) {}

// The root keeps its address and its cached contents are replaced by an empty leaf without reading
// the old node, so this also works when that node is unreadable, as clear needs. leafDepth_
// returns to -1 because the depth learned from an earlier tree no longer holds.
void BTree::initEmptyRoot() {
    unflushed_ = true;
    Node node;
    node.leaf = true;
    node.keyLength = keyLength_;
    cache_[root_] = std::move(node);
    markDirty(root_, cache_[root_]);
    leafDepth_ = -1;
    ++version_;
}

// ---------------------------------------------------------------------------
// Node cache

int BTree::load(uint32_t address, Node **node) {
    // Cache hits count as visits too, here and in at, so the counter measures nodes touched and
    // not file reads.
    ++nodeVisits_;
    auto it = cache_.find(address);
    if (it != cache_.end()) {
        *node = &it->second;
        return 0;
    }
    std::vector<uint8_t> bytes(codec_.nodeBytes());
    int status = space_.readNode(address, bytes);
    if (status != 0) return status;
    // Decoding goes to a local node first, so a read or decode failure leaves nothing half-filled
    // in the cache and a later call tries the file again.
    Node decoded;
    status = codec_.decode(bytes, decoded);
    if (status != 0) return status;
    decoded.dirty = false;
    // The pointer handed out refers to the cache entry itself. It holds until that entry is erased
    // by discardNode, trimCache or dropCache, so callers must not keep it across those.
    auto placed = cache_.emplace(address, std::move(decoded)).first;
    *node = &placed->second;
    return 0;
}

// Allocates an address and caches an empty node for it, without writing to the file. Listing the
// address in fresh_ is what lets flush write the node ahead of older ones and lets a newOnly flush
// pick it out.
int BTree::newNode(bool leaf, uint32_t *address, Node **node) {
    int status = space_.allocateNode(address);
    if (status != 0) return status;
    Node fresh;
    fresh.leaf = leaf;
    fresh.keyLength = keyLength_;
    fresh_.insert(*address);
    auto &slot = cache_[*address];
    slot = std::move(fresh);
    markDirty(*address, slot);
    *node = &slot;
    return 0;
}

// A path step remembers the node pointer along with the cache epoch in which it was taken. If the
// epoch still matches, the pointer is used directly; otherwise the node may have been erased, so
// it is looked up again by address and the step is refreshed. This is why code that erases cached
// nodes must raise cacheEpoch_.
int BTree::at(const TreeStep &step, Node **node) {
    if (step.cached != nullptr && step.epoch == cacheEpoch_) {
        ++nodeVisits_;
        *node = step.cached;
        return 0;
    }
    int status = load(step.node, node);
    if (status == 0) {
        step.cached = *node;
        step.epoch = cacheEpoch_;
    }
    return status;
}

void BTree::markDirty(uint32_t address, Node &node) {
    // The flag keeps a node from being listed again on each change. The list holds addresses, and
    // flush encodes whatever the node contains by then, so callers may mark before or after they
    // modify it.
    if (node.dirty) return;
    node.dirty = true;
    dirtyNodes_.push_back(address);
}

// After this call pointers to the node dangle, so callers must first copy out what they still
// need, such as its sibling links or entries. Other cached nodes stay where they are, but the new
// epoch makes path steps look their nodes up again. The address may remain in dirtyNodes_, which
// flush tolerates.
void BTree::discardNode(uint32_t address) {
    cache_.erase(address);
    fresh_.erase(address);
    ++cacheEpoch_;
    space_.freeNode(address);
}

// Writes dirty nodes in a fixed order: fresh ones, then older interior nodes from the root
// downwards, then older leaves. New nodes are therefore tried before the older nodes that point to
// them. With newOnly, just the fresh ones are written and the rest stay listed for a later full
// flush. An error does not stop the loop; nodes that could not be written remain dirty.
int BTree::flush(bool newOnly) {
    if (!unflushed_) return 0; // nothing changed since the last full flush
    // The dirty list may name a node twice (freed and made again) or one
    // since dropped from the cache.
    std::sort(dirtyNodes_.begin(), dirtyNodes_.end());
    dirtyNodes_.erase(std::unique(dirtyNodes_.begin(), dirtyNodes_.end()), dirtyNodes_.end());
    std::vector<std::pair<size_t, uint32_t>> order; // (rank, address)
    std::vector<uint32_t> stillDirty;
    for (uint32_t address : dirtyNodes_) {
        auto it = cache_.find(address);
        if (it == cache_.end() || !it->second.dirty) continue;
        const Node &node = it->second;
        // Recorded before the newOnly test, so that a node skipped in this run is still on the
        // list for the next one.
        stillDirty.push_back(address);
        bool fresh = fresh_.count(address) != 0;
        if (newOnly && !fresh) continue;
        // Fresh nodes get rank 0, the root 1 and its interior children 2. An interior node that
        // depthOf cannot place gets kMaxTreeDepth + 2, which still sorts ahead of the leaves at
        // kMaxTreeDepth + 3.
        size_t rank = fresh ? 0 : node.leaf ? kMaxTreeDepth + 3 : 1 + depthOf(address, node);
        order.emplace_back(rank, address);
    }
    dirtyNodes_ = std::move(stillDirty);
    // Pairs compare by rank first and then by address, so nodes of equal rank are written in
    // ascending address order.
    std::sort(order.begin(), order.end());
    if (writeBuffer_.size() != codec_.nodeBytes()) writeBuffer_.assign(codec_.nodeBytes(), 0);
    std::vector<uint8_t> &bytes = writeBuffer_;
    int result = 0;
    for (const auto &[rank, address] : order) {
        Node &node = cache_[address];
        // Measured afresh as it is encoded: never write an overfull node.
        if ((!node.leaf && node.count() == 0) || !codec_.encodeIfFits(node, address == root_, bytes)) {
            result = kIndexErrCorrupt;
            continue;
        }
        int status = space_.writeNode(address, bytes);
        if (status != 0) {
            if (result == 0) result = status;
            continue;
        }
        node.dirty = false;
    }
    // Success means that the fresh nodes have been written, in a newOnly run as well, so they
    // count as ordinary nodes from now on. After an error the set is kept, and those still dirty
    // go first again next time.
    if (result == 0) fresh_.clear();
    if (result == 0 && !newOnly) unflushed_ = false;
    // Nodes written above have lost their dirty flag and leave the list; what remains is what
    // failed or was skipped.
    std::erase_if(dirtyNodes_, [&](uint32_t address) {
        auto it = cache_.find(address);
        return it == cache_.end() || !it->second.dirty;
    });
    return result;
}

// Depth below the root of a cached interior node, found by descending
// through cached nodes towards its largest entry; kMaxTreeDepth + 1 when
// that does not reach it (equal keys across nodes, nodes not cached).
size_t BTree::depthOf(uint32_t address, const Node &node) const {
    if (address == root_) return 0;
    // An empty node has no largest entry to search for, so it gets the same answer as a node that
    // the descent misses.
    if (node.count() == 0) return kMaxTreeDepth + 1;
    const size_t last = node.count() - 1;
    TreeTarget target{node.key(last), node.recnos[last], codec_.separatorsHaveRecno()};
    uint32_t at = root_;
    for (size_t depth = 1; depth <= kMaxTreeDepth; ++depth) {
        auto it = cache_.find(at);
        if (it == cache_.end() || it->second.leaf || it->second.children.empty()) break;
        const Node &above = it->second;
        size_t i = std::min(childFor(above, target, false), above.children.size() - 1);
        if (above.children[i] == address) return depth;
        at = above.children[i];
    }
    return kMaxTreeDepth + 1;
}

// Called at the start of find and edge, before they take node pointers, because it may erase nodes
// that such pointers refer to. A failed flush returns before anything is erased, so nodes it could
// not write stay cached.
int BTree::trimCache() {
    if (cache_.size() <= kMaxCachedNodes) return 0;
    int status = flush();
    if (status != 0) return status;
    // Leaves are most of the nodes; interior nodes stay for the descents.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second.leaf ? cache_.erase(it) : std::next(it);
    // If the interior nodes by themselves take more than half the limit, dropping leaves would
    // soon have to be repeated, so the whole cache goes.
    if (cache_.size() > kMaxCachedNodes / 2) cache_.clear();
    // Paths held by callers survive this: their steps see a different epoch and reload their nodes
    // by address.
    ++cacheEpoch_;
    return 0;
}

// Forgets cached nodes, including unwritten changes, and continues from the given root. The leaf
// depth is learned again because the new root may head a tree of another height.
void BTree::dropCache(uint32_t root) {
    cache_.clear();
    fresh_.clear();
    dirtyNodes_.clear();
    unflushed_ = false; // what was not written is dropped with the cache
    rootChanged_ = false;
    ++cacheEpoch_;
    root_ = root;
    leafDepth_ = -1;
    ++version_;
}

// ---------------------------------------------------------------------------
// Comparisons and descents

int BTree::compareEntry(std::span<const uint8_t> key, uint32_t recno, const TreeTarget &target) const {
    int c;
    if (target.key.size() < static_cast<size_t>(keyLength_)) {
        c = target.key.empty() ? 0 : std::memcmp(key.data(), target.key.data(), target.key.size());
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        c = compare_(key, target.key.first(static_cast<size_t>(keyLength_)));
    }
    if (c != 0 || !target.withRecno) return c;
    return recno < target.recno ? -1 : (recno > target.recno ? 1 : 0);
}

// A separator is an upper bound for its child's entries, so the binary search looks for the first
// one not before the target. With separators 10, 20, 30, target 20 gives child 1, or child 2 with
// upper set, which asks for entries greater than the target. The node must have at least one
// entry, since the final clamp uses count() - 1.
size_t BTree::childFor(const Node &node, const TreeTarget &target, bool upper) const {
    // First child whose subtree may hold the answer.
    size_t lo = 0, hi = node.count();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        bool before;
        // An open last separator stands for no limit. Its stored key must not be compared, so the
        // last child counts as reaching beyond any target.
        if (mid + 1 == node.count() && node.lastOpen) {
            before = false;
        } else {
            TreeTarget keyOnly{target.key, 0, false};
            int c = compareEntry(node.key(mid), 0, keyOnly);
            if (c == 0 && target.withRecno) {
                if (!codec_.separatorsHaveRecno()) {
                    before = false; // equal keys: the subtree may hold any record number
                } else {
                    uint32_t r = node.recnos[mid];
                    // For a separator (20, 7) and target (20, 7), the plain search stays in this
                    // child, where that entry may be, while upper moves to the next child, as
                    // nothing here can be greater.
                    before = upper ? r <= target.recno : r < target.recno;
                }
            } else {
                before = upper ? c <= 0 : c < 0;
            }
        }
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A target beyond all separators goes to the last child, which is how an insertion of a new
    // largest key arrives at the last leaf.
    return lo < node.count() ? lo : node.count() - 1;
}

// Returns the first entry not less than the target, or with upper the first one greater. For keys
// 10, 20, 20, 30 and target 20 without a record number, that is 1 or 3. The result may equal
// count(), meaning past this leaf, and callers must handle that.
size_t BTree::leafPosition(const Node &node, const TreeTarget &target, bool upper) const {
    size_t lo = 0, hi = node.count();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = compareEntry(node.key(mid), node.recnos[mid], target);
        bool before = upper ? c <= 0 : c < 0;
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Leaves must all lie at one depth. The first leaf reached fixes leafDepth_; with a value of 2, a
// leaf at depth 1 or an interior node at depth 2 is then reported as corrupt. Together with the
// depth limit this stops a descent through nodes that point back at each other. Code that changes
// the tree's height must reset leafDepth_ to -1.
int BTree::checkLeafDepth(size_t depth, bool leaf) {
    if (depth >= kMaxTreeDepth) return kIndexErrCorrupt;
    int d = static_cast<int>(depth);
    if (leaf) {
        if (leafDepth_ < 0) leafDepth_ = d;
        return leafDepth_ == d ? 0 : kIndexErrCorrupt;
    }
    return (leafDepth_ >= 0 && d >= leafDepth_) ? kIndexErrCorrupt : 0;
}

// For formats that do not store an interior node's last separator, the bound is taken from the
// parent's entry for that node, or left open if the parent's own is open. It is repeated on every
// descent because the parent's separators can change while the child is cached. The child is not
// marked dirty, as the value is derived.
void BTree::inheritBound(const Node &parent, size_t index, Node &child) const {
    if (codec_.storesLastSeparator() || child.leaf || child.count() == 0) return;
    const bool parentOpen = parent.lastOpen && index + 1 == parent.count();
    child.lastOpen = parentOpen;
    if (!parentOpen) {
        child.setKey(child.count() - 1, parent.key(index));
        child.recnos[child.count() - 1] = parent.recnos[index];
    }
}

// Follows the entry selected by the last step and appends the child, positioned on its first or
// last entry. The path is extended only after the checks have passed, so a failure leaves it as it
// was.
int BTree::descend(TreePath &path, bool rightmost, Node **child) {
    Node *parent;
    int status = at(path.back(), &parent);
    if (status != 0) return status;
    const size_t index = path.back().index;
    if (parent->leaf || index >= parent->count()) return kIndexErrCorrupt;
    if (path.size() >= kMaxTreeDepth) return kIndexErrCorrupt;
    const uint32_t address = parent->children[index];
    status = load(address, child);
    if (status != 0) return status;
    // With the root at depth 0, the number of steps already in the path equals the child's depth.
    status = checkLeafDepth(path.size(), (*child)->leaf);
    if (status != 0) return status;
    if (!(*child)->leaf && (*child)->count() == 0) return kIndexErrCorrupt;
    inheritBound(*parent, index, **child);
    size_t count = (*child)->count();
    path.push_back({address, (rightmost && count > 0) ? count - 1 : 0, *child, cacheEpoch_});
    return 0;
}

// Builds a path from the start node to a leaf. With a target the comparisons choose the child at
// each level; without one the walk follows the left or right edge. In the leaf, the last index may
// equal count() for a target past its entries, and find resolves that.
int BTree::walkDown(uint32_t start, TreePath &path, const TreeTarget *target, bool upper, bool rightmost) {
    path.clear();
    Node *node;
    int status = load(start, &node);
    if (status != 0) return status;
    status = checkLeafDepth(0, node->leaf);
    if (status != 0) return status;
    if (!node->leaf && node->count() == 0) return kIndexErrCorrupt;
    path.push_back({start, 0, node, cacheEpoch_});
    for (;;) {
        const size_t count = node->count();
        if (node->leaf) {
            if (target != nullptr)
                path.back().index = leafPosition(*node, *target, upper);
            else
                path.back().index = (rightmost && count > 0) ? count - 1 : 0;
            return 0;
        }
        path.back().index = target != nullptr ? childFor(*node, *target, upper) : (rightmost ? count - 1 : 0);
        // childFor stops at the first child whose separator equals the key, because these
        // separators say nothing about record numbers. The choice is narrowed before descending.
        if (target != nullptr && target->withRecno && !codec_.separatorsHaveRecno()) {
            status = childAmongEqualKeys(path, *target, upper);
            if (status != 0) return status;
        }
        status = descend(path, rightmost, &node);
        if (status != 0) return status;
    }
}

// Works on a copy of the path, so the caller's position is untouched, and follows the right edge
// below the chosen child. If the leaf at that edge is empty, found stays false and no key is
// returned.
int BTree::subtreeMax(const TreePath &path, size_t index, std::vector<uint8_t> &key, uint32_t &recno,
                      bool *found) {
    *found = false;
    TreePath probe = path;
    probe.back().index = index;
    Node *node = nullptr;
    do {
        int status = descend(probe, true, &node);
        if (status != 0) return status;
    } while (!node->leaf);
    if (node->count() == 0) return 0;
    copyMax(*node, key, recno);
    *found = true;
    return 0;
}

// Separators without record numbers (.mdx) cannot tell which of several
// children whose largest key equals the target's key holds the target's
// record number. childFor picked the first of them; the entries are in
// (key, record number) order, so a binary search over those children by
// the largest entry of each subtree (its rightmost leaf's last entry)
// finds the one child that can hold it. Without it, every search for an
// entry of a key held by many records walked all of that key's leaves.
int BTree::childAmongEqualKeys(TreePath &path, const TreeTarget &target, bool upper) {
    Node *node;
    int status = at(path.back(), &node);
    if (status != 0) return status;
    const size_t count = node->count();
    const size_t first = path.back().index;
    auto open = [&](size_t i) { return i + 1 == count && node->lastOpen; };
    const TreeTarget keyOnly{target.key, 0, false};
    // Children first..end-1 have separators equal to the target's key; the
    // answer is one of them or child end (whose entries start at that key).
    size_t lo = first, hi = count;
    // For separators 10, 20, 20, 30 and key 20, first is 1 and this search ends at 3: children 1
    // and 2 are candidates, and child 3 is the answer if the target lies past both.
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (!open(mid) && compareEntry(node->key(mid), 0, keyOnly) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    size_t end = lo;
    // No separator equals the key, so childFor's choice already stands.
    if (end == first) return 0;
    std::vector<uint8_t> maxKey;
    uint32_t maxRecno = 0;
    // Whether the target lies beyond every entry below child i.
    auto beyond = [&](size_t i, bool *answer) {
        bool found = false;
        int s = subtreeMax(path, i, maxKey, maxRecno, &found);
        if (s != 0) return s;
        // `node` stays valid: loading other nodes never moves cached ones.
        int c = found ? compareEntry(maxKey, maxRecno, target) : 1;
        *answer = upper ? c <= 0 : c < 0;
        return 0;
    };
    // Records are mostly added in number order: try past the last one first.
    bool past = false;
    status = beyond(end - 1, &past);
    if (status != 0) return status;
    // If the target is past the last candidate, lo and hi meet at end and the loop is skipped
    // after a single probe. Otherwise end - 1 is already known to be a possible answer, so it
    // becomes hi and is not probed again.
    lo = past ? end : first;
    hi = past ? end : end - 1;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        bool before = false;
        status = beyond(mid, &before);
        if (status != 0) return status;
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    // When the equal separators run to the end of the node and the target is past them, there is
    // no child at end, so the last child is used.
    path.back().index = lo < count ? lo : count - 1;
    return 0;
}

// Moves to the neighbouring leaf through the parents, not through sibling links, so it works for
// formats without them. It climbs until a level has another child on the wanted side, then
// descends along the near edge. The path is replaced only on success, and the leaf reached may be
// empty.
int BTree::stepLeaf(TreePath &path, bool forward) {
    // Highest level below which the neighbouring leaf hangs.
    size_t level = path.size() - 1;
    for (;;) {
        // The root has no neighbour on that side either, so the path was already on the outermost
        // leaf.
        if (level == 0) return forward ? kIndexEnd : kIndexStart;
        --level;
        Node *node;
        int status = at(path[level], &node);
        if (status != 0) return status;
        size_t index = path[level].index;
        if (forward ? index + 1 < node->count() : index > 0) break;
    }
    TreePath moved = path;
    moved.resize(level + 1);
    if (forward)
        ++moved.back().index;
    else
        --moved.back().index;
    Node *node = nullptr;
    do {
        // Going forward enters the next subtree at its leftmost leaf; going back enters the
        // previous one at its rightmost. Indexes [1, 2, 4], where the middle node has three
        // children, go forward to [2, 0, 0].
        int status = descend(moved, !forward, &node);
        if (status != 0) return status;
    } while (!node->leaf);
    path = std::move(moved);
    return 0;
}

// ---------------------------------------------------------------------------
// Searches and steps

int BTree::find(const TreeTarget &target, bool upper, TreePath &path) {
    int status = trimCache();
    if (status != 0) return status;
    status = walkDown(root_, path, &target, upper, false);
    if (status != 0) return status;
    for (uint64_t leaves = 0;; ++leaves) {
        // More leaves than the file can have nodes means that some are being visited repeatedly,
        // so the walk ends with an error instead of looping.
        if (leaves > space_.nodeLimit()) return kIndexErrCorrupt;
        Node *leaf;
        status = at(path.back(), &leaf);
        if (status != 0) return status;
        if (path.back().index < leaf->count()) return 0;
        // Past this leaf's entries: the answer starts the next leaf (or, among
        // equal keys without record numbers in the separators, lies further on).
        TreePath next = path;
        status = stepLeaf(next, true);
        if (status == kIndexEnd) return kIndexEnd;
        if (status != 0) return status;
        status = at(next.back(), &leaf);
        if (status != 0) return status;
        // The position is searched again rather than set to 0, because among equal keys the next
        // leaf may begin with record numbers still below the target's.
        next.back().index = leafPosition(*leaf, target, upper);
        path = std::move(next);
    }
}

int BTree::first(TreePath &path) { return edge(path, false); }

int BTree::last(TreePath &path) { return edge(path, true); }

// Shared by first and last: walks down one edge of the tree, then inwards until a leaf with
// entries is found.
int BTree::edge(TreePath &path, bool atEnd) {
    int status = trimCache();
    if (status == 0) status = walkDown(root_, path, nullptr, false, atEnd);
    // Empty leaves (left by removals) are stepped over towards the other end.
    for (uint64_t leaves = 0;; ++leaves) {
        // Coming from the right edge, running off the start means there are no entries at all. It
        // is reported as kIndexEnd so that first and last answer alike for an empty tree.
        if (atEnd && status == kIndexStart) return kIndexEnd;
        if (status != 0) return status;
        if (leaves > space_.nodeLimit()) return kIndexErrCorrupt;
        Node *leaf;
        status = at(path.back(), &leaf);
        if (status != 0) return status;
        if (leaf->count() > 0) return 0;
        status = stepLeaf(path, !atEnd);
    }
}

// Moves one entry on, passing over empty leaves. The work is done on a copy, so at the end of the
// tree the caller's path still names the entry it was on.
int BTree::stepForward(TreePath &path) {
    Node *leaf;
    int status = at(path.back(), &leaf);
    if (status != 0) return status;
    if (path.back().index + 1 < leaf->count()) {
        ++path.back().index;
        return 0;
    }
    TreePath next = path;
    for (uint64_t leaves = 0;; ++leaves) {
        if (leaves > space_.nodeLimit()) return kIndexErrCorrupt;
        status = stepLeaf(next, true);
        if (status != 0) return status;
        status = at(next.back(), &leaf);
        if (status != 0) return status;
        if (leaf->count() > 0) break;
    }
    next.back().index = 0;
    path = std::move(next);
    return 0;
}

int BTree::stepBack(TreePath &path) {
    Node *leaf;
    int status = at(path.back(), &leaf);
    if (status != 0) return status;
    // An index equal to count() is accepted, so a path left past the end by find steps back onto
    // the leaf's last entry: with 3 entries, 3 becomes 2.
    if (path.back().index > 0 && path.back().index <= leaf->count()) {
        --path.back().index;
        return 0;
    }
    TreePath next = path;
    for (uint64_t leaves = 0;; ++leaves) {
        if (leaves > space_.nodeLimit()) return kIndexErrCorrupt;
        status = stepLeaf(next, false);
        if (status != 0) return status;
        status = at(next.back(), &leaf);
        if (status != 0) return status;
        if (leaf->count() > 0) break;
    }
    next.back().index = leaf->count() - 1;
    path = std::move(next);
    return 0;
}

// The key is copied out, so the result stays usable after the leaf changes or leaves the cache. A
// path resting past the last entry counts as not positioned.
int BTree::entryAt(const TreePath &path, std::vector<uint8_t> &key, uint32_t &recno) {
    if (path.empty()) return kIndexErrNotPositioned;
    Node *leaf;
    int status = at(path.back(), &leaf);
    if (status != 0) return status;
    const size_t index = path.back().index;
    if (!leaf->leaf || index >= leaf->count()) return kIndexErrNotPositioned;
    auto k = leaf->key(index);
    key.assign(k.begin(), k.end());
    recno = leaf->recnos[index];
    return 0;
}

// ---------------------------------------------------------------------------
// Insertion

int BTree::insert(std::span<const uint8_t> key, uint32_t recno, bool unique) {
    if (key.size() != static_cast<size_t>(keyLength_)) return kIndexErrArgument;
    unflushed_ = true;
    TreePath path;
    std::vector<uint8_t> found;
    uint32_t foundRecno = 0;
    int status;
    if (unique) {
        // Uniqueness concerns the key alone, so this search ignores record numbers and finds the
        // first entry with the key, whichever record it belongs to.
        status = find(TreeTarget{key, 0, false}, false, path);
        if (status < 0) return status;
        if (status == 0) {
            status = entryAt(path, found, foundRecno);
            if (status != 0) return status;
            if (compare_(found, key) == 0) return kIndexDuplicate;
        }
    }
    // The second search yields the insertion point: with (A, 1) and (A, 5) present, (A, 3) goes in
    // front of (A, 5). kIndexEnd is not an error here, since the path then stands where the new
    // last entry belongs.
    status = find(TreeTarget{key, recno, true}, false, path);
    if (status < 0) return status;
    if (status == 0) {
        status = entryAt(path, found, foundRecno);
        if (status != 0) return status;
        if (foundRecno == recno && compare_(found, key) == 0) return 0;
    }
    Node *leaf;
    status = at(path.back(), &leaf);
    if (status != 0) return status;
    const size_t index = path.back().index;
    // The packed size from before the insertion is put back, so afterInsert starts from the old
    // figure whatever insertEntry did to it.
    const int packed = leaf->packedBytes;
    leaf->insertEntry(index, key, recno, 0);
    leaf->packedBytes = packed;
    codec_.afterInsert(*leaf, index);
    markDirty(path.back().node, *leaf);
    ++version_;
    const bool appending = index + 1 == leaf->count();
    // A new largest entry must raise the bounds above it before any split, because splitIfNeeded
    // gives the parent's current bound to the right half.
    if (appending) updateSeparators(path, path.size() - 1);
    return splitIfNeeded(path, path.size() - 1, appending);
}

// The node must hold at least one entry, as count() - 1 would wrap around otherwise. Copying
// matters because callers go on to change the vectors that the key lies in.
void BTree::copyMax(const Node &node, std::vector<uint8_t> &key, uint32_t &recno) const {
    auto k = node.key(node.count() - 1);
    key.assign(k.begin(), k.end());
    recno = node.recnos[node.count() - 1];
}

// Returns how many entries stay in the left node. Candidate halves are built as real nodes and
// measured by the codec, since the entry count alone does not tell whether a node fits.
size_t BTree::chooseSplit(const Node &node, bool appending) const {
    const size_t n = node.count();
    auto part = [&](size_t begin, size_t end) {
        Node piece;
        piece.leaf = node.leaf;
        piece.keyLength = node.keyLength;
        const size_t len = static_cast<size_t>(node.keyLength);
        piece.keys.assign(node.keys.begin() + static_cast<std::ptrdiff_t>(begin * len),
                          node.keys.begin() + static_cast<std::ptrdiff_t>(end * len));
        piece.recnos.assign(node.recnos.begin() + static_cast<std::ptrdiff_t>(begin),
                            node.recnos.begin() + static_cast<std::ptrdiff_t>(end));
        if (!node.leaf)
            piece.children.assign(node.children.begin() + static_cast<std::ptrdiff_t>(begin),
                                  node.children.begin() + static_cast<std::ptrdiff_t>(end));
        // The right piece alone can inherit an open end. The left one's last separator becomes an
        // inner bound and has to be measured as such.
        piece.lastOpen = end == n && node.lastOpen;
        return codec_.fits(piece);
    };
    // Of 5 entries the cut at 4 is tried first, leaving just the new entry on the right. Cutting
    // in the middle would leave a trail of half-full nodes behind ascending keys.
    if (appending) {
        // Keys arriving in order: keep the left node full.
        for (size_t s = n - 1; s >= 1; --s)
            if (part(0, s) && part(s, n)) return s;
    }
    const size_t middle = n / 2;
    // Tries cuts outwards from the middle: for 5 entries 2, then 1 and 3, then 4, as a cut at 0 is
    // ruled out.
    for (size_t d = 0; d <= middle; ++d) {
        for (size_t s : {middle - d, middle + d}) {
            if (s >= 1 && s < n && part(0, s) && part(s, n)) return s;
        }
    }
    return middle;
}

// Splits the node at this level if it no longer fits, then checks its parent, which gained an
// entry. The recursion ends at the first node that fits, at a successful shift to a sibling, or
// with a new root.
int BTree::splitIfNeeded(TreePath &path, size_t level, bool appending) {
    const uint32_t address = path[level].node;
    Node *node;
    int status = at(path[level], &node);
    if (status != 0) return status;
    if (codec_.fits(*node)) return 0;
    if (node->count() < 2) return kIndexErrCorrupt;
    bool shifted = false;
    status = shiftToSibling(path, level, &shifted);
    if (status != 0 || shifted) return status;
    // Splitting the root adds a step to the front of the path, so a path already at full length is
    // refused before this node is cut.
    if (level == 0 && path.full()) return kIndexErrFull;
    const size_t split = chooseSplit(*node, appending);

    uint32_t rightAddress;
    Node *right;
    status = newNode(node->leaf, &rightAddress, &right);
    if (status != 0) return status;
    const size_t len = static_cast<size_t>(keyLength_);
    right->keys.assign(node->keys.begin() + static_cast<std::ptrdiff_t>(split * len), node->keys.end());
    right->recnos.assign(node->recnos.begin() + static_cast<std::ptrdiff_t>(split), node->recnos.end());
    if (!node->leaf)
        right->children.assign(node->children.begin() + static_cast<std::ptrdiff_t>(split),
                               node->children.end());
    node->keys.resize(split * len);
    node->recnos.resize(split);
    if (!node->leaf) node->children.resize(split);
    // The right half now ends where the whole node ended, so it takes over the open end; the left
    // half's last entry is a real bound.
    right->lastOpen = node->lastOpen;
    node->lastOpen = false;
    // The new node goes between this one and its old right neighbour, whose back link must follow.
    // Left alone, it would still name the left half.
    if (codec_.hasSiblingLinks()) {
        right->left = address;
        right->right = node->right;
        if (node->right != kNoNode) {
            Node *after;
            status = load(node->right, &after);
            if (status != 0) return status;
            after->left = rightAddress;
            markDirty(node->right, *after);
        }
        node->right = rightAddress;
    }
    markDirty(address, *node);
    // The old packed size described the undivided node, so neither half may keep it.
    node->packedBytes = right->packedBytes = -1;

    std::vector<uint8_t> leftMax;
    uint32_t leftMaxRecno;
    copyMax(*node, leftMax, leftMaxRecno);
    // The root has no parent to receive the second half, so a new root with two entries is put
    // above both. The leaves are now one level deeper, hence the reset of leafDepth_, and the path
    // gets a step in front so that it again has one step per level.
    if (level == 0) {
        uint32_t rootAddress;
        Node *top;
        status = newNode(false, &rootAddress, &top);
        if (status != 0) return status;
        std::vector<uint8_t> rightMax;
        uint32_t rightMaxRecno;
        copyMax(*right, rightMax, rightMaxRecno);
        top->insertEntry(0, leftMax, leftMaxRecno, address);
        top->insertEntry(1, rightMax, rightMaxRecno, rightAddress);
        top->lastOpen = !codec_.storesLastSeparator();
        root_ = rootAddress;
        rootChanged_ = true;
        leafDepth_ = -1;
        path.pushFront(TreeStep{rootAddress, 0, top, cacheEpoch_});
        return 0;
    }
    Node *parent;
    status = at(path[level - 1], &parent);
    if (status != 0) return status;
    const size_t j = path[level - 1].index;
    auto bound = parent->key(j);
    // The bound is a view into the parent's own keys, which the insertion below moves, so it is
    // copied first.
    std::vector<uint8_t> rightBound(bound.begin(), bound.end());
    // The right half takes the bound of the undivided node and the left half gets its own largest
    // entry. A node bounded by 50 and split into 10, 20 and 30, 50 turns the parent's single 50
    // into 20 and 50.
    parent->insertEntry(j + 1, rightBound, parent->recnos[j], rightAddress);
    parent->setKey(j, leftMax);
    parent->recnos[j] = codec_.separatorsHaveRecno() ? leftMaxRecno : 0;
    markDirty(path[level - 1].node, *parent);
    // The parent counts as appended to just when the right half became its last child; otherwise
    // an even cut suits it better.
    return splitIfNeeded(path, level - 1, appending && j + 2 == parent->count());
}

// Interior nodes of long keys hold very few entries (two for the longest
// .cdx keys). Splitting alone then leaves one half full, and inserts that
// keep arriving in full parts of the tree split all the way to the root
// each time: the tree grows a level every few inserts. Handing the extra
// entry to a neighbour that has room keeps such trees shallow.
int BTree::shiftToSibling(TreePath &path, size_t level, bool *shifted) {
    *shifted = false;
    // The root has no neighbour, and an open last separator would have no key to hand over, so
    // such formats go straight to splitting.
    if (level == 0 || !codec_.storesLastSeparator()) return 0;
    Node *node;
    int status = at(path[level], &node);
    if (status != 0) return status;
    if (node->leaf) return 0;
    Node *parent;
    status = at(path[level - 1], &parent);
    if (status != 0) return status;
    const size_t j = path[level - 1].index;
    if (j >= parent->count() || parent->children[j] != path[level].node) return kIndexErrCorrupt;
    if (j > 0) {
        Node *left;
        status = load(parent->children[j - 1], &left);
        if (status != 0) return status;
        if (!left->leaf && left != node) {
            std::vector<uint8_t> key(node->key(0).begin(), node->key(0).end());
            // The entry is added to the neighbour first and measured there; this node gives it up
            // only if it fits. With left 10, 20 and node 30, 40, 50, the left becomes 10, 20, 30
            // and its separator rises from 20 to 30. This node's own bound stays 50.
            left->insertEntry(left->count(), key, node->recnos[0], node->children[0]);
            if (codec_.fits(*left)) {
                node->eraseEntry(0);
                parent->setKey(j - 1, key);
                parent->recnos[j - 1] = left->recnos[left->count() - 1];
                markDirty(parent->children[j - 1], *left);
                markDirty(path[level].node, *node);
                markDirty(path[level - 1].node, *parent);
                *shifted = true;
                return 0;
            }
            // No room: the trial entry is taken out again, and since the neighbour was not marked
            // dirty, nothing else needs undoing.
            left->eraseEntry(left->count() - 1);
        }
    }
    if (j + 1 < parent->count()) {
        Node *right;
        status = load(parent->children[j + 1], &right);
        if (status != 0) return status;
        if (!right->leaf && right != node) {
            const size_t last = node->count() - 1;
            std::vector<uint8_t> key(node->key(last).begin(), node->key(last).end());
            // The mirror case: node 10, 20, 30 hands 30 to the right neighbour, so its own
            // separator falls to 20 while the neighbour's is unchanged. In both directions the
            // parent's last separator stays as it was, so no level above the parent needs an
            // update.
            right->insertEntry(0, key, node->recnos[last], node->children[last]);
            if (codec_.fits(*right)) {
                node->eraseEntry(last);
                std::vector<uint8_t> max;
                uint32_t maxRecno;
                copyMax(*node, max, maxRecno);
                parent->setKey(j, max);
                parent->recnos[j] = maxRecno;
                markDirty(parent->children[j + 1], *right);
                markDirty(path[level].node, *node);
                markDirty(path[level - 1].node, *parent);
                *shifted = true;
                return 0;
            }
            right->eraseEntry(0);
        }
    }
    return 0;
}

// Copies a node's largest entry into its parent's separator and climbs while that separator is the
// parent's last, because only then did the parent's largest entry change too. It serves both
// rising bounds after an insertion and falling ones after a removal.
void BTree::updateSeparators(TreePath &path, size_t level) {
    for (size_t l = level; l > 0; --l) {
        Node *child;
        Node *parent;
        if (at(path[l], &child) != 0 || at(path[l - 1], &parent) != 0) return;
        // An empty node has no largest entry, and an open last separator is no real key to pass
        // upwards.
        if (child->count() == 0 || (!child->leaf && child->lastOpen)) return;
        const size_t j = path[l - 1].index;
        if (j >= parent->count()) return;
        std::vector<uint8_t> key;
        uint32_t recno;
        copyMax(*child, key, recno);
        if (!codec_.separatorsHaveRecno()) recno = 0;
        auto old = parent->key(j);
        // Comparing first keeps parents whose bound is already right from being marked dirty and
        // written again.
        if (std::memcmp(old.data(), key.data(), key.size()) != 0 || parent->recnos[j] != recno) {
            parent->setKey(j, key);
            parent->recnos[j] = recno;
            markDirty(path[l - 1].node, *parent);
        }
        if (j + 1 != parent->count()) return;
    }
}

// ---------------------------------------------------------------------------
// Removal

int BTree::remove(std::span<const uint8_t> key, uint32_t recno) {
    if (key.size() != static_cast<size_t>(keyLength_)) return kIndexErrArgument;
    unflushed_ = true;
    TreePath path;
    int status = find(TreeTarget{key, recno, true}, false, path);
    if (status == kIndexEnd) return kIndexErrNoEntry;
    if (status != 0) return status;
    std::vector<uint8_t> found;
    uint32_t foundRecno;
    status = entryAt(path, found, foundRecno);
    if (status != 0) return status;
    if (foundRecno != recno || compare_(found, key) != 0) return kIndexErrNoEntry;
    Node *leaf;
    status = at(path.back(), &leaf);
    if (status != 0) return status;
    const size_t index = path.back().index;
    const bool wasLast = index + 1 == leaf->count();
    // The codec has to see the entry while it is still in place. The packed size it leaves is then
    // carried across eraseEntry.
    codec_.beforeErase(*leaf, index);
    const int packed = leaf->packedBytes;
    leaf->eraseEntry(index);
    leaf->packedBytes = packed;
    markDirty(path.back().node, *leaf);
    ++version_;
    // Losing its last entry lowers the leaf's bound, and this is settled before a merge uses the
    // parent's separators. An emptied leaf has no bound; rebalance removes it from its parent
    // instead.
    if (wasLast && leaf->count() > 0) updateSeparators(path, path.size() - 1);
    return rebalance(path, path.size() - 1);
}

// Chooses what a shrunken node needs: the root may collapse, an empty node is removed, an
// underfull one is merged if possible. The last two take an entry from the parent and call this
// again one level up, so the work stops at the first level that is still well filled.
int BTree::rebalance(TreePath &path, size_t level) {
    if (level == 0) return collapseRoot();
    Node *node;
    int status = at(path[level], &node);
    if (status != 0) return status;
    if (node->count() == 0) return removeChild(path, level);
    if (codec_.underfull(*node)) return tryMerge(path, level);
    return 0;
}

// Joins the two neighbours to each other, so that A, B, C becomes A, C. The node's own links are
// left as they are, and it must still be cached, so removeChild calls this before discarding it.
int BTree::unlinkSiblings(const Node &node) {
    if (!codec_.hasSiblingLinks()) return 0;
    const uint32_t left = node.left, right = node.right;
    Node *neighbour;
    if (left != kNoNode) {
        int status = load(left, &neighbour);
        if (status != 0) return status;
        neighbour->right = right;
        markDirty(left, *neighbour);
    }
    if (right != kNoNode) {
        int status = load(right, &neighbour);
        if (status != 0) return status;
        neighbour->left = left;
        markDirty(right, *neighbour);
    }
    return 0;
}

// Takes an empty node out of the tree: links first, then the node, then the parent's entry. The
// parent's entry is checked before the node is freed, so a path that does not match the tree frees
// nothing.
int BTree::removeChild(TreePath &path, size_t level) {
    const uint32_t address = path[level].node;
    Node *node;
    int status = at(path[level], &node);
    if (status != 0) return status;
    status = unlinkSiblings(*node);
    if (status != 0) return status;
    Node *parent;
    status = at(path[level - 1], &parent);
    if (status != 0) return status;
    const size_t j = path[level - 1].index;
    if (j >= parent->count() || parent->children[j] != address) return kIndexErrCorrupt;
    discardNode(address);
    const bool wasLast = j + 1 == parent->count();
    parent->eraseEntry(j);
    markDirty(path[level - 1].node, *parent);
    // The path now ends at the parent, as the step for the freed node must not be used again.
    path.resize(level);
    // Dropping the last child lowers the parent's largest entry, so the path is moved to the new
    // last child and the bounds further up are corrected.
    if (wasLast && parent->count() > 0) {
        path[level - 1].index = parent->count() - 1;
        updateSeparators(path, level - 1);
    }
    return rebalance(path, level - 1);
}

// Joins the node with its right neighbour, or with its left one if it is the last child. The right
// node is merged into the left, whose address survives. An only child, or a pair too big for one
// node, is simply left underfull.
int BTree::tryMerge(TreePath &path, size_t level) {
    Node *parent;
    int status = at(path[level - 1], &parent);
    if (status != 0) return status;
    const size_t j = path[level - 1].index;
    size_t leftIndex;
    if (j + 1 < parent->count())
        leftIndex = j;
    else if (j > 0)
        leftIndex = j - 1;
    else
        return 0;
    const size_t rightIndex = leftIndex + 1;
    const uint32_t leftAddress = parent->children[leftIndex];
    const uint32_t rightAddress = parent->children[rightIndex];
    if (leftAddress == rightAddress) return kIndexErrCorrupt;
    Node *left;
    Node *right;
    status = load(leftAddress, &left);
    if (status == 0) status = load(rightAddress, &right);
    if (status != 0) return status;
    if (left->leaf != right->leaf || (!left->leaf && (left->count() == 0 || right->count() == 0)))
        return kIndexErrCorrupt;
    // The left node's last separator becomes an inner one after the merge and will be stored, so
    // in formats that normally omit it the real value must be filled in from the parent first.
    inheritBound(*parent, leftIndex, *left);
    inheritBound(*parent, rightIndex, *right);

    // The merge is built on a copy, so both nodes are unchanged if the result does not fit.
    Node merged = *left;
    merged.keys.insert(merged.keys.end(), right->keys.begin(), right->keys.end());
    merged.recnos.insert(merged.recnos.end(), right->recnos.begin(), right->recnos.end());
    merged.children.insert(merged.children.end(), right->children.begin(), right->children.end());
    merged.lastOpen = right->lastOpen;
    merged.right = right->right;
    merged.packedBytes = -1;
    if (!codec_.fits(merged)) return 0;
    if (codec_.hasSiblingLinks() && right->right != kNoNode) {
        Node *after;
        status = load(right->right, &after);
        if (status != 0) return status;
        after->left = leftAddress;
        markDirty(right->right, *after);
    }
    *left = std::move(merged);
    left->packedBytes = -1;
    markDirty(leftAddress, *left);
    // From here on the right node's pointer is invalid; its entries and links have already been
    // taken over.
    discardNode(rightAddress);

    // The merged node reaches as far as the right one did, so it takes that bound: separators 20
    // and 50 become a single 50. The key is copied because it lies in the vector that setKey and
    // eraseEntry change.
    auto bound = parent->key(rightIndex);
    std::vector<uint8_t> key(bound.begin(), bound.end());
    const uint32_t recno = parent->recnos[rightIndex];
    parent->setKey(leftIndex, key);
    parent->recnos[leftIndex] = recno;
    parent->eraseEntry(rightIndex);
    markDirty(path[level - 1].node, *parent);
    path.resize(level);
    path[level - 1].index = leftIndex;
    return rebalance(path, level - 1);
}

// While an interior root has a single child, that child becomes the root and the tree loses a
// level. The loop repeats because the child may itself have one entry, and the guard bounds it for
// damaged trees.
int BTree::collapseRoot() {
    for (size_t guard = 0; guard < kMaxTreeDepth; ++guard) {
        Node *root;
        int status = load(root_, &root);
        if (status != 0) return status;
        if (root->leaf || root->count() > 1) return 0;
        if (root->count() == 0) {
            root->leaf = true;
            root->clearEntries();
            markDirty(root_, *root);
            return 0;
        }
        const uint32_t child = root->children[0];
        // The child is loaded before the old root is freed, so a read error leaves the tree as it
        // was.
        Node *node;
        status = load(child, &node);
        if (status != 0) return status;
        if (child == root_) return kIndexErrCorrupt;
        discardNode(root_);
        root_ = child;
        rootChanged_ = true;
        leafDepth_ = -1;
        // A root has no siblings and nothing above to bound it, so its links are cleared and, in
        // formats without a stored last separator, its end is open.
        node->left = node->right = kNoNode;
        if (!node->leaf && !codec_.storesLastSeparator()) node->lastOpen = true;
        markDirty(child, *node);
    }
    return kIndexErrCorrupt;
}

// Adds an entry at the right end of a level under construction. If it does not fit, it is taken
// back, a new node is started to the right, and the second attempt goes there. If a node can take
// three entries, seven are spread as 3, 3, 1. Both level and last are updated for the caller.
int BTree::appendToLevel(std::vector<uint32_t> &level, Node *&last, bool leaf, std::span<const uint8_t> key,
                         uint32_t recno, uint32_t child) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const size_t index = last->count();
        const int packed = last->packedBytes;
        last->insertEntry(index, key, recno, child);
        last->packedBytes = packed;
        codec_.afterInsert(*last, index);
        if (codec_.fits(*last)) {
            markDirty(level.back(), *last);
            return 0;
        }
        // Undoes the trial entry in the same order as a removal, so the packed size again
        // describes the entries that stay.
        codec_.beforeErase(*last, index);
        const int before = last->packedBytes;
        last->eraseEntry(index);
        last->packedBytes = before;
        if (index == 0) return kIndexErrCorrupt; // one entry alone does not fit
        uint32_t address;
        Node *next;
        int status = newNode(leaf, &address, &next);
        if (status != 0) return status;
        if (codec_.hasSiblingLinks()) {
            next->left = level.back();
            last->right = address;
        }
        markDirty(level.back(), *last);
        level.push_back(address);
        last = next;
    }
    return kIndexErrCorrupt;
}

// Builds the tree bottom up from sorted entries, filling nodes from left to right instead of
// searching and splitting. The keys lie back to back, keyLength_ bytes each. The tree must be an
// empty leaf and the input in (key, record number) order; both are checked before anything is
// changed.
int BTree::fillSorted(const uint8_t *keys, const uint32_t *recnos, size_t n, bool unique) {
    Node *root;
    int status = load(root_, &root);
    if (status != 0) return status;
    if (!root->leaf || root->count() != 0) return kIndexErrArgument;
    const size_t len = static_cast<size_t>(keyLength_);
    for (size_t i = 1; i < n; ++i) {
        TreeTarget previous{std::span<const uint8_t>(keys + (i - 1) * len, len), recnos[i - 1], true};
        if (compareEntry(std::span<const uint8_t>(keys + i * len, len), recnos[i], previous) < 0)
            return kIndexErrArgument;
    }
    unflushed_ = true;
    ++version_;
    leafDepth_ = -1;
    std::vector<uint32_t> level{root_};
    Node *last = root;
    for (size_t i = 0; i < n; ++i) {
        std::span<const uint8_t> key(keys + i * len, len);
        // Of several equal keys the first is kept, which by the sort order has the lowest record
        // number.
        if (unique && i > 0 && compare_(key, std::span<const uint8_t>(keys + (i - 1) * len, len)) == 0)
            continue;
        status = appendToLevel(level, last, true, key, recnos[i], 0);
        if (status != 0) return status;
    }
    // Each level above holds one entry per node below: its largest entry.
    while (level.size() > 1) {
        // With three entries per node, seven entries give three leaves, and one pass puts a single
        // root above them. Nodes below are not empty here, since a new one is started just when an
        // entry is waiting for it, so copyMax may be used.
        std::vector<uint32_t> below = std::move(level);
        uint32_t address;
        status = newNode(false, &address, &last);
        if (status != 0) return status;
        level = {address};
        for (uint32_t child : below) {
            Node *node;
            status = load(child, &node);
            if (status != 0) return status;
            std::vector<uint8_t> max;
            uint32_t maxRecno;
            copyMax(*node, max, maxRecno);
            if (!codec_.separatorsHaveRecno()) maxRecno = 0;
            status = appendToLevel(level, last, false, max, maxRecno, child);
            if (status != 0) return status;
        }
        // The rightmost node of a level bounds nothing in a format that
        // does not store its last separator.
        last->lastOpen = !codec_.storesLastSeparator();
    }
    // With more than one leaf, the old root address now holds the leftmost leaf and the top node
    // becomes the root. If one leaf was enough, or n is 0, the root stays where it was.
    if (level.front() != root_) {
        root_ = level.front();
        rootChanged_ = true;
    }
    return 0;
}

// Empties the tree in place: the root keeps its address and becomes an empty leaf, while the nodes
// found below it are freed.
int BTree::clear() {
    unflushed_ = true;
    // Collect every node below the root (bounded: each address once).
    std::vector<uint32_t> stack{root_};
    // The root is in the set from the start, so a child pointer back to it, or two pointers to one
    // node, cannot cause a second visit or a double free.
    std::unordered_set<uint32_t> seen{root_};
    std::vector<uint32_t> toFree;
    while (!stack.empty()) {
        uint32_t address = stack.back();
        stack.pop_back();
        Node *node;
        if (load(address, &node) != 0) continue; // unreadable part: left unused
        if (address != root_) toFree.push_back(address);
        if (node->leaf) continue;
        for (uint32_t child : node->children)
            if (seen.insert(child).second) stack.push_back(child);
    }
    // Freeing waits until the walk is over, so no node's child list is lost while it is still
    // being read.
    for (uint32_t address : toFree) discardNode(address);
    Node *root;
    if (load(root_, &root) != 0) {
        initEmptyRoot();
        return 0;
    }
    root->leaf = true;
    root->clearEntries();
    root->left = root->right = kNoNode;
    markDirty(root_, *root);
    leafDepth_ = -1;
    ++version_;
    return 0;
}

} // namespace xbase::index
