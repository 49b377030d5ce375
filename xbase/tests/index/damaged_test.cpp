// Damaged and foreign index files: each gives an error status, never a
// crash, a hang or a read outside the file.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "index/index_walk.h"
#include "index/key_encoding.h"
#include "support/index_test_util.h"
#include "util/byte_order.h"

namespace xbase::index {
namespace {

using testing::ScratchDir;

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that can't
// be opened gives an empty vector, not an error.
std::vector<uint8_t> readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters where the new content is shorter than the old, as in the test that cuts
// files. The stream closes on return, so the bytes are written out before the file is opened
// again.
void writeAll(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A valid file with one multi-level tag "K" (keys of 16 bytes).
std::string buildFile(const ScratchDir &dir, IndexFormat format, const std::string &name) {
    const std::string path = dir.file(name);
    auto file = createIndexFile(path, format, nullptr);
    EXPECT_TRUE(file);
    TagSpec spec;
    spec.name = "K";
    spec.keyExpression = "NAME";
    spec.keyLength = 16;
    IndexTag *tag = nullptr;
    EXPECT_EQ(file->addTag(spec, &tag), 0);
    // 3001 is prime, so the products give each number from 1 to 3000 once, in scattered order:
    // record 1 gets "key 1917", record 2 "key 833". No key repeats, and inserts land all over the
    // tree. The number of keys matters: the node damages below need an interior root with child
    // pointers.
    for (uint32_t r = 1; r <= 3000; ++r)
        EXPECT_EQ(tag->insert(encodeCharacterKey("key " + std::to_string(r * 7919 % 3001), 16), r), 0);
    return path;
}

// Opens and walks; returns the first error status (0 when all went well).
int openAndWalk(const std::string &path, IndexFormat format) {
    IndexWalkResult result;
    return walkIndexFile(path, format, 1'000'000, &result);
}

// One way to spoil a valid file. The label becomes part of the test name, so it must be unique and
// hold only letters, digits and underscores. The function pointer takes lambdas only while they
// capture nothing.
struct Damage {
    const char *label;
    IndexFormat format;
    // Changes the file's bytes; given the offset of the tag's root node.
    void (*apply)(std::vector<uint8_t> &bytes, uint32_t root);
};

// Where things are in the files buildFile writes.
constexpr uint32_t kCdxTagHeader = 1536;
constexpr uint32_t kMdxTagHeaderPage = 4;

uint32_t rootOf(const std::vector<uint8_t> &bytes, IndexFormat format) {
    if (format == IndexFormat::cdx) return getLe32(bytes.data() + kCdxTagHeader);
    return getLe32(bytes.data() + kMdxTagHeaderPage * 512) * 512;
}

// Offsets into nodes assume the 16-byte keys of buildFile. In a .cdx interior node the first child
// pointer follows the 12-byte header, the key and a 4-byte record number, at root + 32, and is
// big-endian. In an .mdx node it is at root + 8, little-endian. Changing the key length or the tag
// layout in buildFile means adjusting these numbers.
const Damage kDamages[] = {
    // .cdx file header and tag header
    {"cdx_key_length_zero", IndexFormat::cdx, [](auto &b, uint32_t) { putLe16(&b[12], 0); }},
    {"cdx_key_length_too_big", IndexFormat::cdx, [](auto &b, uint32_t) { putLe16(&b[12], 300); }},
    {"cdx_not_compact", IndexFormat::cdx, [](auto &b, uint32_t) { b[14] = 0; }},
    {"cdx_root_outside", IndexFormat::cdx, [](auto &b, uint32_t) { putLe32(&b[0], 0x7FFFFE00); }},
    {"cdx_root_in_header", IndexFormat::cdx, [](auto &b, uint32_t) { putLe32(&b[0], 512); }},
    {"cdx_root_unaligned", IndexFormat::cdx, [](auto &b, uint32_t) { putLe32(&b[0], 1025); }},
    {"cdx_tag_key_length_too_big", IndexFormat::cdx,
     [](auto &b, uint32_t) { putLe16(&b[kCdxTagHeader + 12], 241); }},
    {"cdx_tag_root_outside", IndexFormat::cdx,
     [](auto &b, uint32_t) { putLe32(&b[kCdxTagHeader], 0x10000000); }},
    {"cdx_expression_lengths_too_big", IndexFormat::cdx,
     [](auto &b, uint32_t) { putLe16(&b[kCdxTagHeader + 510], 600); }},
    {"cdx_directory_points_outside", IndexFormat::cdx,
     [](auto &b, uint32_t) {
         // The directory leaf's only entry: record number = tag header offset.
         b[1024 + 24] = 0xFF;
         // The record number occupies the low bits of an entry, so these two bytes make the offset
         // end in 0xFF. A real tag header offset such as 1536 is a multiple of 512.
         b[1024 + 25] = 0x7F;
     }},
    // .cdx nodes
    {"cdx_child_outside", IndexFormat::cdx,
     [](auto &b, uint32_t root) { putBe32(&b[root + 12 + 16 + 4], 0x7FFFFE00); }},
    {"cdx_child_is_its_parent", IndexFormat::cdx,
     [](auto &b, uint32_t root) { putBe32(&b[root + 12 + 16 + 4], root); }},
    {"cdx_interior_count_too_big", IndexFormat::cdx,
     [](auto &b, uint32_t root) { putLe16(&b[root + 2], 400); }},
    {"cdx_root_claims_leaf_with_bad_layout", IndexFormat::cdx,
     [](auto &b, uint32_t root) {
         putLe16(&b[root], 3);
         // As a leaf header, byte 23 is the entry width; in the interior node that was here it
         // belonged to the first key, which covers bytes 12 to 27.
         b[root + 23] = 9;
     }},
    {"cdx_root_claims_leaf_with_huge_count", IndexFormat::cdx,
     [](auto &b, uint32_t root) {
         putLe16(&b[root], 3);
         putLe16(&b[root + 2], 0xFFFF);
         // The widths agree with each other, 16 + 4 + 4 bits in 3 bytes, so the count alone is
         // impossible: 65535 entries would take 196605 bytes.
         b[root + 20] = 16;
         b[root + 21] = 4;
         b[root + 22] = 4;
         b[root + 23] = 3;
     }},
    // .mdx header and tag
    {"mdx_wrong_version", IndexFormat::mdx, [](auto &b, uint32_t) { b[0] = 0x30; }},
    {"mdx_wrong_block_size", IndexFormat::mdx, [](auto &b, uint32_t) { putLe16(&b[22], 4096); }},
    {"mdx_too_many_tags", IndexFormat::mdx, [](auto &b, uint32_t) { putLe16(&b[28], 60); }},
    {"mdx_tag_header_outside", IndexFormat::mdx,
     [](auto &b, uint32_t) { putLe32(&b[512 + 32], 0x00FFFFFF); }},
    {"mdx_tag_header_in_table", IndexFormat::mdx, [](auto &b, uint32_t) { putLe32(&b[512 + 32], 1); }},
    {"mdx_key_length_too_big", IndexFormat::mdx,
     [](auto &b, uint32_t) { putLe16(&b[kMdxTagHeaderPage * 512 + 12], 200); }},
    {"mdx_bad_key_type", IndexFormat::mdx, [](auto &b, uint32_t) { b[kMdxTagHeaderPage * 512 + 9] = 'Q'; }},
    {"mdx_item_length_too_small", IndexFormat::mdx,
     [](auto &b, uint32_t) { putLe16(&b[kMdxTagHeaderPage * 512 + 18], 8); }},
    {"mdx_root_outside", IndexFormat::mdx,
     [](auto &b, uint32_t) { putLe32(&b[kMdxTagHeaderPage * 512], 0x00FFFFFF); }},
    // .mdx nodes
    {"mdx_child_outside", IndexFormat::mdx,
     [](auto &b, uint32_t root) { putLe32(&b[root + 8], 0x00FFFFF0); }},
    {"mdx_child_is_its_parent", IndexFormat::mdx,
     [](auto &b, uint32_t root) { putLe32(&b[root + 8], root / 512); }},
    {"mdx_child_in_header", IndexFormat::mdx, [](auto &b, uint32_t root) { putLe32(&b[root + 8], 2); }},
    {"mdx_count_too_big", IndexFormat::mdx, [](auto &b, uint32_t root) { putLe32(&b[root], 5000); }},
};

class IndexDamaged : public ::testing::TestWithParam<Damage> {};

TEST_P(IndexDamaged, GivesAnErrorStatus) {
    const Damage &d = GetParam();
    ScratchDir dir;
    const std::string path = buildFile(dir, d.format, d.format == IndexFormat::cdx ? "d.cdx" : "d.mdx");
    auto bytes = readAll(path);
    // Without this check a file that was broken from the start would pass for one whose damage was
    // detected.
    ASSERT_EQ(openAndWalk(path, d.format), 0); // intact before the damage
    const uint32_t root = rootOf(bytes, d.format);
    // The damages index the vector without a bounds check, so the whole root node must lie inside
    // it. The assertion is fatal and stops the test before apply could write past the end.
    ASSERT_LT(root + 512, bytes.size());
    d.apply(bytes, root);
    writeAll(path, bytes);
    EXPECT_LT(openAndWalk(path, d.format), 0);
    // Changing a damaged file fails too, without touching outside it.
    int status = 0;
    // Some damage is noticed on opening, some only when a node is read. Both are accepted here: a
    // null file must come with a negative status, an open one goes on to the changes.
    auto file = openIndexFile(path, d.format, false, &status);
    if (file) {
        IndexTag *tag = file->findTag("K");
        if (tag != nullptr) {
            // Records 5001 to 5200 are new to the file. The inserts need not fail, since their
            // path may miss the damage; the loop just ends at the first error.
            for (uint32_t r = 1; r <= 200; ++r)
                if (tag->insert(encodeCharacterKey("new " + std::to_string(r), 16), 5000 + r) < 0) break;
            // Record 1 was stored under "key 1917", so this pair is not in the file. The status is
            // ignored; what counts is that the search through damaged nodes returns.
            tag->remove(encodeCharacterKey("key 7", 16), 1);
        }
    } else {
        EXPECT_LT(status, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, IndexDamaged, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(IndexForeignFiles, OtherFilesAreRefused) {
    ScratchDir dir;
    const std::string cdx = buildFile(dir, IndexFormat::cdx, "a.cdx");
    const std::string mdx = buildFile(dir, IndexFormat::mdx, "a.mdx");
    writeAll(dir.file("empty"), {});
    // 700 bytes is more than one 512-byte block but less than two, so a read of the second block
    // comes up short.
    writeAll(dir.file("short"), std::vector<uint8_t>(700, 0));
    std::vector<uint8_t> noise(8192);
    std::mt19937 random(3);
    for (auto &b : noise) b = static_cast<uint8_t>(random());
    writeAll(dir.file("noise"), noise);
    struct Case {
        std::string path;
        IndexFormat format;
    };
    // The valid files are tried only as the other format; the empty, short and noise files are
    // tried as both.
    const std::vector<Case> cases = {
        {mdx, IndexFormat::cdx},
        {cdx, IndexFormat::mdx},
        {dir.file("empty"), IndexFormat::cdx},
        {dir.file("empty"), IndexFormat::mdx},
        {dir.file("short"), IndexFormat::cdx},
        {dir.file("short"), IndexFormat::mdx},
        {dir.file("noise"), IndexFormat::cdx},
        {dir.file("noise"), IndexFormat::mdx},
    };
    std::vector<Case> all = cases;
    // The sample tables are optional: without them the test still covers the files it generates.
    if (testing::haveSamples()) { // other programs' tables and memos
        all.push_back({testing::samplePath("rooms.dbf"), IndexFormat::cdx});
        all.push_back({testing::samplePath("TEST.DBF"), IndexFormat::mdx});
        all.push_back({testing::samplePath("calls.FPT"), IndexFormat::cdx});
    }
    for (const auto &c : all) {
        int status = 0;
        // Refusal has to come from opening, before any walk, and with this exact status, unlike
        // the damage tests, which accept any negative one.
        EXPECT_EQ(openIndexFile(c.path, c.format, true, &status), nullptr) << c.path;
        EXPECT_EQ(status, kIndexErrCorrupt) << c.path;
    }
}

TEST(IndexForeignFiles, TruncatedFilesGiveErrors) {
    ScratchDir dir;
    for (IndexFormat format : {IndexFormat::cdx, IndexFormat::mdx}) {
        const std::string path = buildFile(dir, format, format == IndexFormat::cdx ? "t.cdx" : "t.mdx");
        const auto bytes = readAll(path);
        // Each cut is taken from the intact bytes in memory, not from the file shortened before. A
        // file of 90112 bytes would be cut at 512, 10524 and so on up to 80608, nine lengths that
        // mostly fall inside a block.
        for (size_t cut = 512; cut < bytes.size(); cut += bytes.size() / 9) {
            writeAll(path,
                     std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
            EXPECT_LT(openAndWalk(path, format), 0) << cut;
        }
    }
}

// Random byte changes: whatever the status, the walk ends and stays inside
// the file (the sanitizer build checks the latter).
TEST(IndexForeignFiles, RandomDamageNeverCrashes) {
    ScratchDir dir;
    // One generator runs through both formats, so changing the number of rounds or the .cdx file
    // size also changes the damage done to the .mdx file.
    std::mt19937 random(17);
    for (IndexFormat format : {IndexFormat::cdx, IndexFormat::mdx}) {
        const std::string path = buildFile(dir, format, format == IndexFormat::cdx ? "r.cdx" : "r.mdx");
        const auto original = readAll(path);
        for (int round = 0; round < 150; ++round) {
            // Starting from the original each round keeps damage, and the inserts made below, from
            // piling up.
            auto bytes = original;
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            writeAll(path, bytes);
            // 0 is allowed, unlike in the tests with chosen damage: a change may hit unused bytes
            // or write the value that was already there. A positive status would still be wrong.
            int status = openAndWalk(path, format);
            EXPECT_LE(status, 0);
            auto file = openIndexFile(path, format, false, nullptr);
            if (!file) continue;
            // Tags are reached by position, as the damage may have altered the name "K" or the
            // number of tags.
            for (int t = 0; t < file->tagCount(); ++t) {
                IndexTag *tag = file->tag(t);
                // The key is built with the length the opened tag reports, which the damage may
                // have changed from 16. An error ends the inserts for this tag only, and the next
                // tag is still tried.
                for (uint32_t r = 1; r <= 50; ++r)
                    if (tag->insert(encodeCharacterKey("x" + std::to_string(r), tag->spec().keyLength), r) <
                        0)
                        break;
            }
        }
    }
}

} // namespace
} // namespace xbase::index
