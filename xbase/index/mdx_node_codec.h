// Encoding and decoding of .mdx nodes.
//
// A node is a count, a reserved word and fixed-size items (pointer, key).
// Leaves point at records; interior nodes point at child blocks and carry
// one extra pointer, for keys above the last stored key, after the items.
// Interior keys are the largest key of their child; they hold no record
// numbers, so a descent to one entry among equal keys picks the child by
// the largest entry of each candidate subtree (see BTree).
#ifndef XBASE_INDEX_MDX_NODE_CODEC_H
#define XBASE_INDEX_MDX_NODE_CODEC_H

#include "btree_node.h"

namespace xbase::index {

class MdxNodeCodec : public NodeCodec {
public:
    MdxNodeCodec(int keyLength, int itemLength, int maxKeys)
        : keyLength_(keyLength), itemLength_(itemLength), maxKeys_(maxKeys) {}

    size_t nodeBytes() const override;
    bool separatorsHaveRecno() const override { return false; }
    bool hasSiblingLinks() const override { return false; }
    bool storesLastSeparator() const override { return false; }
    bool underfull(const Node &node) const override;
    bool fits(const Node &node) const override;
    int decode(std::span<const uint8_t> bytes, Node &node) const override;
    void encode(const Node &node, bool isRoot, std::span<uint8_t> bytes) const override;

private:
    int keyLength_;
    int itemLength_;
    int maxKeys_;
};

// Item length and node capacity for a key length.
int mdxItemLength(int keyLength);
int mdxMaxKeys(int itemLength);

} // namespace xbase::index

#endif
