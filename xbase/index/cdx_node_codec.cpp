// Encoding and decoding of .cdx nodes (see cdx_node_codec.h).
#include "cdx_node_codec.h"

#include <algorithm>
#include <cstring>

#include "cdx_layout.h"
#include "index_file.h"
#include "util/byte_order.h"

namespace xbase::index {
namespace {

// Translates between a Node in memory and the page bytes of a .cdx node, and measures how full a
// node is. For leaves, leafLayout picks the bit split, then trailingCount and sharedCount decide
// how many bytes of a key are left out; measuring and encoding both go through them, so sizes
// agree with what is written. Decoding runs front to back because a leaf key is rebuilt from the
// one before it. Node::packedBytes caches a leaf's stored key bytes, negative when not known: fits
// and encodeLeaf set it, afterInsert and beforeErase adjust it.
int bitWidth(uint32_t v) {
    int bits = 0;
    while (v != 0) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

// Shifting a 32-bit value by 32 is undefined, so full width is handled apart. maskOf(4) is 15.
uint32_t maskOf(int bits) { return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u); }

} // namespace

size_t CdxNodeCodec::nodeBytes() const { return kCdxPageBytes; }

int CdxNodeCodec::interiorCapacity() const {
    // An entry is the key plus four bytes of record number and four of child address; a part entry
    // at the end is rounded away.
    return static_cast<int>(kCdxInteriorAreaBytes) / (keyLength_ + 8);
}

CdxNodeCodec::LeafLayout CdxNodeCodec::leafLayout(const Node &node) const {
    uint32_t maxRecno = 0;
    for (uint32_t r : node.recnos) maxRecno = std::max(maxRecno, r);
    // A count can equal the key length itself (a key of nothing but fill), so the width must hold
    // that value: length 10 needs 4 bits.
    const int countBits = bitWidth(static_cast<uint32_t>(keyLength_));
    const int needRecno = std::max(1, bitWidth(maxRecno));
    // The smallest entry that holds the largest record number wins, and its spare bits go to the
    // record number. With key length 10 and largest record 300 (9 bits), two bytes leave only 8
    // bits, so three bytes are used with 16 record bits.
    for (int bytes = 1; bytes <= 4; ++bytes) {
        int spare = 8 * bytes - 2 * countBits;
        if (spare >= needRecno) return {spare, countBits, countBits, bytes};
    }
    // Long keys with large record numbers: fewer bits for the counts (a
    // smaller duplicate or trailing count only stores more key bytes).
    int counts = std::min(countBits, (32 - needRecno) / 2);
    // The halving rounds down and the odd bit goes to the record number. Key length 100 (7 count
    // bits) with a 19-bit record number gives counts of 6 bits and 20 record bits.
    return {32 - 2 * counts, counts, counts, 4};
}

size_t CdxNodeCodec::trailingCount(const uint8_t *key, size_t trailMax) const {
    const size_t len = static_cast<size_t>(keyLength_);
    size_t trail = 0;
    while (trail < len && trail < trailMax && key[len - 1 - trail] == fill_) ++trail;
    return trail;
}

// Bytes a key shares with the previous one. Only the previous key's stored
// part counts: readers rebuild a key from the previous key's stored bytes,
// without the trailing fill.
size_t CdxNodeCodec::sharedCount(const uint8_t *previous, const uint8_t *key, size_t trail,
                                 size_t previousTrail, size_t dupMax) const {
    const size_t len = static_cast<size_t>(keyLength_);
    // The first limit keeps dup + trail within the key length, the second stops at the previous
    // key's stored part. With blank fill and length 5, "AB" followed by "AB  C" shares 2 bytes,
    // not 4, and stores 3.
    const size_t limit = std::min({len - trail, len - previousTrail, dupMax});
    size_t dup = 0;
    while (dup < limit && previous[dup] == key[dup]) ++dup;
    return dup;
}

size_t CdxNodeCodec::leafKeyBytes(const Node &node, const LeafLayout &layout) const {
    const size_t len = static_cast<size_t>(keyLength_);
    const size_t dupMax = maskOf(layout.dupBits);
    const size_t trailMax = maskOf(layout.trailBits);
    size_t total = 0;
    size_t previousTrail = len;
    for (size_t i = 0; i < node.count(); ++i) {
        const uint8_t *k = node.keys.data() + i * len;
        // The trailing count comes first because it limits the shared count; encodeLeaf must keep
        // the same order to arrive at the same sizes.
        const size_t trail = trailingCount(k, trailMax);
        const size_t dup = i == 0 ? 0 : sharedCount(k - len, k, trail, previousTrail, dupMax);
        total += len - dup - trail;
        previousTrail = trail;
    }
    return total;
}

// Marks the absence of a previous entry; index 0 is a valid one and cannot serve.
constexpr size_t kNoPrevious = static_cast<size_t>(-1);

// The previous entry is passed in rather than taken as i - 1, so that the callers can price an
// entry against a neighbour two places away, as if the one between were not there.
size_t CdxNodeCodec::storedBytes(const Node &node, size_t i, size_t previous) const {
    const size_t len = static_cast<size_t>(keyLength_);
    const size_t countMax = maskOf(bitWidth(static_cast<uint32_t>(keyLength_)));
    const uint8_t *k = node.keys.data() + i * len;
    const size_t trail = trailingCount(k, countMax);
    if (previous == kNoPrevious) return len - trail;
    const uint8_t *p = node.keys.data() + previous * len;
    const size_t dup = sharedCount(p, k, trail, trailingCount(p, countMax), countMax);
    return len - dup - trail;
}

// The cache holds the stored key bytes for counts of full width; only a
// leaf whose layout has full-width counts uses it.
void CdxNodeCodec::afterInsert(Node &node, size_t index) const {
    if (node.packedBytes < 0) return;
    const size_t before = index == 0 ? kNoPrevious : index - 1;
    // The new entry is already in the node. Only it and its successor change cost: putting "ABXA"
    // between "ABCD" and "ABXY" adds 2 bytes for itself, while the successor drops from 2 to 1, so
    // the total grows by 1.
    long delta = static_cast<long>(storedBytes(node, index, before));
    if (index + 1 < node.count()) {
        delta += static_cast<long>(storedBytes(node, index + 1, index));
        delta -= static_cast<long>(storedBytes(node, index + 1, before));
    }
    node.packedBytes += static_cast<int>(delta);
}

void CdxNodeCodec::beforeErase(Node &node, size_t index) const {
    if (node.packedBytes < 0) return;
    const size_t before = index == 0 ? kNoPrevious : index - 1;
    // Mirror of afterInsert. It must run while the entry is still in the node, since both its own
    // bytes and its successor's are measured against it.
    long delta = -static_cast<long>(storedBytes(node, index, before));
    if (index + 1 < node.count()) {
        delta -= static_cast<long>(storedBytes(node, index + 1, index));
        delta += static_cast<long>(storedBytes(node, index + 1, before));
    }
    node.packedBytes += static_cast<int>(delta);
}

bool CdxNodeCodec::fits(const Node &node) const {
    if (!node.leaf) return node.count() <= static_cast<size_t>(interiorCapacity());
    const LeafLayout layout = leafLayout(node);
    // Looking at dupBits is enough, as leafLayout gives both counts the same width. With narrower
    // counts the cached size does not apply and the leaf is measured afresh.
    const bool fullCounts = layout.dupBits == bitWidth(static_cast<uint32_t>(keyLength_));
    size_t keyBytes;
    if (fullCounts && node.packedBytes >= 0) {
        keyBytes = static_cast<size_t>(node.packedBytes);
    } else {
        keyBytes = leafKeyBytes(node, layout);
        if (fullCounts) node.packedBytes = static_cast<int>(keyBytes);
    }
    // Entries and key bytes share one area, so a larger record number alone can make a leaf
    // overflow by widening every entry.
    size_t used = node.count() * static_cast<size_t>(layout.entryBytes) + keyBytes;
    return used <= kCdxLeafAreaBytes;
}

bool CdxNodeCodec::underfull(const Node &node) const {
    // Exactly half full does not count as underfull: with a capacity of 27, 13 entries are
    // underfull and 14 are not.
    if (!node.leaf) return node.count() * 2 < static_cast<size_t>(interiorCapacity());
    LeafLayout layout = leafLayout(node);
    size_t used = node.count() * static_cast<size_t>(layout.entryBytes) + leafKeyBytes(node, layout);
    return used * 2 < kCdxLeafAreaBytes;
}

int CdxNodeCodec::decode(std::span<const uint8_t> bytes, Node &node) const {
    // The later reads of the header and entries rely on this exact size. After an error from the
    // entry decoding the node is partly filled and must not be used.
    if (bytes.size() != kCdxPageBytes) return kIndexErrCorrupt;
    CdxNodeHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    const uint16_t attributes = getLe16(header.attributes);
    const int count = getLe16(header.keyCount);
    node.keyLength = keyLength_;
    node.clearEntries();
    node.leaf = (attributes & kCdxNodeLeaf) != 0;
    node.left = getLe32(header.leftSibling);
    node.right = getLe32(header.rightSibling);
    return node.leaf ? decodeLeaf(bytes, count, node) : decodeInterior(bytes, count, node);
}

int CdxNodeCodec::decodeInterior(std::span<const uint8_t> bytes, int count, Node &node) const {
    const size_t entryBytes = static_cast<size_t>(keyLength_) + 8;
    // The count comes from the file, so it is bounded before it sizes the vectors or the reads.
    if (static_cast<size_t>(count) * entryBytes > kCdxInteriorAreaBytes) return kIndexErrCorrupt;
    node.keys.resize(static_cast<size_t>(count) * static_cast<size_t>(keyLength_));
    node.recnos.resize(static_cast<size_t>(count));
    node.children.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t *e = bytes.data() + kCdxInteriorEntriesOffset + static_cast<size_t>(i) * entryBytes;
        std::memcpy(node.keys.data() + static_cast<size_t>(i) * static_cast<size_t>(keyLength_), e,
                    static_cast<size_t>(keyLength_));
        // Record number and child address are big-endian here, unlike the little-endian header
        // fields.
        node.recnos[static_cast<size_t>(i)] = getBe32(e + keyLength_);
        node.children[static_cast<size_t>(i)] = getBe32(e + keyLength_ + 4);
    }
    return 0;
}

