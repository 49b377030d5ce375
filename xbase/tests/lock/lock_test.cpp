// Several handles on one table share one view; locks belong to the process
// and a second process sees them (50); exclusive opening keeps others out.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/child_process.h"
#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::Child;
using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// Checks the table library's locks and its shared view of one table with real processes: the
// parent holds a lock or an open table, and a child tries the same and answers with a status
// number. Every test builds its table with makeTable in a scratch directory of its own. Child
// bodies are declared before the parent opens the table and do their work when run() is called, so
// one can be placed before an unlock and one after it. The SharedView tests check what several
// handles, or another process's append, make visible.
const XbaseFieldInfo kFields[] = {{"K", 'C', 8, 0}, {"N", 'N', 6, 0}, {nullptr, 0, 0, 0}};
const XbaseTagInfo kTags[] = {{"K", "K", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// Row i gets the key "k" plus i and the number i, so a test can name a row by key or by record
// number. Keys sort as text, so up to nine rows the tag's order is also the record order; the
// tests here use at most five. It returns void because gtest's ASSERT macros need that.
void makeTable(const std::string &path, int rows) {
    TestSettings t;
    XbaseTable *table = xbase_create(&t.settings, path.c_str(), kFields, kTags);
    ASSERT_NE(table, nullptr);
    for (int i = 1; i <= rows; ++i) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "K"), ("k" + std::to_string(i)).c_str());
        xbase_assignLong(xbase_fieldByName(table, "N"), i);
        ASSERT_EQ(xbase_append(table), 0);
    }
    // An append keeps its lock until an unlock or a close. Left open, this handle would still hold
    // it, and a child's append would answer XBASE_LOCKED.
    ASSERT_EQ(xbase_close(table), 0);
}

// In a child: opens the table and answers one lock call.
int childLockFile(const std::string &path) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    // 98 is no lock answer, so a failed open in the child cannot pass for XBASE_LOCKED (50) or for
    // success (0).
    if (!table) return 98;
    int answer = xbase_lockFile(table);
    xbase_close(table);
    return answer;
}

// Like childLockFile, but for one record. Closing gives the lock up again, so a child that got its
// lock does not stand in the way of the next one.
int childLockRecord(const std::string &path, long record) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return 98;
    int answer = xbase_lockRecord(table, record);
    xbase_close(table);
    return answer;
}

// Two children share one body because the answer is wanted twice: 50 while the parent holds the
// lock, 0 after it lets go. The second answer shows that the lock, and nothing else, caused the
// refusal.
TEST(Locks, FileLockIsSeenByAnotherProcess) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 3);
    Child locked([&] { return childLockFile(path); });
    Child free([&] { return childLockFile(path); });
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_lockFile(table), 0);
    EXPECT_EQ(locked.run(), XBASE_LOCKED);
    ASSERT_EQ(xbase_unlock(table), 0);
    EXPECT_EQ(free.run(), 0);
    ASSERT_EQ(xbase_close(table), 0);
}

// The parent holds record 2 only. A child asking for record 2 is refused, one asking for record 3
// is served, and one asking for the whole file is refused because the file lock covers record 2 as
// well.
TEST(Locks, RecordLocksConflictOnlyOnTheirRecordAndWithFileLocks) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 3);
    Child same([&] { return childLockRecord(path, 2); });
    Child other([&] { return childLockRecord(path, 3); });
    Child file([&] { return childLockFile(path); });
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_EQ(xbase_lockRecord(table, 2), 0);
    EXPECT_EQ(same.run(), XBASE_LOCKED);
    EXPECT_EQ(other.run(), 0);
    // The child that locked record 3 has closed its table by now, so only the parent's lock on
    // record 2 can refuse this one.
    EXPECT_EQ(file.run(), XBASE_LOCKED);
    ASSERT_EQ(xbase_close(table), 0);
}

