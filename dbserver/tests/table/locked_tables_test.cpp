// DS_LockTable's list: locking, reuse by alias, release at commit, and the
// lock loop against a lock held by another process.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "access/table_files.h"
#include "catalog_setup.h"
#include "table/locked_tables.h"
#include "table/open_table.h"

using namespace dbserver;

namespace {

// Tests the list of locked tables through lockTable, findLockedTable, openTable and
// releaseLockedTables. The fixture puts two tables in the catalog and replaces the pause of the
// lock loop with a counter, so the retries cost no waiting time and can be counted. One test forks
// a process that holds a file lock, with two pipes keeping both sides in step.
int pauses = 0;
void countPause() { ++pauses; }

class LockedTablesTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        addTable("PUBLIC", "PARTS", "parts", {{"NAME", 1, 10, 0, 1}});
        addTable("PUBLIC", "ORDERS", "orders", {{"NAME", 1, 10, 0, 1}});
        pauses = 0;
        lockRetry_setPauseForTests(countPause);
    }
    void TearDown() override {
        // The hook is taken out again so that later tests do not run with this counter.
        lockRetry_setPauseForTests(nullptr);
        CatalogTest::TearDown();
    }
};

TEST_F(LockedTablesTest, LockedTablesAreReusedUntilReleased) {
    ASSERT_EQ(lockTable("PARTS"), 0);
    LockedTable *node = nullptr;
    ASSERT_EQ(findLockedTable(&node, nullptr, "PARTS"), 0) << "aliases match without case";
    XbaseTable *locked = node->table;
    EXPECT_EQ(lockTable("PARTS"), 0) << "locked already";
    // A non-null marker goes in, so the null checked below must have been written by
    // findLockedTable: the entry found is the first of the list.
    LockedTable *previous = reinterpret_cast<LockedTable *>(1);
    ASSERT_EQ(findLockedTable(&node, &previous, "parts"), 0);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(node->next, nullptr) << "locking twice keeps one entry";

    // The last argument asks for reuse: with 1 the locked handle comes back, with 0 below a
    // separate one is opened.
    XbaseTable *reused = openTable(nullptr, "PARTS", 1, 0, 1);
    EXPECT_EQ(reused, locked);
    EXPECT_EQ(closeTable(reused), 0);
    EXPECT_TRUE(isLockedTable(locked)) << "closeTable leaves a locked table open";
    XbaseTable *fresh = openTable(nullptr, "PARTS", 1, 0, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, locked) << "without reuse a new handle opens";
    closeTable(fresh);

    ASSERT_EQ(lockTable("ORDERS"), 0);
    ASSERT_EQ(findLockedTable(&node, &previous, "orders"), 0);
    EXPECT_EQ(previous->table, locked) << "in locking order";
    EXPECT_EQ(pauses, 0);

    EXPECT_EQ(releaseLockedTables(), 0);
    EXPECT_EQ(findLockedTable(&node, nullptr, "parts"), STATUS_FAILURE);
    EXPECT_EQ(findLockedTable(&node, nullptr, "orders"), STATUS_FAILURE);
}

TEST_F(LockedTablesTest, UnknownTablesAreNotLocked) {
    // Cleared first, so that the code read below can only come from this lockTable call.
    extmain_setPendingError(0);
    EXPECT_EQ(lockTable("NOSUCH"), STATUS_FAILURE);
    EXPECT_EQ(extmain_getPendingError(), ERR_TABLE_NOT_IN_CATALOG);
    EXPECT_EQ(lockTable(nullptr), STATUS_FAILURE);
}

TEST_F(LockedTablesTest, ALockHeldElsewhereIsTriedFiftyTimesWithPauses) {
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the table itself, so the lock belongs to another process than the
        // parent's. It leaves through _exit on each path, which keeps it from running the parent's
        // test teardown.
        XbaseTable *table = xbase_open(engineSettings(), dir.file("parts").c_str());
        char answer = table && xbase_lockFile(table) == 0 ? 'L' : 'E';
        if (write(toParent[1], &answer, 1) != 1) _exit(2);
        char done;
        if (read(toChild[0], &done, 1) < 0) _exit(3);
        _exit(0);
    }
    char answer = 0;
    // Blocks until the child has reported, so lockTable below cannot run before the lock is held.
    ASSERT_EQ(read(toParent[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'L');

    EXPECT_EQ(lockTable("PARTS"), STATUS_FAILURE);
    EXPECT_EQ(pauses, kLockTries - 1) << "one pause between two tries";
    EXPECT_FALSE(isLockedTable(nullptr));
    LockedTable *node = nullptr;
    EXPECT_EQ(findLockedTable(&node, nullptr, "parts"), STATUS_FAILURE);
    EXPECT_EQ(engineSettings()->lockAttempts, -1) << "the lock attempts are restored";

    char done = 'x';
    // The byte ends the child's read; waitpid then makes sure that the process and its lock are
    // gone before the table is locked again.
    ASSERT_EQ(write(toChild[1], &done, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);

    pauses = 0;
    EXPECT_EQ(lockTable("PARTS"), 0) << "free again once the other process is gone";
    EXPECT_EQ(pauses, 0);
}

} // namespace
