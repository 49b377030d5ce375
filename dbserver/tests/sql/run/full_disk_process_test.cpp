// The shell on a full disk (a file size limit stands in for it): INSERTs
// that find no room fail with an error, the program goes on to the next
// statement and is never ended by the limit's signal, the table keeps its
// counted rows and its end marker, and once there is room it works again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "catalog_setup.h"
#include "tessa_processes.h"

namespace {

const std::string kFlavour = TEST_FLAVOUR;

// The count's records, then the end marker, nothing after.
bool endsAtItsCount(const std::string &path, long *count) {
    std::vector<unsigned char> bytes;
    std::string text = readWhole(path);
    bytes.assign(text.begin(), text.end());
    if (bytes.size() < 12) return false;
    *count = long(bytes[4]) | long(bytes[5]) << 8 | long(bytes[6]) << 16 | long(bytes[7]) << 24;
    long headerLength = bytes[8] | (bytes[9] << 8);
    long recordLength = bytes[10] | (bytes[11] << 8);
    return long(bytes.size()) == headerLength + *count * recordLength + 1 && bytes.back() == 0x1A;
}

std::string inserts(int first, int last) {
    std::string script;
    for (int i = first; i <= last; ++i)
        script += "INSERT INTO T VALUES (" + std::to_string(i) + ", 'row " + std::to_string(i) + "')\n";
    return script;
}

TEST(FullDisk, RefusedInsertsFailAndLeaveTheTableWhole) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    ShellProcess made =
        runShell(kFlavour, dir.path, "CREATE TABLE T (ID INTEGER, NAME CHAR(200))\n" + inserts(1, 2),
                 dir.path, "make");
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string table = dir.path + "/t.dbf";
    struct stat st;
    ASSERT_EQ(stat(table.c_str(), &st), 0);

    // Room for a few more rows, not for twenty.
    ShellProcess full =
        startShell(kFlavour, dir.path, inserts(3, 22), dir.path, "full", false, rlim_t(st.st_size + 1000));
    waitShell(full);
    EXPECT_EQ(full.status, 1) << "the failures are reported, and the shell is not ended by a signal";
    int touched = linesStartingWith(full.out, "1 row touched");
    int failed = linesStartingWith(full.err, "error");
    EXPECT_GT(touched, 0);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(touched + failed, 20) << full.out << full.err;
    long count = 0;
    EXPECT_TRUE(endsAtItsCount(table, &count));
    EXPECT_EQ(count, 2 + touched);

    ShellProcess room = runShell(kFlavour, dir.path, inserts(100, 100) + "SELECT ID FROM T WHERE ID = 100\n",
                                 dir.path, "room");
    EXPECT_EQ(room.status, 0) << room.err;
    EXPECT_NE(room.out.find("100"), std::string::npos) << room.out;
    EXPECT_TRUE(endsAtItsCount(table, &count));
    EXPECT_EQ(count, 3 + touched);
}

} // namespace