// With POSIX record locks, closing any descriptor of a file drops all the locks the process has on
// it. The order here (A and B lock, A closes, a child tries) would expose such a loss.
TEST(Locks, HandlesOfOneProcessNeverConflictAndCloseKeepsOthersLocks) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 3);
    Child whileB([&] { return childLockFile(path); });
    Child afterB([&] { return childLockFile(path); });
    TestSettings t;
    XbaseTable *a = xbase_open(&t.settings, path.c_str());
    XbaseTable *b = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(xbase_lockFile(a), 0);
    ASSERT_EQ(xbase_lockFile(b), 0); // the process holds it already
    ASSERT_EQ(xbase_lockRecord(b, 2), 0);
    ASSERT_EQ(xbase_close(a), 0); // closing A must not drop B's lock
    EXPECT_EQ(whileB.run(), XBASE_LOCKED);
    // One unlock gives up both the file lock and the record lock B asked for; the child after it
    // needs the whole file and gets it.
    ASSERT_EQ(xbase_unlock(b), 0);
    EXPECT_EQ(afterB.run(), 0);
    ASSERT_EQ(xbase_close(b), 0);
}

// Handle B holds record 2 and handle A the whole file, both in this process. A's unlock must give
// back only what A added: record 2 stays refused to a child, while record 3, covered by A's file
// lock alone, is free again.
TEST(Locks, UnlockingAFileLockKeepsARecordLockOfAnotherHandle) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 3);
    Child record2([&] { return childLockRecord(path, 2); });
    Child record3([&] { return childLockRecord(path, 3); });
    TestSettings t;
    XbaseTable *a = xbase_open(&t.settings, path.c_str());
    XbaseTable *b = xbase_open(&t.settings, path.c_str());
    ASSERT_EQ(xbase_lockRecord(b, 2), 0);
    ASSERT_EQ(xbase_lockFile(a), 0);
    ASSERT_EQ(xbase_unlock(a), 0);
    EXPECT_EQ(record2.run(), XBASE_LOCKED);
    EXPECT_EQ(record3.run(), 0);
    xbase_close(a);
    xbase_close(b);
}

TEST(Locks, AppendHoldsTheAppendLockUntilUnlock) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 1);
    // Returns the append's own answer, so XBASE_LOCKED from a held append lock reaches the parent
    // unchanged. The child's table handle and settings are its own; only the path is shared.
    auto childAppend = [&] {
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        if (!table) return 98;
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "K"), "child");
        int answer = xbase_append(table);
        xbase_close(table);
        return answer;
    };
    Child blocked(childAppend);
    Child allowed(childAppend);
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    xbase_appendStart(table, 0);
    xbase_blankRecord(table);
    xbase_assignText(xbase_fieldByName(table, "K"), "parent");
    ASSERT_EQ(xbase_append(table), 0);
    // The parent's append is complete, yet the lock stays until the unlock below, so the child's
    // append is refused and adds no row.
    EXPECT_EQ(blocked.run(), XBASE_LOCKED);
    ASSERT_EQ(xbase_unlock(table), 0);
    EXPECT_EQ(allowed.run(), 0);
    // The child's record is seen, in the table and in the tag.
    ASSERT_EQ(xbase_selectTag(table, xbase_tagByName(table, "K")), 0);
    EXPECT_EQ(xbase_seek(table, "child"), 0);
    // One row from makeTable, one from the parent and one from the allowed child make 3. A row
    // left by the blocked child would make it 4.
    EXPECT_EQ(xbase_recordCount(table), 3);
    ASSERT_EQ(xbase_close(table), 0);
}

int childLockIndexes(const std::string &path) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return 98;
    int answer = xbase_lockIndexes(table);
    xbase_close(table);
    return answer;
}

// A child reading with read locking on: the answer of going to the record.
int childReadLocked(const std::string &path, long record) {
    TestSettings t;
    t.settings.readLock = 1;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return 98;
    int answer = xbase_go(table, record);
    xbase_close(table);
    // Negative answers are folded into 97, which keeps them apart from 98 for a failed open and
    // from XBASE_LOCKED, which passes through unchanged.
    return answer < 0 ? 97 : answer;
}

