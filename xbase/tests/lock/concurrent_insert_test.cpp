// Processes inserting at once into one table with a tag: every row's key
// reaches the tag, as the engine and index_dump read it, and a process that
// opens the index while another is writing it reads it whole, never half.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/tag_check.h"
#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::Child;
using xbase::testing::everyRowInEveryTag;
using xbase::testing::indexDumpAgrees;
using xbase::testing::readFileBytes;
using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;
using xbase::testing::writeFileBytes;

const XbaseFieldInfo kFields[] = {{"K", 'C', 16, 0}, {"N", 'N', 6, 0}, {nullptr, 0, 0, 0}};
const XbaseTagInfo kTags[] = {{"K", "K", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

std::string indexPathFor(const ScratchDir &dir) {
    return dir.file(xbase_flavour() == 'F' ? "t.cdx" : "t.mdx");
}

void makeTable(const std::string &path, int rows) {
    TestSettings t;
    XbaseTable *table = xbase_create(&t.settings, path.c_str(), kFields, kTags);
    ASSERT_NE(table, nullptr);
    for (int i = 1; i <= rows; ++i) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "K"), ("base" + std::to_string(i)).c_str());
        ASSERT_EQ(xbase_append(table), 0);
    }
    ASSERT_EQ(xbase_close(table), 0);
}

// One INSERT as the database server makes it: the table opened without its
// production index, the index file opened by name, one append, close.
// 0 done, 1 the index did not open, 2 the table did not, 3 the append failed.
int insertLikeTheServer(const std::string &path, const std::string &indexPath, const std::string &key) {
    TestSettings t;
    t.settings.autoOpen = 0;
    t.settings.lockAttempts = -1;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return 2;
    int answer = 0;
    if (!i4open(table, indexPath.c_str())) answer = 1;
    if (answer == 0) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "K"), key.c_str());
        if (xbase_append(table) != 0) answer = 3;
    }
    xbase_close(table);
    return answer;
}

void expectEveryRowInTheTag(const std::string &path, const std::string &indexPath, long rows) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xbase_recordCount(table), rows);
    EXPECT_EQ(everyRowInEveryTag(table), "");
    EXPECT_EQ(indexDumpAgrees(table, indexPath), "");
    ASSERT_EQ(xbase_close(table), 0);
}

// Several processes insert at once, each row in a statement of its own,
// past several splits of the tag's root. Bounded: a few seconds at most.
TEST(ConcurrentInserts, EveryRowsKeyReachesTheTag) {
    ScratchDir dir;
    const std::string path = dir.file("t.dbf");
    const std::string indexPath = indexPathFor(dir);
    makeTable(path, 1);
    constexpr int kChildren = 6;
    constexpr int kRowsEach = 250;
    std::vector<std::unique_ptr<Child>> children;
    for (int c = 0; c < kChildren; ++c) {
        children.push_back(std::make_unique<Child>([&, c] {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
            for (int i = 0; i < kRowsEach; ++i) {
                if (std::chrono::steady_clock::now() > deadline) return 0;
                int answer =
                    insertLikeTheServer(path, indexPath, "c" + std::to_string(c) + "-" + std::to_string(i));
                if (answer != 0) return 10 + answer;
            }
            return 0;
        }));
    }
    for (auto &child : children) ASSERT_TRUE(child->start());
    for (auto &child : children) EXPECT_EQ(child->wait(), 0);
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    long rows = xbase_recordCount(table);
    EXPECT_GT(rows, kChildren * 20);
    ASSERT_EQ(xbase_close(table), 0);
    expectEveryRowInTheTag(path, indexPath, rows);
}

// The cause, forced: another process holds the index lock and is in the
// middle of writing the index file after a split of the tag's root, so the
// tag header already names a root the file does not hold yet (here: the
// file cut short behind the first tag header). A process that opens the
// index then must not take that for the file: before, its open failed and
// the server's INSERT went on without the index, leaving a row whose key is
// nowhere in the tag.
TEST(ConcurrentInserts, AnIndexBeingWrittenElsewhereIsReadWhole) {
    ScratchDir dir;
    const std::string path = dir.file("t.dbf");
    const std::string indexPath = indexPathFor(dir);
    makeTable(path, 200); // the root has split
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    Child inserter([&] {
        char c = 'o';
        if (::write(toParent[1], &c, 1) != 1) return 9;
        return insertLikeTheServer(path, indexPath, "theirs");
    });
    ::close(toParent[1]);

    TestSettings t;
    XbaseTable *writer = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(xbase_lockIndexes(writer), 0);
    std::vector<uint8_t> whole = readFileBytes(indexPath);
    // .cdx: header, tag directory, tag header; .mdx: header and tag table,
    // tag header. The root node lies beyond either.
    const size_t throughTagHeader = xbase_flavour() == 'F' ? 2560 : 3072;
    ASSERT_GT(whole.size(), throughTagHeader + 1024);
    ASSERT_EQ(::truncate(indexPath.c_str(), off_t(throughTagHeader)), 0);
    ASSERT_TRUE(inserter.start());
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ::close(toParent[0]);
    ::usleep(300 * 1000); // the inserter reads the index meanwhile
    writeFileBytes(indexPath, whole);
    ASSERT_EQ(xbase_unlock(writer), 0);
    EXPECT_EQ(inserter.wait(), 0) << "1: the index did not open";
    ASSERT_EQ(xbase_close(writer), 0);
    expectEveryRowInTheTag(path, indexPath, 201);
}

} // namespace
