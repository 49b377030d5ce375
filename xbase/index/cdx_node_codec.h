// Encoding and decoding of .cdx nodes: compact leaves and interior nodes.
//
// Leaf entries pack record number, duplicate count (bytes shared with the
// previous key) and trailing count (fill bytes dropped from the end) into
// a few bytes; the rest of each key is stored from the end of the node
// downwards. The bit split is chosen per node from its largest record
// number, as the node header describes it to readers.
#ifndef XBASE_INDEX_CDX_NODE_CODEC_H
#define XBASE_INDEX_CDX_NODE_CODEC_H

#include "btree_node.h"

namespace xbase::index {

class CdxNodeCodec : public NodeCodec {
public:
    // fill: the byte dropped from key ends (blank for character keys, NUL
    // for numeric and date keys).
    CdxNodeCodec(int keyLength, uint8_t fill) : keyLength_(keyLength), fill_(fill) {}

    size_t nodeBytes() const override;
    bool separatorsHaveRecno() const override { return true; }
    bool hasSiblingLinks() const override { return true; }
    bool storesLastSeparator() const override { return true; }
    bool underfull(const Node &node) const override;
    bool fits(const Node &node) const override;
    void afterInsert(Node &node, size_t index) const override;
    void beforeErase(Node &node, size_t index) const override;
    int decode(std::span<const uint8_t> bytes, Node &node) const override;
    void encode(const Node &node, bool isRoot, std::span<uint8_t> bytes) const override;
    bool encodeIfFits(const Node &node, bool isRoot, std::span<uint8_t> bytes) const override;

    void setFill(uint8_t fill) { fill_ = fill; }
    // Largest number of entries of an interior node.
    int interiorCapacity() const;

private:
    struct LeafLayout {
        int recnoBits, dupBits, trailBits, entryBytes;
    };
    LeafLayout leafLayout(const Node &node) const;
    // Stored key bytes of the whole leaf under the layout.
    size_t leafKeyBytes(const Node &node, const LeafLayout &layout) const;
    // Stored bytes of entry i after entry previous (none: i is first), with
    // the counts' full width.
    size_t storedBytes(const Node &node, size_t i, size_t previous) const;
    size_t trailingCount(const uint8_t *key, size_t trailMax) const;
    size_t sharedCount(const uint8_t *previous, const uint8_t *key, size_t trail, size_t previousTrail,
                       size_t dupMax) const;
    int decodeLeaf(std::span<const uint8_t> bytes, int count, Node &node) const;
    int decodeInterior(std::span<const uint8_t> bytes, int count, Node &node) const;
    // Encodes a leaf, measuring as it goes: false when it does not fit.
    bool encodeLeaf(const Node &node, bool isRoot, std::span<uint8_t> bytes) const;

    int keyLength_;
    uint8_t fill_;
};

} // namespace xbase::index

#endif