TEST(Locks, IndexLockIsSeenByAnotherProcess) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 3);
    Child locked([&] { return childLockIndexes(path); });
    Child free([&] { return childLockIndexes(path); });
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_lockIndexes(table), 0);
    ASSERT_EQ(xbase_lockIndexes(table), 0); // again: already held
    EXPECT_EQ(locked.run(), XBASE_LOCKED);
    // Two lock calls need only one unlock: index locks are not counted, and the next child gets
    // the lock.
    ASSERT_EQ(xbase_unlock(table), 0);
    EXPECT_EQ(free.run(), 0);
    ASSERT_EQ(xbase_close(table), 0);
}

// With readLock on, merely going to a record needs its lock. The child is therefore refused record
// 2 while the parent holds it, reads record 3 freely, and reads record 2 once the parent unlocks.
TEST(Locks, ReadLockingWaitsForOthersRecordLocks) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 3);
    Child lockedRecord([&] { return childReadLocked(path, 2); });
    Child otherRecord([&] { return childReadLocked(path, 3); });
    Child afterUnlock([&] { return childReadLocked(path, 2); });
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_lockRecord(table, 2), 0);
    EXPECT_EQ(lockedRecord.run(), XBASE_LOCKED);
    EXPECT_EQ(otherRecord.run(), 0);
    ASSERT_EQ(xbase_unlock(table), 0);
    EXPECT_EQ(afterUnlock.run(), 0);
    ASSERT_EQ(xbase_close(table), 0);
}

// Several attempts are made before 50 is answered; the lock taken by a
// process that lets go meanwhile is then had.
TEST(Locks, LockAttemptsAreRepeated) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 1);
    Child many([&] {
        TestSettings t;
        t.settings.lockAttempts = 200; // tries spread over well more than the holder's hold
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        if (!table) return 98;
        int answer = xbase_lockFile(table);
        xbase_close(table);
        return answer;
    });
    // The holder reports through this pipe once it has tried for the lock, so the waiting child is
    // not started too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Forked by hand because the holder must work alongside the other child, holding the lock for
    // 300 ms after it reports. It leaves by _exit, so it runs none of the parent's test code or
    // destructors, which would remove the scratch directory.
    pid_t holder = ::fork();
    if (holder == 0) {
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        // The table is tested first, so a failed open reports 'n' without reaching the lock call.
        char c = table && xbase_lockFile(table) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::usleep(300000);
        if (table) xbase_close(table);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the holder has reported. Without this wait the other child could take the lock
    // first and pass without a single repeated attempt.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // The lock is still held when this child starts, so its first tries fail and a later one,
    // after the holder closes, must succeed.
    EXPECT_EQ(many.run(), 0);
    int status;
    ::waitpid(holder, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(Locks, ExclusiveOpeningKeepsOthersOut) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 1);
    auto childOpen = [&] {
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        // The child's answers tell the cases apart: 0 opened, 1 refused with XBASE_ERR_EXCLUSIVE,
        // 96 refused with another last error, 97 refused with no error reported.
        if (!table) return t.errors.empty() ? 97 : (t.errors.back() == XBASE_ERR_EXCLUSIVE ? 1 : 96);
        xbase_close(table);
        return 0;
    };
    Child whileOpen(childOpen);
    Child afterClose(childOpen);
    TestSettings t;
    t.settings.exclusive = 1;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(whileOpen.run(), 1);
    ASSERT_EQ(xbase_close(table), 0);
    EXPECT_EQ(afterClose.run(), 0);
}