int CdxNodeCodec::decodeLeaf(std::span<const uint8_t> bytes, int count, Node &node) const {
    CdxLeafHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    const int entryBytes = header.entryBytes;
    const int recnoBits = header.recnoBits, dupBits = header.dupBits, trailBits = header.trailBits;
    // Accepts entries of up to 6 bytes, wider than the 4 that leafLayout produces. The bit check
    // also keeps the shifts below within the 64-bit value.
    if (entryBytes < 1 || entryBytes > 6 || recnoBits + dupBits + trailBits > 8 * entryBytes)
        return kIndexErrCorrupt;
    const size_t entriesEnd = sizeof(CdxLeafHeader) + static_cast<size_t>(count) * entryBytes;
    if (entriesEnd > kCdxPageBytes) return kIndexErrCorrupt;
    const uint64_t recnoMask = getLe32(header.recnoMask);
    const uint64_t dupMask = header.dupMask, trailMask = header.trailMask;
    const size_t len = static_cast<size_t>(keyLength_);
    node.keys.resize(static_cast<size_t>(count) * len);
    node.recnos.resize(static_cast<size_t>(count));
    // Start of the key bytes read so far; they are laid out from the page end downwards, the first
    // key last.
    size_t p = kCdxPageBytes;
    for (int i = 0; i < count; ++i) {
        const uint8_t *e = bytes.data() + sizeof(CdxLeafHeader) + static_cast<size_t>(i) * entryBytes;
        uint64_t v = 0;
        for (int b = entryBytes - 1; b >= 0; --b) v = (v << 8) | e[b];
        const size_t dup = static_cast<size_t>((v >> recnoBits) & dupMask);
        const size_t trail = static_cast<size_t>((v >> (recnoBits + dupBits)) & trailMask);
        // A sum above the key length would make the unsigned subtraction below wrap, and the first
        // entry has no key to share with.
        if (dup + trail > len || (i == 0 && dup != 0)) return kIndexErrCorrupt;
        const size_t stored = len - dup - trail;
        // Keeps the key bytes from running into the entry table; written as a sum so that nothing
        // goes below zero.
        if (p < entriesEnd + stored) return kIndexErrCorrupt;
        p -= stored;
        uint8_t *k = node.keys.data() + static_cast<size_t>(i) * len;
        // The previous key is already complete in node.keys from the last round, so its leading
        // bytes can be copied directly.
        if (dup > 0) std::memcpy(k, k - len, dup);
        std::memcpy(k + dup, bytes.data() + p, stored);
        std::memset(k + dup + stored, fill_, trail);
        node.recnos[static_cast<size_t>(i)] = static_cast<uint32_t>(v & recnoMask);
    }
    return 0;
}

