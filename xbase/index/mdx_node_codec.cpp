// Encoding and decoding of .mdx nodes (see mdx_node_codec.h).
#include "mdx_node_codec.h"

#include <cstring>

#include "index_file.h"
#include "mdx_layout.h"
#include "util/byte_order.h"

namespace xbase::index {

// Translates B-tree nodes to and from fixed-size .mdx blocks, and works out item size and key
// capacity for a key length. An item is a 4-byte pointer plus the key padded to a multiple of 4,
// so a 10-byte key takes 16 bytes. Encode and decode mirror each other: an interior node of n
// entries is stored as n - 1 items and one bare pointer, and fits counts stored keys by the same
// rule.
int mdxItemLength(int keyLength) { return 4 + ((keyLength + 3) / 4) * 4; }

int mdxMaxKeys(int itemLength) { return static_cast<int>(kMdxBlockBytes - 12) / itemLength; }

size_t MdxNodeCodec::nodeBytes() const { return kMdxBlockBytes; }

bool MdxNodeCodec::fits(const Node &node) const {
    // An interior node may hold maxKeys_ + 1 entries, because its last one is written without a
    // key; a leaf stops at maxKeys_.
    size_t keysStored = node.leaf ? node.count() : (node.count() == 0 ? 0 : node.count() - 1);
    return keysStored <= static_cast<size_t>(maxKeys_);
}

bool MdxNodeCodec::underfull(const Node &node) const {
    return node.count() * 2 < static_cast<size_t>(maxKeys_);
}

int MdxNodeCodec::decode(std::span<const uint8_t> bytes, Node &node) const {
    if (bytes.size() != kMdxBlockBytes) return kIndexErrCorrupt;
    const uint32_t count = getLe32(bytes.data());
    // A corrupt count is refused before it sizes an offset or an allocation.
    if (count > static_cast<uint32_t>(maxKeys_)) return kIndexErrCorrupt;
    const size_t item = static_cast<size_t>(itemLength_);
    const size_t len = static_cast<size_t>(keyLength_);
    const size_t trailing = sizeof(MdxNodeHeader) + count * item;
    if (trailing + 4 > kMdxBlockBytes) return kIndexErrCorrupt;
    const uint32_t extra = getLe32(bytes.data() + trailing);
    node.keyLength = keyLength_;
    node.clearEntries();
    node.left = node.right = kNoNode;
    // With a count of 3, a zero word gives a leaf of 3 entries, while a nonzero one gives an
    // interior node of 4 whose last key stays zero filled.
    node.leaf = extra == 0;
    const size_t entries = node.leaf ? count : count + 1;
    node.keys.assign(entries * len, 0);
    node.recnos.assign(entries, 0);
    if (!node.leaf) node.children.assign(entries, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *p = bytes.data() + sizeof(MdxNodeHeader) + i * item;
        std::memcpy(node.keys.data() + i * len, p + 4, len);
        if (node.leaf)
            node.recnos[i] = getLe32(p);
        else
            node.children[i] = getLe32(p);
    }
    if (!node.leaf) {
        node.children[count] = extra;
        node.lastOpen = true;
    }
    return 0;
}

void MdxNodeCodec::encode(const Node &node, bool, std::span<uint8_t> bytes) const {
    // The zero fill also clears the word after a leaf's items, which decode relies on to recognise
    // a leaf.
    std::memset(bytes.data(), 0, kMdxBlockBytes);
    const size_t item = static_cast<size_t>(itemLength_);
    const size_t len = static_cast<size_t>(keyLength_);
    const size_t stored = node.leaf ? node.count() : node.count() - 1;
    putLe32(bytes.data(), static_cast<uint32_t>(stored));
    for (size_t i = 0; i < stored; ++i) {
        uint8_t *p = bytes.data() + sizeof(MdxNodeHeader) + i * item;
        putLe32(p, node.leaf ? node.recnos[i] : node.children[i]);
        std::memcpy(p + 4, node.keys.data() + i * len, len);
    }
    if (!node.leaf) putLe32(bytes.data() + sizeof(MdxNodeHeader) + stored * item, node.children[stored]);
}

} // namespace xbase::index
