// A B+tree of (key, record number) entries over fixed-size file nodes.
//
// The tree is the same for both index formats: a NodeCodec turns nodes
// into the format's bytes and a NodeSpace reads, writes, allocates and
// frees them in the file. Nodes are cached decoded; changed ones are
// written by flush(). Every descent is bounded in depth and every leaf
// must sit at the same depth, so a damaged file gives kIndexErrCorrupt
// instead of a loop.
//
// Positions are paths from the root to a leaf (node address, entry index
// per level); they stay valid until the tree changes (version()).
#ifndef XBASE_INDEX_BTREE_H
#define XBASE_INDEX_BTREE_H

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "btree_node.h"
#include "index_file.h"
#include "key_encoding.h"

namespace xbase::index {

// Where a tree's nodes live in its file.
class NodeSpace {
public:
    virtual ~NodeSpace() = default;
    // Checks that address is a node inside the file, then reads it.
    virtual int readNode(uint32_t address, std::span<uint8_t> out) = 0;
    virtual int writeNode(uint32_t address, std::span<const uint8_t> bytes) = 0;
    virtual int allocateNode(uint32_t *address) = 0;
    virtual void freeNode(uint32_t address) = 0;
    // How many nodes the file can hold: no walk visits more leaves than this
    // in one step (more means nodes shared or looped in a damaged file).
    virtual uint64_t nodeLimit() const = 0;
};

// Deepest tree any walk follows; deeper means a loop in a damaged file.
constexpr size_t kMaxTreeDepth = 32;
// Nodes kept decoded per tree; beyond it changes are written and leaves dropped.
constexpr size_t kMaxCachedNodes = 16384;

// Orders two full-length keys of one tag: <0, 0, >0.
struct KeyOrder {
    IndexFormat format;
    KeyType type;
    int operator()(std::span<const uint8_t> a, std::span<const uint8_t> b) const {
        if (format == IndexFormat::cdx || type == KeyType::character || type == KeyType::binary) {
            int c = std::memcmp(a.data(), b.data(), a.size() < b.size() ? a.size() : b.size());
            if (c != 0) return c < 0 ? -1 : 1;
            return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
        }
        return compareEncodedKeys(format, type, a, b);
    }
};

// One level of a position: node address and entry index. node/epoch
// remember where the decoded node was while the cache keeps it.
struct TreeStep {
    uint32_t node = 0;
    size_t index = 0;
    mutable Node *cached = nullptr;
    mutable uint64_t epoch = 0;
};

// A path from the root to a leaf (fixed capacity: no allocation).
class TreePath {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    bool full() const { return size_ == steps_.size(); }
    void push_back(const TreeStep &step) {
        if (size_ < steps_.size()) steps_[size_++] = step;
    }
    void pushFront(const TreeStep &step) {
        if (size_ == steps_.size()) return;
        for (size_t i = size_; i > 0; --i) steps_[i] = steps_[i - 1];
        steps_[0] = step;
        ++size_;
    }
    void resize(size_t n) {
        if (n < size_) size_ = n;
    }
    TreeStep &operator[](size_t i) { return steps_[i]; }
    const TreeStep &operator[](size_t i) const { return steps_[i]; }
    TreeStep &back() { return steps_[size_ - 1]; }
    const TreeStep &back() const { return steps_[size_ - 1]; }

private:
    std::array<TreeStep, kMaxTreeDepth + 1> steps_{};
    size_t size_ = 0;
};

// What a search looks for. A key shorter than the key length matches
// entries by prefix (character keys). withRecno: (key, recno) order;
// otherwise key order only.
struct TreeTarget {
    std::span<const uint8_t> key;
    uint32_t recno = 0;
    bool withRecno = false;
};

class BTree {
public:
    BTree(NodeSpace &space, const NodeCodec &codec, KeyOrder order, int keyLength, uint32_t root);

    uint32_t root() const { return root_; }
    // Set when the root moved; the owner writes it to the tag header.
    bool rootChanged() const { return rootChanged_; }
    void clearRootChanged() { rootChanged_ = false; }
    // Changes whenever entries or the node cache change.
    uint64_t version() const { return version_; }
    int keyLength() const { return keyLength_; }

    // Makes an empty root leaf at root (for a new tag).
    void initEmptyRoot();

    // Returns 0, kIndexDuplicate (unique and key present) or an error. An
    // entry already present is left as it is.
    int insert(std::span<const uint8_t> key, uint32_t recno, bool unique);
    // Returns 0, kIndexErrNoEntry or an error.
    int remove(std::span<const uint8_t> key, uint32_t recno);
    // Frees every node but the root, which becomes an empty leaf.
    int clear();
    // Fills an empty tree (as clear() leaves it) with n entries given in
    // (key, record number) order, keyLength() bytes each in keys: leaves
    // filled in turn, then each level above them. unique: of equal keys
    // only the first goes in. kIndexErrArgument when the tree is not empty.
    int fillSorted(const uint8_t *keys, const uint32_t *recnos, size_t n, bool unique);