// Reports no failure, so the node must be known to fit; use encodeIfFits when that is open.
void CdxNodeCodec::encode(const Node &node, bool isRoot, std::span<uint8_t> bytes) const {
    if (node.leaf)
        encodeLeaf(node, isRoot, bytes);
    else
        encodeIfFits(node, isRoot, bytes);
}

bool CdxNodeCodec::encodeIfFits(const Node &node, bool isRoot, std::span<uint8_t> bytes) const {
    if (node.leaf) return encodeLeaf(node, isRoot, bytes);
    // An interior node is refused before the buffer is touched, whereas encodeLeaf may return
    // false with the buffer already cleared and partly written.
    if (node.count() > static_cast<size_t>(interiorCapacity())) return false;
    std::memset(bytes.data(), 0, kCdxPageBytes);
    CdxNodeHeader header{};
    putLe16(header.attributes, static_cast<uint16_t>(isRoot ? kCdxNodeRoot : 0));
    putLe16(header.keyCount, static_cast<uint16_t>(node.count()));
    putLe32(header.leftSibling, node.left);
    putLe32(header.rightSibling, node.right);
    const size_t len = static_cast<size_t>(keyLength_);
    std::memcpy(bytes.data(), &header, sizeof header);
    for (size_t i = 0; i < node.count(); ++i) {
        uint8_t *e = bytes.data() + kCdxInteriorEntriesOffset + i * (len + 8);
        std::memcpy(e, node.keys.data() + i * len, len);
        putBe32(e + len, node.recnos[i]);
        putBe32(e + len + 4, node.children[i]);
    }
    return true;
}

