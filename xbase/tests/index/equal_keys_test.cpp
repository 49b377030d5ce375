// Many records under one key: the tree keeps them in record-number order,
// and finding, adding or removing one of them looks at a few nodes along
// one descent, not at every leaf the key fills.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "index/btree.h"
#include "index/cdx_node_codec.h"
#include "index/key_encoding.h"
#include "index/mdx_node_codec.h"

namespace xbase::index {
namespace {

// Nodes in memory, addressed from 1.
class MemorySpace : public NodeSpace {
public:
    explicit MemorySpace(size_t nodeBytes) : nodeBytes_(nodeBytes) {}
    int readNode(uint32_t address, std::span<uint8_t> out) override {
        auto it = nodes_.find(address);
        if (it == nodes_.end() || out.size() != nodeBytes_) return kIndexErrCorrupt;
        std::copy(it->second.begin(), it->second.end(), out.begin());
        return 0;
    }
    int writeNode(uint32_t address, std::span<const uint8_t> bytes) override {
        nodes_[address].assign(bytes.begin(), bytes.end());
        return 0;
    }
    int allocateNode(uint32_t *address) override {
        *address = next_++;
        nodes_[*address].assign(nodeBytes_, 0);
        return 0;
    }
    void freeNode(uint32_t address) override { nodes_.erase(address); }
    uint64_t nodeLimit() const override { return next_; }

private:
    size_t nodeBytes_;
    uint32_t next_ = 1;
    std::map<uint32_t, std::vector<uint8_t>> nodes_;
};

constexpr int kKeyLength = 10;
constexpr uint32_t kEqualCount = 20000;
// One descent with a binary search among the key's children is a few dozen
// node visits; walking the key's leaves (over 300 of them) is many more.
constexpr uint64_t kMostVisits = 80;

struct Tree {
    explicit Tree(IndexFormat format)
        : codec(format == IndexFormat::cdx
                    ? std::unique_ptr<NodeCodec>(new CdxNodeCodec(kKeyLength, ' '))
                    : std::unique_ptr<NodeCodec>(new MdxNodeCodec(kKeyLength, mdxItemLength(kKeyLength),
                                                                  mdxMaxKeys(mdxItemLength(kKeyLength))))),
          space(codec->nodeBytes()) {
        uint32_t root = 0;
        space.allocateNode(&root);
        tree = std::make_unique<BTree>(space, *codec, KeyOrder{format, KeyType::character}, kKeyLength, root);
        tree->initEmptyRoot();
    }
    std::unique_ptr<NodeCodec> codec;
    MemorySpace space;
    std::unique_ptr<BTree> tree;
};

std::vector<uint8_t> key(const char *text) { return encodeCharacterKey(text, kKeyLength); }

class IndexEqualKeys : public ::testing::TestWithParam<IndexFormat> {};

TEST_P(IndexEqualKeys, OneOfManyEqualKeysIsReachedInOneDescent) {
    Tree t(GetParam());
    BTree &tree = *t.tree;
    // A key before, 20,000 records of one key, a key after (record order as a
    // tag build adds them), then reread from the nodes as written.
    uint32_t recno = 0;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(tree.insert(key("APPLE"), ++recno, false), 0);
    const uint32_t firstEqual = recno + 1;
    for (uint32_t i = 0; i < kEqualCount; ++i) ASSERT_EQ(tree.insert(key("MANY"), ++recno, false), 0);
    const uint32_t lastEqual = recno;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(tree.insert(key("ZEBRA"), ++recno, false), 0);
    ASSERT_EQ(tree.flush(), 0);
    tree.dropCache(tree.root());

    struct Step {
        const char *what;
        int op; // 0 find, 1 remove, 2 insert, 3 find the entry after (descending seeks)
        uint32_t recno;
    };
    const Step steps[] = {
        {"find the first", 0, firstEqual},
        {"find one in the middle", 0, firstEqual + kEqualCount / 2},
        {"find the last", 0, lastEqual},
        {"find the one after one in the middle", 3, firstEqual + kEqualCount / 4},
        {"find the one after the last", 3, lastEqual},
        {"remove one in the middle", 1, firstEqual + kEqualCount / 3},
        {"add it back", 2, firstEqual + kEqualCount / 3},
        {"add one after the last", 2, recno + 1},
        {"remove the first", 1, firstEqual},
    };
    for (const Step &s : steps) {
        const uint64_t before = tree.nodeVisits();
        TreePath path;
        if (s.op == 0 || s.op == 3) {
            const bool after = s.op == 3;
            ASSERT_EQ(tree.find(TreeTarget{key("MANY"), s.recno, true}, after, path), 0) << s.what;
            std::vector<uint8_t> found;
            uint32_t foundRecno = 0;
            ASSERT_EQ(tree.entryAt(path, found, foundRecno), 0);
            EXPECT_EQ(foundRecno, after ? s.recno + 1 : s.recno) << s.what;
            EXPECT_EQ(found, key(after && s.recno == lastEqual ? "ZEBRA" : "MANY")) << s.what;
            EXPECT_LE(path.size(), 4u) << s.what; // a shallow tree
        } else if (s.op == 1) {
            ASSERT_EQ(tree.remove(key("MANY"), s.recno), 0) << s.what;
        } else {
            ASSERT_EQ(tree.insert(key("MANY"), s.recno, false), 0) << s.what;
        }
        EXPECT_LE(tree.nodeVisits() - before, kMostVisits) << s.what;
    }

    // Every entry is there once, equal keys in record-number order.
    std::vector<std::pair<std::string, uint32_t>> walked;
    TreePath path;
    for (int s = tree.first(path); s == 0; s = tree.stepForward(path)) {
        std::vector<uint8_t> k;
        uint32_t r = 0;
        ASSERT_EQ(tree.entryAt(path, k, r), 0);
        walked.emplace_back(std::string(k.begin(), k.end()), r);
    }
    std::vector<std::pair<std::string, uint32_t>> expected;
    for (uint32_t r = 1; r < firstEqual; ++r) expected.emplace_back(std::string("APPLE     "), r);
    for (uint32_t r = firstEqual + 1; r <= lastEqual; ++r)
        expected.emplace_back(std::string("MANY      "), r);
    expected.emplace_back(std::string("MANY      "), recno + 1);
    for (uint32_t r = lastEqual + 1; r <= recno; ++r) expected.emplace_back(std::string("ZEBRA     "), r);
    EXPECT_EQ(walked, expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, IndexEqualKeys, ::testing::Values(IndexFormat::cdx, IndexFormat::mdx),
                         [](const auto &info) {
                             return std::string(info.param == IndexFormat::cdx ? "cdx" : "mdx");
                         });

} // namespace
} // namespace xbase::index