// Opening never waits, even with lock attempts -1 (wait as long as it
// takes for record and file locks): a table open exclusively elsewhere
// fails the open at once.
TEST(Locks, OpeningDoesNotWaitForAnExclusiveHolder) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 1);
    Child opener([&] {
        TestSettings t;
        t.settings.lockAttempts = -1;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        if (table) {
            xbase_close(table);
            return 0;
        }
        return !t.errors.empty() && t.errors.back() == XBASE_ERR_EXCLUSIVE ? 1 : 96;
    });
    TestSettings t;
    t.settings.exclusive = 1;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    // The parent closes its exclusive handle only after this child has answered. An open that
    // waited would therefore never return, and the test would hang instead of failing.
    EXPECT_EQ(opener.run(), 1);
    ASSERT_EQ(xbase_close(table), 0);
}

TEST(Locks, ExclusiveOpenFailsWhileAnotherProcessHasTheTable) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 1);
    // The child writes to ready once its table is open and then blocks on done, so the parent
    // decides how long the table stays open elsewhere.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        char c = table ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        if (table) xbase_close(table);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    TestSettings t;
    t.settings.exclusive = 1;
    // An ordinary shared open in another process is enough to refuse an exclusive one; the child
    // holds no lock of its own asking.
    EXPECT_EQ(xbase_open(&t.settings, path.c_str()), nullptr);
    EXPECT_EQ(t.errors.back(), XBASE_ERR_EXCLUSIVE);
    (void)!::write(done[1], &c, 1);
    int status;
    ::waitpid(pid, &status, 0);
    // The settings still ask for exclusive opening, so this is the same request that failed above.
    // It succeeds because waitpid has seen the child end and its handle is gone.
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    EXPECT_NE(table, nullptr);
    if (table) xbase_close(table);
}

TEST(SharedView, TenHandlesSeeOneTable) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 5);
    TestSettings t;
    XbaseTable *handles[10];
    for (XbaseTable *&h : handles) {
        h = xbase_open(&t.settings, path.c_str());
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(xbase_selectTag(h, xbase_tagByName(h, "K")), 0);
    }
    // One handle appends and changes a record; every other sees it at once.
    xbase_appendStart(handles[0], 0);
    xbase_blankRecord(handles[0]);
    xbase_assignText(xbase_fieldByName(handles[0], "K"), "new");
    ASSERT_EQ(xbase_append(handles[0]), 0);
    ASSERT_EQ(xbase_seek(handles[0], "k3"), 0);
    xbase_assignLong(xbase_fieldByName(handles[0], "N"), 333);
    // The new value is only in the record buffer until the handle moves off the record; this skip
    // writes it. The other handles then read 333 where makeTable had put 3.
    ASSERT_EQ(xbase_skip(handles[0], 1), 0);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(xbase_recordCount(handles[i]), 6);
        EXPECT_EQ(xbase_seek(handles[i], "new"), 0) << i;
        EXPECT_EQ(xbase_seek(handles[i], "k3"), 0) << i;
        EXPECT_EQ(xbase_fieldLong(xbase_fieldByName(handles[i], "N")), 333) << i;
    }
    // Closing handles in any order leaves the rest working.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(xbase_close(handles[i]), 0);
    // Nine handles are closed, the first one among them, and the tenth still seeks through the
    // selected tag, so the shared table lives until its last handle goes.
    EXPECT_EQ(xbase_seek(handles[9], "k5"), 0);
    ASSERT_EQ(xbase_close(handles[9]), 0);
    // And what they wrote is in the files.
    XbaseTable *reopened = xbase_open(&t.settings, path.c_str());
    ASSERT_EQ(xbase_selectTag(reopened, xbase_tagByName(reopened, "K")), 0);
    EXPECT_EQ(xbase_seek(reopened, "new"), 0);
    xbase_close(reopened);
}

