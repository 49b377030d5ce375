// Appends and updates that fail or are cut short: a write refused for want
// of room (the file size limit stands in for a full disk) leaves the table
// and every index as they were, and the table works once there is room
// again; a process killed while appending never leaves a counted row
// without its keys, and the next append clears what it left past the count.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tag_check.h"
#include "support/test_support.h"
#include "support/write_cutoff.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::everyRowInEveryTag;
using xbase::testing::readFileBytes;
using xbase::testing::ScratchDir;
using xbase::testing::tagsEqualRebuild;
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

int appendRow(XbaseTable *table, const std::string &key) {
    xbase_appendStart(table, 0);
    xbase_blankRecord(table);
    xbase_assignText(xbase_fieldByName(table, "K"), key.c_str());
    if (XbaseField *fill = xbase_fieldByName(table, "FILL")) xbase_assignText(fill, "filler");
    int answer = xbase_append(table);
    xbase_unlock(table);
    return answer;
}

int appendRow(XbaseTable *table, int i) { return appendRow(table, keyFor(i)); }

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
// rebuild would make it.
void expectWhole(const std::string &path, long rows) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xbase_recordCount(table), rows);
    EXPECT_TRUE(endsAtTheCount(path, rows)) << "the end marker after the last counted record";
    EXPECT_EQ(everyRowInEveryTag(table), "");
    ASSERT_EQ(xbase_close(table), 0);
    EXPECT_EQ(tagsEqualRebuild(path), "");
}

// After a kill: every counted row is in every tag, and what the kill left
// past the count goes with the next append, after which the table is whole.
void expectWholeAfterOneMoreAppend(const std::string &path, int key) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(everyRowInEveryTag(table), "");
    ASSERT_EQ(appendRow(table, key), 0);
    long rows = xbase_recordCount(table);
    ASSERT_EQ(xbase_close(table), 0);
    expectWhole(path, rows);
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

TEST(WriteFaults, ARefusedTableWriteLeavesTableAndIndexAsTheyWere) {
    refusedWritesAtSeveralLimits(kWideFields, kWideTags);
}

TEST(WriteFaults, ARefusedIndexWriteLeavesTableAndIndexAsTheyWere) {
    refusedWritesAtSeveralLimits(kNarrowFields, kNarrowTags);
}

// Changes row r's key to newKey, as the database server's UPDATE does:
// open, position, lock, assign, write, close. 0 done, else the write's or
// the close's error.
int updateKey(const std::string &path, long r, const std::string &newKey) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return 1;
    int answer = xbase_go(table, r);
    if (answer == 0) answer = xbase_lockRecord(table, r);
    if (answer == 0) answer = xbase_assignText(xbase_fieldByName(table, "K"), newKey.c_str());
    if (answer == 0) answer = xbase_writeRecord(table, r);
    xbase_unlock(table);
    int closed = xbase_close(table);
    return answer != 0 ? answer : closed;
}

std::string keyOfRow(const std::string &path, long r) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return "(no table)";
    std::string key = xbase_go(table, r) == 0 ? xbase_fieldText(xbase_fieldByName(table, "K")) : "(no row)";
    xbase_close(table);
    return key.substr(0, key.find_last_not_of(' ') + 1);
}

// In a child limited to `limit` bytes per file: gives the rows new keys in
// turn, round after round, until an update is refused; then checks that the
// refused row keeps its key and that with the limit raised the same update
// goes in. Exit 0 when all held.
int updateUntilRefused(const std::string &path, rlim_t limit, int rows) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 91;
    std::vector<std::string> keys(size_t(rows) + 1);
    for (int r = 1; r <= rows; ++r) keys[size_t(r)] = keyFor(r);
    for (int round = 1; round <= 20; ++round) {
        for (int r = 1; r <= rows; ++r) {
            const std::string next = keyFor(round * 10000 + r);
            if (updateKey(path, r, next) == 0) {
                keys[size_t(r)] = next;
                continue;
            }
            if (keyOfRow(path, r) != keys[size_t(r)]) return 93;
            ::setrlimit(RLIMIT_FSIZE, &old);
            if (updateKey(path, r, next) != 0) return 95;
            return keyOfRow(path, r) == next ? 0 : 96;
        }
    }
    return 92; // never refused
}

TEST(WriteFaults, ARefusedIndexWriteLeavesAnUpdatedRowAndTheIndexAsTheyWere) {
    for (long extra : {0L, 700L}) {
        SCOPED_TRACE("limit " + std::to_string(extra) + " bytes over the index file");
        ScratchDir dir;
        const std::string path = dir.file("t.dbf");
        makeTable(path, kNarrowFields, kNarrowTags, 120);
        ASSERT_LT(fileSize(path), fileSize(indexPathOf(path))); // only the index meets the limit
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(updateUntilRefused(path, rlim_t(fileSize(indexPathOf(path)) + extra), 120));
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        expectWhole(path, 120);
    }
}

// A child appends in a loop and is killed after a different delay each
// time. After each kill every counted row is in every tag; after one more
// append every tag holds what a rebuild makes and nothing past the count
// (what the kill left past the count is cleared).
TEST(WriteFaults, AKilledAppenderNeverLeavesACountedRowWithoutItsKeys) {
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
        expectWholeAfterOneMoreAppend(path, next++);
    }
}

// The same at every write of a run of appends in turn: a child is ended at
// its k-th write for k = 1, 2, ... until the run completes. The run splits
// nodes, so some of these points fall between the writes of a split (the
// moved entries written to their new node, the old node not yet shrunk).
TEST(WriteFaults, AnAppenderEndedAtEachWriteInTurnLeavesNothingARebuildWouldNot) {
    ScratchDir dir;
    namespace fs = std::filesystem;
    const fs::path base = fs::path(dir.file("base")), work = fs::path(dir.file("work"));
    fs::create_directory(base);
    makeTable((base / "t.dbf").string(), kNarrowFields, kNarrowTags, 150);
    const std::string path = (work / "t.dbf").string();
    const long indexBefore = fileSize(indexPathOf((base / "t.dbf").string()));
    const int kAppends = 16;
    bool completed = false;
    for (long k = 1; !completed && k < 1000; ++k) {
        SCOPED_TRACE("ended at write " + std::to_string(k));
        fs::remove_all(work);
        fs::copy(base, work);
        pid_t pid = ::fork();
        if (pid == 0) {
            TestSettings c;
            XbaseTable *own = xbase_open(&c.settings, path.c_str());
            if (!own) ::_exit(98);
            xbase::testing::cutOffAtWrite(k);
            // Keys below every other, long and unlike each other (nothing for
            // the node format to compress): they fill the first leaf until
            // it splits.
            for (int i = 0; i < kAppends; ++i)
                if (appendRow(own, "!" + keyFor(i) + keyFor(i + 7).substr(0, 15)) != 0) ::_exit(97);
            xbase::testing::cutOffAtWrite(0);
            ::_exit(xbase_close(own) == 0 ? 0 : 96);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) {
            completed = true;
            EXPECT_GT(fileSize(indexPathOf(path)), indexBefore) << "the run splits a node";
        } else {
            ASSERT_EQ(WEXITSTATUS(status), xbase::testing::kCutOffExit);
        }
        expectWholeAfterOneMoreAppend(path, 30000);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(completed);
}

// What an append cut short after its keys leaves (its record and keys past
// the count, made here by putting the count back): no walk or seek
// returns it, and the next append clears its keys before writing.
TEST(WriteFaults, EntriesPastTheCountAreNeverReturnedAndTheNextAppendClearsThem) {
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
