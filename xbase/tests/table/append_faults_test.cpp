// Appends that fail or are cut short: a write refused for want of room (the
// file size limit stands in for a full disk) leaves the table and every
// index as they were, and the table works once there is room again; a
// process killed while appending never leaves a counted row without its
// keys, and the next append clears what it left past the count.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/tag_check.h"
#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::everyRowInEveryTag;
using xbase::testing::readFileBytes;
using xbase::testing::ScratchDir;
using xbase::testing::tagsEqualRebuild;
using xbase::testing::tagsHoldRebuild;
using xbase::testing::TestSettings;

// Wide records and one tag: the table file grows faster than the index.
const XbaseFieldInfo kWideFields[] = {{"K", 'C', 12, 0}, {"FILL", 'C', 200, 0}, {nullptr, 0, 0, 0}};
const XbaseTagInfo kWideTags[] = {{"K", "K", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
// Narrow records and two tags of long keys: the index grows faster.
const XbaseFieldInfo kNarrowFields[] = {{"K", 'C', 40, 0}, {nullptr, 0, 0, 0}};
const XbaseTagInfo kNarrowTags[] = {
    {"K", "K", nullptr, 0, 0}, {"U", "UPPER(K)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

std::string keyFor(int i) {
    char text[48];
    long long n = i;
    std::snprintf(text, sizeof text, "%08lld%08lld%08lld", (n * 7919) % 100003, n, (n * 104729) % 99991);
    return text;
}

int appendRow(XbaseTable *table, int i) {
    xbase_appendStart(table, 0);
    xbase_blankRecord(table);
    xbase_assignText(xbase_fieldByName(table, "K"), keyFor(i).c_str());
    if (XbaseField *fill = xbase_fieldByName(table, "FILL")) xbase_assignText(fill, "filler");
    int answer = xbase_append(table);
    xbase_unlock(table);
    return answer;
}

void makeTable(const std::string &path, const XbaseFieldInfo *fields, const XbaseTagInfo *tags, int rows) {
    TestSettings t;
    XbaseTable *table = xbase_create(&t.settings, path.c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    for (int i = 1; i <= rows; ++i) ASSERT_EQ(appendRow(table, i), 0);
    ASSERT_EQ(xbase_close(table), 0);
}

std::string indexPathOf(const std::string &dbfPath) {
    return dbfPath.substr(0, dbfPath.size() - 4) + (xbase_flavour() == 'F' ? ".cdx" : ".mdx");
}

long fileSize(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// The count's records, then the end marker, nothing after.
bool endsAtTheCount(const std::string &path, long rows) {
    std::vector<uint8_t> bytes = readFileBytes(path);
    if (bytes.size() < 12) return false;
    long headerLength = bytes[8] | (bytes[9] << 8);
    long recordLength = bytes[10] | (bytes[11] << 8);
    return long(bytes.size()) == headerLength + rows * recordLength + 1 && bytes.back() == 0x1A;
}

// The table as other programs read it: the count's records, then the end
// marker, nothing after; every counted row in every tag; every tag as a
// rebuild would make it (killed: every entry a rebuild makes, none past the
// count; see tagsHoldRebuild).
void expectWhole(const std::string &path, long rows, bool killed = false) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xbase_recordCount(table), rows);
    EXPECT_TRUE(endsAtTheCount(path, rows)) << "the end marker after the last counted record";
    EXPECT_EQ(everyRowInEveryTag(table), "");
    ASSERT_EQ(xbase_close(table), 0);
    EXPECT_EQ(killed ? tagsHoldRebuild(path) : tagsEqualRebuild(path), "");
}

// One INSERT as the database server makes it: open, append, close.
// 0 done; else the append or the close failed.
int insertOne(const std::string &path, int i, long *count) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return 1;
    int answer = appendRow(table, i);
    *count = xbase_recordCount(table);
    int closed = xbase_close(table);
    return answer != 0 ? answer : closed;
}

long countOf(const std::string &path) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return -1;
    long count = xbase_recordCount(table);
    xbase_close(table);
    return count;
}

// In a child limited to `limit` bytes per file: inserts until one is
// refused, then checks that it added nothing and that two more add one
// row each or nothing (one that needs no more room may go in); with the
// limit raised again the next insert goes in. Exit 0 when all held.
int appendUntilRefused(const std::string &path, rlim_t limit, int firstKey) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 91;
    long counted = countOf(path);
    int i = firstKey;
    long seen = 0;
    for (; i < firstKey + 400; ++i) {
        if (insertOne(path, i, &seen) != 0) break;
        ++counted;
    }
    if (i == firstKey + 400) return 92; // never refused
    if (countOf(path) != counted) return 93;
    if (!endsAtTheCount(path, counted)) return 97;
    for (int again = 0; again < 2; ++again) {
        if (insertOne(path, i + 1 + again, &seen) == 0) ++counted;
        if (countOf(path) != counted) return 94;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    if (insertOne(path, i + 10, &seen) != 0) return 95;
    return countOf(path) == counted + 1 ? 0 : 96;
}

void refusedWritesAtSeveralLimits(const XbaseFieldInfo *fields, const XbaseTagInfo *tags) {
    for (long extra : {60L, 700L, 1500L, 4000L}) {
        SCOPED_TRACE("limit " + std::to_string(extra) + " bytes over the larger file");
        ScratchDir dir;
        const std::string path = dir.file("t.dbf");
        makeTable(path, fields, tags, 120);
        long rows = 120;
        long larger = std::max(fileSize(path), fileSize(indexPathOf(path)));
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(appendUntilRefused(path, rlim_t(larger + extra), 1000));
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        ASSERT_NE(table, nullptr);
        rows = xbase_recordCount(table);
        EXPECT_GT(rows, 120);
        ASSERT_EQ(xbase_close(table), 0);
        expectWhole(path, rows);
    }
}

TEST(AppendFaults, ARefusedTableWriteLeavesTableAndIndexAsTheyWere) {
    refusedWritesAtSeveralLimits(kWideFields, kWideTags);
}

TEST(AppendFaults, ARefusedIndexWriteLeavesTableAndIndexAsTheyWere) {
    refusedWritesAtSeveralLimits(kNarrowFields, kNarrowTags);
}

// A child appends in a loop and is killed after a different delay each
// time. After each kill every counted row is in every tag; after one more
// append every tag holds what a rebuild makes and nothing past the count
// (what the kill left past the count is cleared). A kill inside the few
// writes of a node split may leave the moved entries also in the node
// they left, never lose one: no journal makes those writes one.
TEST(AppendFaults, AKilledAppenderNeverLeavesACountedRowWithoutItsKeys) {
    ScratchDir dir;
    const std::string path = dir.file("t.dbf");
    makeTable(path, kNarrowFields, kNarrowTags, 150);
    int next = 10000;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int first = next;
        next += 100000;
        pid_t pid = ::fork();
        if (pid == 0) {
            TestSettings c;
            c.settings.lockAttempts = -1;
            XbaseTable *own = xbase_open(&c.settings, path.c_str());
            if (!own) ::_exit(98);
            for (int i = first;; ++i) appendRow(own, i);
        }
        struct timespec delay = {0, (3 + kill * 5 % 37) * 1000L * 1000L + kill * 137L * 1000L};
        ::nanosleep(&delay, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(everyRowInEveryTag(table), "");
        ASSERT_EQ(appendRow(table, next++), 0);
        long rows = xbase_recordCount(table);
        ASSERT_EQ(xbase_close(table), 0);
        expectWhole(path, rows, true);
    }
}

// What an append cut short after its keys leaves (its record and keys past
// the count, made here by putting the count back): no walk or seek
// returns it, and the next append clears its keys before writing.
TEST(AppendFaults, EntriesPastTheCountAreNeverReturnedAndTheNextAppendClearsThem) {
    ScratchDir dir;
    const std::string path = dir.file("t.dbf");
    makeTable(path, kNarrowFields, kNarrowTags, 3);
    {
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(appendRow(table, 4), 0);
        ASSERT_EQ(xbase_close(table), 0);
    }
    std::vector<uint8_t> bytes = readFileBytes(path);
    bytes[4] = 3; // the count back to 3: record 4 and its keys are past it
    xbase::testing::writeFileBytes(path, bytes);
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_recordCount(table), 3);
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag)) {
        EXPECT_EQ(xbase::testing::tagEntries(table, tag).size(), size_t(3)) << xbase_tagName(tag);
        ASSERT_EQ(xbase_selectTag(table, tag), 0);
        EXPECT_NE(xbase_seek(table, keyFor(4).c_str()), XBASE_OK);
        EXPECT_TRUE(xbase_eof(table) || xbase_recordNumber(table) != 4); // at the end, or another row
        ASSERT_EQ(xbase_bottom(table), 0);
        EXPECT_NE(xbase_recordNumber(table), 4);
        xbase_selectTag(table, nullptr);
    }
    ASSERT_EQ(appendRow(table, 5), 0);
    ASSERT_EQ(xbase_close(table), 0);
    expectWhole(path, 4);
}

} // namespace