// A handle opened without automatic index opening still changes the one
// table the other handles see, and their open index follows its changes.
TEST(SharedView, HandleWithoutTheIndexKeepsTheOthersIndexCurrent) {
    ScratchDir dir;
    std::string path = dir.file("t.dbf");
    makeTable(path, 3);
    // Each handle gets settings of its own, because autoOpen must differ between them: A opens
    // with the index, B without it.
    TestSettings withIndex, without;
    without.settings.autoOpen = 0;
    XbaseTable *a = xbase_open(&withIndex.settings, path.c_str());
    XbaseTable *b = xbase_open(&without.settings, path.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(xbase_selectTag(a, xbase_tagByName(a, "K")), 0);
    xbase_appendStart(b, 0);
    xbase_blankRecord(b);
    xbase_assignText(xbase_fieldByName(b, "K"), "added");
    ASSERT_EQ(xbase_append(b), 0);
    ASSERT_EQ(xbase_go(b, 1), 0);
    xbase_assignText(xbase_fieldByName(b, "K"), "renamed");
    // Leaving record 1 writes the new key. A's tag must then gain "renamed" and lose "k1",
    // although B never opened the index.
    ASSERT_EQ(xbase_go(b, 2), 0);
    EXPECT_EQ(xbase_seek(a, "added"), 0);
    EXPECT_EQ(xbase_recordNumber(a), 4);
    EXPECT_EQ(xbase_seek(a, "renamed"), 0);
    EXPECT_EQ(xbase_recordNumber(a), 1);
    // The old key is gone, and the seek stops at the next one, "k2", which is why the answer is
    // XBASE_NOT_FOUND and not the end of the file.
    EXPECT_EQ(xbase_seek(a, "k1"), XBASE_NOT_FOUND);
    ASSERT_EQ(xbase_close(b), 0);
    ASSERT_EQ(xbase_close(a), 0);
}

// Another process appends while this one only reads. An unlock that has
// nothing to write, with or without a lock taken before it, must not take
// the file's new size as this process's own: the next seek re-reads the
// header and the index and finds the appended key.
TEST(SharedView, AnotherProcessesAppendIsSeenAfterAnUnlockThatWroteNothing) {
    // One way of arriving at an unlock with nothing to write. The step runs after the other
    // process's append and before the unlock, and the label names the case in a failure message.
    struct Case {
        const char *label;
        std::function<void(XbaseTable *)> beforeUnlock;
    };
    const Case cases[] = {
        {"unlock only", [](XbaseTable *) {}},
        {"file lock, unlock", [](XbaseTable *table) { ASSERT_EQ(xbase_lockFile(table), 0); }},
        {"record lock, unlock", [](XbaseTable *table) { ASSERT_EQ(xbase_lockRecord(table, 2), 0); }},
        {"index lock, unlock", [](XbaseTable *table) { ASSERT_EQ(xbase_lockIndexes(table), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh directory for each case, so the appended row is record 4 every time.
        ScratchDir dir;
        std::string path = dir.file("t.dbf");
        makeTable(path, 3);
        Child appender([&] {
            TestSettings t;
            XbaseTable *table = xbase_open(&t.settings, path.c_str());
            if (!table) return 98;
            xbase_appendStart(table, 0);
            xbase_blankRecord(table);
            xbase_assignText(xbase_fieldByName(table, "K"), "theirs");
            int answer = xbase_append(table);
            xbase_close(table);
            return answer;
        });
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(xbase_selectTag(table, xbase_tagByName(table, "K")), 0);
        // Makes this process read the header and the index before the append, so that it has an
        // older state which the later seek must replace.
        ASSERT_EQ(xbase_seek(table, "k2"), 0);
        // This process has only read so far and holds no lock, so the other process's append goes
        // through.
        ASSERT_EQ(appender.run(), 0);
        c.beforeUnlock(table);
        ASSERT_EQ(xbase_unlock(table), 0);
        EXPECT_EQ(xbase_seek(table, "theirs"), 0);
        EXPECT_EQ(xbase_recordNumber(table), 4);
        EXPECT_EQ(xbase_recordCount(table), 4);
        ASSERT_EQ(xbase_close(table), 0);
    }
}

} // namespace