bool CdxNodeCodec::encodeLeaf(const Node &node, bool isRoot, std::span<uint8_t> bytes) const {
    // Clears the gap between entries and key bytes, which would otherwise keep old buffer
    // contents.
    std::memset(bytes.data(), 0, kCdxPageBytes);
    CdxNodeHeader header{};
    putLe16(header.attributes, static_cast<uint16_t>(kCdxNodeLeaf | (isRoot ? kCdxNodeRoot : 0)));
    putLe16(header.keyCount, static_cast<uint16_t>(node.count()));
    putLe32(header.leftSibling, node.left);
    putLe32(header.rightSibling, node.right);
    const size_t len = static_cast<size_t>(keyLength_);
    const LeafLayout layout = leafLayout(node);
    CdxLeafHeader leaf{};
    leaf.node = header;
    putLe32(leaf.recnoMask, maskOf(layout.recnoBits));
    leaf.dupMask = static_cast<uint8_t>(maskOf(layout.dupBits));
    leaf.trailMask = static_cast<uint8_t>(maskOf(layout.trailBits));
    leaf.recnoBits = static_cast<uint8_t>(layout.recnoBits);
    leaf.dupBits = static_cast<uint8_t>(layout.dupBits);
    leaf.trailBits = static_cast<uint8_t>(layout.trailBits);
    leaf.entryBytes = static_cast<uint8_t>(layout.entryBytes);
    const size_t dupMax = maskOf(layout.dupBits), trailMax = maskOf(layout.trailBits);
    size_t p = kCdxPageBytes;
    size_t previousTrail = len;
    for (size_t i = 0; i < node.count(); ++i) {
        const uint8_t *k = node.keys.data() + i * len;
        const size_t trail = trailingCount(k, trailMax);
        const size_t dup = i == 0 ? 0 : sharedCount(k - len, k, trail, previousTrail, dupMax);
        previousTrail = trail;
        const size_t stored = len - dup - trail;
        const size_t entriesEnd = (i + 1) * static_cast<size_t>(layout.entryBytes);
        // Tested before the copy and counting this entry's own slot, so key bytes never overwrite
        // the entries.
        if ((kCdxPageBytes - p) + stored + entriesEnd > kCdxLeafAreaBytes) return false;
        p -= stored;
        std::memcpy(bytes.data() + p, k + dup, stored);
        // Record number lowest, then dup, then trail. With 16 record bits and 4 dup bits, trail 3,
        // dup 2 and record 300 give 0x32012C, written below as 2C 01 32.
        uint64_t v = (static_cast<uint64_t>(trail) << (layout.recnoBits + layout.dupBits)) |
                     (static_cast<uint64_t>(dup) << layout.recnoBits) | node.recnos[i];
        uint8_t *e = bytes.data() + sizeof(CdxLeafHeader) + i * static_cast<size_t>(layout.entryBytes);
        for (int b = 0; b < layout.entryBytes; ++b) e[b] = static_cast<uint8_t>(v >> (8 * b));
    }
    const size_t used = (kCdxPageBytes - p) + node.count() * static_cast<size_t>(layout.entryBytes);
    putLe16(leaf.freeBytes, static_cast<uint16_t>(kCdxLeafAreaBytes - used));
    // The header goes in last because its free byte count is known only once all keys are placed.
    std::memcpy(bytes.data(), &leaf, sizeof leaf);
    // The stored key bytes as fits() measures them (the size cache it keeps).
    if (layout.dupBits == bitWidth(static_cast<uint32_t>(keyLength_)))
        node.packedBytes = static_cast<int>(kCdxPageBytes - p);
    return true;
}

} // namespace xbase::index
