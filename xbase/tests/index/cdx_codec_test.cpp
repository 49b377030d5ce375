// .cdx leaf compression: what is written decodes to the same entries, the
// node header describes the layout, and the free-byte count is exact.
#include <gtest/gtest.h>

#include <random>

#include "index/cdx_layout.h"
#include "index/cdx_node_codec.h"
#include "index/index_file.h"
#include "util/byte_order.h"

namespace xbase::index {
namespace {

// One row per page layout: keyLength, fill and maxRecno drive the sample node, and the expected
// fields are the widths the encoder must write in the leaf header. In each row the record number
// bits plus twice the count bits fill the entry exactly: 16 + 4 + 4 bits make 3 bytes.
struct LeafCase {
    const char *label;
    int keyLength;
    uint8_t fill;
    uint32_t maxRecno;
    int expectedEntryBytes;
    int expectedRecnoBits;
    int expectedCountBits;
};

class IndexCdxLeaf : public ::testing::TestWithParam<LeafCase> {};

// Entries with shared prefixes and fill at the end, as many as fit.
Node sampleLeaf(const LeafCase &c, const CdxNodeCodec &codec) {
    // The seed comes from the case itself, so a failing row gives the same keys and record numbers
    // on each run.
    std::mt19937 random(static_cast<uint32_t>(c.keyLength) * 31 + c.maxRecno);
    Node node;
    node.keyLength = c.keyLength;
    std::vector<std::vector<uint8_t>> keys;
    for (int i = 0; i < 400; ++i) {
        std::vector<uint8_t> key(static_cast<size_t>(c.keyLength), c.fill);
        // At least one letter is written, so no key is pure fill. Three letters give long shared
        // prefixes, and short keys must repeat: 4-byte keys have only 3 + 9 + 27 + 81 = 120 values
        // for 400 draws.
        const size_t used = 1 + random() % static_cast<size_t>(c.keyLength);
        for (size_t j = 0; j < used; ++j) key[j] = static_cast<uint8_t>('A' + random() % 3);
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i) {
        // The first entry carries maxRecno, so the record number width follows from the case
        // however few entries fit.
        const uint32_t recno = i == 0 ? c.maxRecno : 1 + static_cast<uint32_t>(random() % c.maxRecno);
        node.insertEntry(node.count(), keys[i], recno, 0);
        // The node is filled one entry too far and that entry is taken back, which leaves a page
        // as full as the codec allows.
        if (!codec.fits(node)) {
            node.eraseEntry(node.count() - 1);
            break;
        }
    }
    return node;
}

TEST_P(IndexCdxLeaf, RoundTripsWithTheLayoutInItsHeader) {
    const LeafCase &c = GetParam();
    CdxNodeCodec codec(c.keyLength, c.fill);
    Node node = sampleLeaf(c, codec);
    ASSERT_GT(node.count(), 0u);
    node.left = 1536;
    node.right = kNoNode;
    std::vector<uint8_t> bytes(kCdxPageBytes);
    codec.encode(node, true, bytes);
    CdxLeafHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // 3 is the root bit 1 plus the leaf bit 2; the interior test passes false to encode and
    // expects 0.
    EXPECT_EQ(getLe16(header.node.attributes), 3);
    EXPECT_EQ(getLe16(header.node.keyCount), node.count());
    EXPECT_EQ(getLe32(header.node.leftSibling), 1536u);
    EXPECT_EQ(getLe32(header.node.rightSibling), 0xFFFFFFFFu);
    EXPECT_EQ(header.entryBytes, c.expectedEntryBytes);
    EXPECT_EQ(header.recnoBits, c.expectedRecnoBits);
    EXPECT_EQ(header.dupBits, c.expectedCountBits);
    EXPECT_EQ(header.trailBits, c.expectedCountBits);
    // Shifting a 32-bit value by 32 is undefined, so the row with 32 record number bits needs its
    // own mask. A width of 10 gives 0x3FF.
    EXPECT_EQ(getLe32(header.recnoMask),
              c.expectedRecnoBits >= 32 ? 0xFFFFFFFFu : (1u << c.expectedRecnoBits) - 1);
    // Free bytes: the area not taken by entries and stored key bytes. The
    // lowest stored key byte lies right above the free gap.
    const size_t entriesEnd = sizeof(CdxLeafHeader) + node.count() * header.entryBytes;
    // The gap must be zero throughout. The letters in the keys are not zero, so a count that
    // reaches up into them stops the loop.
    const size_t free = getLe16(header.freeBytes);
    EXPECT_LE(entriesEnd + free, kCdxPageBytes);
    for (size_t i = entriesEnd; i < entriesEnd + free; ++i) ASSERT_EQ(bytes[i], 0) << i;

    // The target node starts out blank, so keys, links and the leaf flag can only come from the
    // page and the codec's key length and fill.
    Node decoded;
    ASSERT_EQ(codec.decode(bytes, decoded), 0);
    EXPECT_TRUE(decoded.leaf);
    EXPECT_EQ(decoded.keys, node.keys);
    EXPECT_EQ(decoded.recnos, node.recnos);
    EXPECT_EQ(decoded.left, 1536u);
}

// A record number of 5000000 needs 23 bits. With two 4-bit counts that makes 31, and the spare bit
// of the 4 bytes goes to the record number, hence 24. With 32 record number bits no count is left,
// so keys of 100 bytes are stored whole.
const LeafCase kLeafCases[] = {
    // Small record numbers fit beside the counts in two bytes.
    {"name10_small", 10, ' ', 200, 2, 8, 4},
    {"name10_large", 10, ' ', 60000, 3, 16, 4},
    {"int4_binary", 4, 0, 1000, 2, 10, 3},
    {"int4_tiny", 4, 0, 3, 1, 2, 3},
    {"date8", 8, 0, 5000000, 4, 24, 4},
    {"text240", 240, ' ', 200, 3, 8, 8},
    // Long keys and record numbers beyond what 4 bytes leave: narrower counts.
    {"text240_many", 240, ' ', 5000000, 4, 24, 4},
    {"text100_huge_recno", 100, ' ', 0xFFFFFFF0u, 4, 32, 0},
};

INSTANTIATE_TEST_SUITE_P(Layouts, IndexCdxLeaf, ::testing::ValuesIn(kLeafCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(IndexCdxInterior, RoundTripsWithBigEndianPointers) {
    CdxNodeCodec codec(6, ' ');
    // An interior entry is the whole key plus two 4-byte numbers, 6 + 4 + 4 = 14 bytes, and 500 is
    // the 512-byte page less its 12-byte header. That gives 35 entries.
    EXPECT_EQ(codec.interiorCapacity(), 500 / 14);
    Node node;
    node.leaf = false;
    node.keyLength = 6;
    node.insertEntry(0, std::vector<uint8_t>{'A', 'B', 'C', ' ', ' ', ' '}, 0x01020304, 0x00000A00);
    node.insertEntry(1, std::vector<uint8_t>{'X', 'Y', 'Z', 'Z', 'Y', ' '}, 7, 0x00001400);
    node.left = kNoNode;
    node.right = 0x2000;
    std::vector<uint8_t> bytes(kCdxPageBytes);
    codec.encode(node, false, bytes);
    EXPECT_EQ(getLe16(bytes.data()), 0);
    // Entry 0 starts at byte 12 with its 6 key bytes, so the record number is at 18 and the child
    // at 22; entry 1 follows 14 bytes later. Four different bytes in the record number make a
    // wrong byte order show.
    EXPECT_EQ(getBe32(bytes.data() + 12 + 6), 0x01020304u);
    EXPECT_EQ(getBe32(bytes.data() + 12 + 10), 0x00000A00u);
    EXPECT_EQ(getBe32(bytes.data() + 12 + 14 + 10), 0x00001400u);
    Node decoded;
    ASSERT_EQ(codec.decode(bytes, decoded), 0);
    EXPECT_FALSE(decoded.leaf);
    EXPECT_EQ(decoded.keys, node.keys);
    EXPECT_EQ(decoded.recnos, node.recnos);
    EXPECT_EQ(decoded.children, node.children);
    EXPECT_EQ(decoded.right, 0x2000u);
}

// A key is never built from the previous key's dropped fill bytes: readers
// rebuild keys from the stored bytes only.
TEST(IndexCdxLeafSharing, SharesOnlyStoredBytes) {
    CdxNodeCodec codec(6, ' ');
    Node node;
    node.keyLength = 6;
    // An all-blank key leaves no stored bytes. The next key also begins with a blank, which must
    // not count as shared.
    node.insertEntry(0, std::vector<uint8_t>{' ', ' ', ' ', ' ', ' ', ' '}, 1, 0);
    node.insertEntry(1, std::vector<uint8_t>{' ', 'N', 'o', 'n', 'e', ' '}, 2, 0);
    std::vector<uint8_t> bytes(kCdxPageBytes);
    codec.encode(node, true, bytes);
    // Entry 1: duplicate count 0, trailing count 1.
    const int entryBytes = bytes[23], recnoBits = bytes[20], dupBits = bytes[21];
    uint32_t v = 0;
    // Entry 1 is assembled from its highest byte down, as entries are little-endian. Record number
    // lies lowest, then duplicate count, then trailing count: with widths of 2 and 3 bits, record
    // 2 gives 2 + (1 << 5) = 34.
    for (int b = entryBytes - 1; b >= 0; --b) v = (v << 8) | bytes[static_cast<size_t>(24 + entryBytes + b)];
    EXPECT_EQ((v >> recnoBits) & ((1u << dupBits) - 1), 0u);
    EXPECT_EQ(v >> (recnoBits + dupBits), 1u);
}

TEST(IndexCdxLeafDecode, RejectsImpossibleLayouts) {
    CdxNodeCodec codec(10, ' ');
    struct Case {
        const char *label;
        void (*apply)(std::vector<uint8_t> &);
    };
    // Record numbers from 60000 up take the 3-byte layout with 16, 4 and 4 bits. So 30 record
    // number bits overflow the 24 available, and 300 entries would need 900 bytes of a 512-byte
    // page.
    const Case cases[] = {
        {"zero entry bytes", [](auto &b) { b[23] = 0; }},
        {"bits beyond entry", [](auto &b) { b[20] = 30; }},
        {"entries beyond node", [](auto &b) { putLe16(&b[2], 300); }},
        {"counts beyond key",
         [](auto &b) {
             // With all bits set both counts read 15, far more than a 10-byte key can hold.
             b[24] = 0xFF;
             b[25] = 0xFF;
             b[26] = 0xFF;
         }},
    };
    Node node;
    node.keyLength = 10;
    for (int i = 0; i < 5; ++i)
        node.insertEntry(node.count(), std::vector<uint8_t>(10, static_cast<uint8_t>('a' + i)), 60000u + i,
                         0);
    std::vector<uint8_t> good(kCdxPageBytes);
    codec.encode(node, true, good);
    for (const auto &c : cases) {
        // Each case damages its own copy, so only one field is wrong at a time.
        auto bytes = good;
        c.apply(bytes);
        Node decoded;
        EXPECT_EQ(codec.decode(bytes, decoded), kIndexErrCorrupt) << c.label;
    }
}

} // namespace
} // namespace xbase::index