    // Writes changed nodes in an order a process killed on the way cannot
    // make lose entries: nodes new since the last flush first (nothing
    // reaches them yet), then the others parents before children, so a
    // node that gave entries away is written after the nodes that now hold
    // them. newOnly: only the first part (the owner writes a moved root to
    // its header in between).
    int flush(bool newOnly = false);
    // Drops cached nodes (after flush) and moves the root to a re-read value.
    void dropCache(uint32_t root);

    // Searches: 0 with path on the entry, or kIndexEnd (path then at the
    // end of the last leaf). upper: first entry > target, else first >= target.
    int find(const TreeTarget &target, bool upper, TreePath &path);
    int first(TreePath &path);
    int last(TreePath &path);
    // Moves to the next / previous entry: 0, kIndexEnd / kIndexStart (path
    // unchanged), or an error.
    int stepForward(TreePath &path);
    int stepBack(TreePath &path);
    // The entry at a leaf path. REQUIRES: the path is on an entry.
    int entryAt(const TreePath &path, std::vector<uint8_t> &key, uint32_t &recno);
    // Compares an entry with a target (prefix rule as in TreeTarget).
    int compareEntry(std::span<const uint8_t> key, uint32_t recno, const TreeTarget &target) const;

    // Number of cached nodes (tests).
    size_t cachedNodes() const { return cache_.size(); }
    // Nodes looked at so far, cached or read (tests: the cost of a search).
    uint64_t nodeVisits() const { return nodeVisits_; }

private:
    // first() or, with atEnd, last().
    int edge(TreePath &path, bool atEnd);
    int load(uint32_t address, Node **node);
    // The node of a path step, from the step's memory when still valid.
    int at(const TreeStep &step, Node **node);
    int newNode(bool leaf, uint32_t *address, Node **node);
    void discardNode(uint32_t address);
    // Marks a cached node changed, so that flush() writes it.
    void markDirty(uint32_t address, Node &node);
    int trimCache();
    size_t depthOf(uint32_t address, const Node &node) const;

    // Loads the child at path[level] and pushes it; checks depth.
    int descend(TreePath &path, bool rightmost, Node **child);
    void inheritBound(const Node &parent, size_t index, Node &child) const;
    size_t childFor(const Node &node, const TreeTarget &target, bool upper) const;
    size_t leafPosition(const Node &node, const TreeTarget &target, bool upper) const;
    // Among children whose separators equal a target's key, moves
    // path.back().index to the one that holds (key, record number).
    int childAmongEqualKeys(TreePath &path, const TreeTarget &target, bool upper);
    // The largest entry below child `index` of path.back(); *found false
    // when its rightmost leaf is empty.
    int subtreeMax(const TreePath &path, size_t index, std::vector<uint8_t> &key, uint32_t &recno,
                   bool *found);
    int checkLeafDepth(size_t depth, bool leaf);
    int walkDown(uint32_t start, TreePath &path, const TreeTarget *target, bool upper, bool rightmost);
    int stepLeaf(TreePath &path, bool forward);

    int splitIfNeeded(TreePath &path, size_t level, bool appending);
    // Moves one entry of an overfull interior node into a neighbour with room.
    int shiftToSibling(TreePath &path, size_t level, bool *shifted);
    size_t chooseSplit(const Node &node, bool appending) const;
    void updateSeparators(TreePath &path, size_t level);
    int rebalance(TreePath &path, size_t level);
    int removeChild(TreePath &path, size_t level);
    int tryMerge(TreePath &path, size_t level);
    int collapseRoot();
    // fillSorted's levels: appends an entry to the last node of a level,
    // starting a new node (linked to it) when it does not fit.
    int appendToLevel(std::vector<uint32_t> &level, Node *&last, bool leaf, std::span<const uint8_t> key,
                      uint32_t recno, uint32_t child);
    int unlinkSiblings(const Node &node);
    void copyMax(const Node &node, std::vector<uint8_t> &key, uint32_t &recno) const;
    bool underfull(const Node &node) const;

    NodeSpace &space_;
    const NodeCodec &codec_;
    KeyOrder compare_;
    int keyLength_;
    uint32_t root_;
    bool rootChanged_ = false;
    uint64_t version_ = 1;
    int leafDepth_ = -1;
    uint64_t cacheEpoch_ = 1; // changes whenever cached nodes are dropped
    uint64_t nodeVisits_ = 0;
    // Set by every change; flush() skips the cache walk while it is clear.
    bool unflushed_ = false;
    std::unordered_map<uint32_t, Node> cache_;
    std::unordered_set<uint32_t> fresh_; // nodes made since the last flush
    std::vector<uint32_t> dirtyNodes_;   // cached nodes changed since written
    std::vector<uint8_t> writeBuffer_;   // one node's bytes, for flush()
};

} // namespace xbase::index

#endif
