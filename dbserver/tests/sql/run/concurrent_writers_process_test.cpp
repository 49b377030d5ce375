// Writers in several processes at once: tessa shells updating one row of
// one table at the same time lose no update, and a row that another
// process has changed so that it no longer matches is left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_setup.h"
#include "tessa_processes.h"
#include "xbase/xbase.h"

namespace {

constexpr int kProcesses = 2;
constexpr int kUpdatesEach = 1000;
constexpr int kCappedEach = 400; // more than enough to reach the cap
constexpr int kCap = 300;

// V of the row with the given ID, read through the engine from the file.
long valueOf(const std::string &dbf, long id) {
    XbaseSettings settings;
    xbase_init(&settings);
    settings.autoOpen = 0;
    XbaseTable *table = xbase_open(&settings, dbf.c_str());
    if (!table) return -1;
    long value = -1;
    for (int answer = xbase_top(table); answer == 0; answer = xbase_skip(table, 1))
        if (!xbase_deleted(table) && xbase_fieldLong(xbase_fieldByName(table, "ID")) == id)
            value = xbase_fieldLong(xbase_fieldByName(table, "V"));
    xbase_close(table);
    return value;
}

TEST(ConcurrentWriters, NoUpdateIsLostAndNoRowChangedPastItsCondition) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string db = dir.file("db");
    ShellProcess setup = runShell(TEST_FLAVOUR, db,
                                  "CREATE TABLE C (ID INTEGER, V INTEGER)\n"
                                  "INSERT INTO C VALUES (1, 0)\n"
                                  "INSERT INTO C VALUES (2, 0)\n",
                                  dir.path, "setup");
    ASSERT_EQ(setup.status, 0) << setup.err;

    std::string script;
    for (int i = 0; i < kUpdatesEach; ++i) {
        script += "UPDATE C SET V = V + 1 WHERE ID = 1\n";
        if (i < kCappedEach)
            script += "UPDATE C SET V = V + 1 WHERE ID = 2 AND V < " + std::to_string(kCap) + "\n";
    }
    std::vector<ShellProcess> shells;
    for (int p = 0; p < kProcesses; ++p)
        shells.push_back(startShell(TEST_FLAVOUR, db, script, dir.path, "writer" + std::to_string(p)));
    int failures = 0;
    for (ShellProcess &shell : shells) {
        waitShell(shell);
        failures += linesStartingWith(shell.err, "error");
        EXPECT_EQ(shell.status, 0) << shell.err.substr(0, 2000);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(valueOf(db + "/c.dbf", 1), long{kProcesses * kUpdatesEach} - failures);
    EXPECT_EQ(valueOf(db + "/c.dbf", 2), long{kCap});
}

} // namespace
