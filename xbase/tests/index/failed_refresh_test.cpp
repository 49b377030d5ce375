// A refresh whose read fails part way (another process writing, a lock
// byte refused) must leave every tag object where it was: callers hold
// pointers to them, a later flush walks them, and the next refresh that
// reads the file whole must find the same tags with the file's entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "index/key_encoding.h"
#include "support/index_test_util.h"

namespace xbase::index {
namespace {

using testing::ScratchDir;

std::vector<uint8_t> readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

constexpr int kKeys = 2000;

// Tag A with many keys, then tag B, empty: B's root is the file's last
// block, so a file cut by one block fails the load at B, after A.
std::string buildTwoTags(const ScratchDir &dir, IndexFormat format) {
    const std::string path = dir.file(format == IndexFormat::cdx ? "t.cdx" : "t.mdx");
    auto file = createIndexFile(path, format, nullptr);
    EXPECT_TRUE(file);
    IndexTag *a = nullptr;
    IndexTag *b = nullptr;
    TagSpec spec;
    spec.keyExpression = "NAME";
    spec.keyLength = 12;
    spec.name = "A";
    EXPECT_EQ(file->addTag(spec, &a), 0);
    for (uint32_t r = 1; r <= kKeys; ++r)
        EXPECT_EQ(a->insert(encodeCharacterKey("k" + std::to_string(r * 7919 % 5003), 12), r), 0);
    spec.name = "B";
    EXPECT_EQ(file->addTag(spec, &b), 0);
    EXPECT_EQ(file->flush(), 0);
    return path;
}

int entriesOf(IndexTag *tag) {
    auto cursor = tag->openCursor();
    int n = 0;
    for (int answer = cursor->first(); answer == 0; answer = cursor->next()) ++n;
    return n;
}

class FailedRefresh : public ::testing::TestWithParam<IndexFormat> {};

TEST_P(FailedRefresh, KeepsEveryTagForTheNextRefresh) {
    ScratchDir dir;
    const IndexFormat format = GetParam();
    const std::string path = buildTwoTags(dir, format);
    const std::vector<uint8_t> whole = readAll(path);

    auto reader = openIndexFile(path, format, false, nullptr);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->tagCount(), 2);
    IndexTag *a = reader->findTag("A");
    IndexTag *b = reader->findTag("B");
    ASSERT_TRUE(a && b);

    const uintmax_t block = format == IndexFormat::cdx ? 512 : 1024;
    std::filesystem::resize_file(path, whole.size() - block);
    EXPECT_NE(reader->refresh(), 0);
    ASSERT_EQ(reader->tagCount(), 2);
    EXPECT_EQ(reader->tag(0), a);
    EXPECT_EQ(reader->tag(1), b);
    EXPECT_EQ(reader->findTag("B"), b);
    EXPECT_EQ(reader->flush(), 0);

    writeAll(path, whole);
    ASSERT_EQ(reader->refresh(), 0);
    EXPECT_EQ(reader->findTag("A"), a);
    EXPECT_EQ(reader->findTag("B"), b);
    EXPECT_EQ(entriesOf(a), kKeys);
    EXPECT_EQ(entriesOf(b), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FailedRefresh, ::testing::Values(IndexFormat::cdx, IndexFormat::mdx),
                         [](const auto &info) { return info.param == IndexFormat::cdx ? "cdx" : "mdx"; });

} // namespace
} // namespace xbase::index
