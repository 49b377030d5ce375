// One B-tree node as this layer works on it, whatever its file format.
//
// Leaves hold (key, record number) entries in order. Interior nodes hold
// one entry per child: the child's address and the largest (key, record)
// of the child's subtree. A format that does not store the last
// separator of an interior node (mdx) marks it open: it then bounds
// nothing, and the tree fills it from the parent when it descends.
#ifndef XBASE_INDEX_BTREE_NODE_H
#define XBASE_INDEX_BTREE_NODE_H

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace xbase::index {

constexpr uint32_t kNoNode = 0xFFFFFFFFu;

struct Node {
    bool leaf = true;
    int keyLength = 0;
    std::vector<uint8_t> keys;      // count() * keyLength bytes
    std::vector<uint32_t> recnos;   // one per entry (0 where a format stores none)
    std::vector<uint32_t> children; // interior: one per entry
    bool lastOpen = false;          // interior: last separator bounds nothing
    uint32_t left = kNoNode;        // sibling links, for formats that keep them
    uint32_t right = kNoNode;
    bool dirty = false;           // changed since read or written
    mutable int packedBytes = -1; // codec's cached size measure, -1 unknown

    size_t count() const { return recnos.size(); }

    std::span<const uint8_t> key(size_t i) const {
        return {keys.data() + i * static_cast<size_t>(keyLength), static_cast<size_t>(keyLength)};
    }
    void setKey(size_t i, std::span<const uint8_t> k) {
        std::memmove(keys.data() + i * static_cast<size_t>(keyLength), k.data(),
                     static_cast<size_t>(keyLength));
    }
    void insertEntry(size_t i, std::span<const uint8_t> k, uint32_t recno, uint32_t child) {
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i * static_cast<size_t>(keyLength)), k.begin(),
                    k.begin() + keyLength);
        recnos.insert(recnos.begin() + static_cast<std::ptrdiff_t>(i), recno);
        if (!leaf) children.insert(children.begin() + static_cast<std::ptrdiff_t>(i), child);
        packedBytes = -1;
    }
    void eraseEntry(size_t i) {
        auto from = keys.begin() + static_cast<std::ptrdiff_t>(i * static_cast<size_t>(keyLength));
        keys.erase(from, from + keyLength);
        recnos.erase(recnos.begin() + static_cast<std::ptrdiff_t>(i));
        if (!leaf) children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        packedBytes = -1;
    }
    void clearEntries() {
        keys.clear();
        recnos.clear();
        children.clear();
        lastOpen = false;
        packedBytes = -1;
    }
};

// Encodes and decodes the nodes of one tag in one file format.
class NodeCodec {
public:
    virtual ~NodeCodec() = default;
    // Bytes of one node on disk.
    virtual size_t nodeBytes() const = 0;
    // Whether interior separators carry record numbers (cdx) or keys only.
    virtual bool separatorsHaveRecno() const = 0;
    // Whether nodes keep left/right sibling links.
    virtual bool hasSiblingLinks() const = 0;
    // Whether an interior node stores the separator of its last child.
    virtual bool storesLastSeparator() const = 0;
    // Whether the node is less than half used (a candidate for merging).
    virtual bool underfull(const Node &node) const = 0;
    // Keep node.packedBytes up to date around a leaf entry's insertion or
    // removal (formats whose node size depends on the neighbours' keys).
    // Node::insertEntry and eraseEntry forget it; a caller using these
    // hooks saves it first and restores it around the change.
    virtual void afterInsert(Node &, size_t) const {}
    virtual void beforeErase(Node &, size_t) const {}
    // Whether the node, as it is, fits in nodeBytes().
    virtual bool fits(const Node &node) const = 0;
    // Returns 0 or kIndexErrCorrupt. keyLength is the tag's.
    virtual int decode(std::span<const uint8_t> bytes, Node &node) const = 0;
    // REQUIRES: fits(node). Writes exactly nodeBytes() bytes.
    virtual void encode(const Node &node, bool isRoot, std::span<uint8_t> bytes) const = 0;
    // fits(node) measured afresh, then encode(): false (bytes unspecified)
    // when the node does not fit. A format may do both in one pass.
    virtual bool encodeIfFits(const Node &node, bool isRoot, std::span<uint8_t> bytes) const {
        node.packedBytes = -1;
        if (!fits(node)) return false;
        encode(node, isRoot, bytes);
        return true;
    }
};

} // namespace xbase::index

#endif
