// The catalog files as independent tools read them: dbf_dump shows the
// rows, index_dump each tag's keys in key order.
#include <cstdio>

#include "catalog/catalog_change.h"
#include "catalog_setup.h"

using namespace dbserver;

namespace {

// Has separate command line tools read the files that the catalog code wrote and compares their
// printed output. SetUp adds four tables, deletes one and closes the catalog before a tool looks
// at the files. run collects what a tool prints; if it cannot be started, the text stays empty and
// the comparison fails. The record numbers in the expected keys follow from the order of the
// addTable calls.
std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string indexFile(const TempDir &dir, const char *table) {
    return dir.file(std::string(table) + (std::string(TEST_FLAVOUR) == "fp" ? ".cdx" : ".mdx"));
}

// Each line "key record", the key without the blank fill that one index
// format prints and the other does not.
std::string keys(const TempDir &dir, const char *table, const char *tag) {
    // Messages on the error stream are dropped, so only key lines are left to compare.
    std::string dump = run("index_dump --type=char " + indexFile(dir, table) + " " + tag + " 2>/dev/null");
    std::string out;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        std::string line = dump.substr(start, end - start);
        // The record number follows the last blank; earlier blanks belong to the key. "PUBLIC
        // DEPT" with its fill and record 4 becomes "PUBLIC  DEPT 4".
        size_t space = line.rfind(' ');
        std::string key = space == std::string::npos ? line : line.substr(0, space);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        out += key + (space == std::string::npos ? "" : line.substr(space)) + "\n";
        start = end + 1;
    }
    return out;
}

// The order of the calls fixes the record numbers. In sqltable SMITH's EMP is 1, PUBLIC's EMP 2,
// GONE 3 and DEPT 4; in sqlcolmn they take 1, 2 to 4, 5 and 6. Changing the order changes nearly
// every expected text below.
class InteropTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        addTable("SMITH", "EMP", "emp2", {{"ID", 4, 6, 0, 0}});
        addTable("PUBLIC", "EMP", "emp", {{"ID", 4, 6, 0, 0}, {"NAME", 1, 20, 0, 1}, {"PAY", 3, 8, 2, 1}});
        addTable("PUBLIC", "GONE", "gone", {{"ID", 4, 6, 0, 0}});
        addTable("PUBLIC", "DEPT", "dept", {{"DEPTNO", 4, 4, 0, 0}});
        // Deleted only after DEPT was added, so the deleted rows lie between live ones: record 3
        // and column record 5.
        ASSERT_EQ(deleteTableRow("PUBLIC", "GONE"), 0);
        ASSERT_EQ(deleteColumnRows("PUBLIC", "GONE"), 0);
        closeCatalog();
    }
};

TEST_F(InteropTest, CatalogRowsReadBackInDbfDump) {
    // Rows come in record order. The empty place between two colons is MDXFILE, and the last
    // number is the column count.
    EXPECT_EQ(run("dbf_dump " + dir.file("sqltable.dbf")), "EMP:emp2::SMITH:1\n"
                                                           "EMP:emp::PUBLIC:3\n"
                                                           "DEPT:dept::PUBLIC:1\n");
    // The catalog stores types as letters: both numeric types used here, 4 and 3, read back as N,
    // and 1 as C. Then follow width, decimals, position and nullsOk.
    EXPECT_EQ(run("dbf_dump " + dir.file("sqlcolmn.dbf")), "EMP:ID:SMITH:N:6:0:1:0\n"
                                                           "EMP:ID:PUBLIC:N:6:0:1:0\n"
                                                           "EMP:NAME:PUBLIC:C:20:0:2:1\n"
                                                           "EMP:PAY:PUBLIC:N:8:2:3:1\n"
                                                           "DEPT:DEPTNO:PUBLIC:N:4:0:1:0\n");
}

TEST_F(InteropTest, TagKeysAreInKeyOrderWithoutDeletedRows) {
    // Equal keys follow their record numbers, and record 3 is missing because GONE is deleted.
    EXPECT_EQ(keys(dir, "sqltable", "TABLE"), "DEPT 4\nEMP 1\nEMP 2\n");
    EXPECT_EQ(keys(dir, "sqltable", "CREATOR"), "PUBLIC 2\nPUBLIC 4\nSMITH 1\n");
    EXPECT_EQ(keys(dir, "sqltable", "CRTB"), "PUBLIC  DEPT 4\nPUBLIC  EMP 2\nSMITH   EMP 1\n");
    EXPECT_EQ(keys(dir, "sqlcolmn", "CTABLE"), "DEPT 6\nEMP 1\nEMP 2\nEMP 3\nEMP 4\n");
    EXPECT_EQ(keys(dir, "sqlcolmn", "CCOLUMN"), "DEPTNO 6\nID 1\nID 2\nNAME 3\nPAY 4\n");
    // Fill inside a key stays: "EMP" needs 27 blanks to reach 30 characters and "DEPT" 26. A
    // position of one digit has 9 blanks in front.
    const std::string blanks27(27, ' ');
    const std::string blanks26(26, ' ');
    const std::string pad(9, ' ');
    // The position stands at the right of its part, which makes text order agree with number
    // order.
    EXPECT_EQ(keys(dir, "sqlcolmn", "CRTBPS"), "PUBLIC  DEPT" + blanks26 + pad + "1 6\n" + "PUBLIC  EMP" +
                                                   blanks27 + pad + "1 2\n" + "PUBLIC  EMP" + blanks27 + pad +
                                                   "2 3\n" + "PUBLIC  EMP" + blanks27 + pad + "3 4\n" +
                                                   "SMITH   EMP" + blanks27 + pad + "1 1\n");
    EXPECT_EQ(keys(dir, "sqlcolmn", "CCRTB"),
              "PUBLIC  DEPT 6\nPUBLIC  EMP 2\nPUBLIC  EMP 3\nPUBLIC  EMP 4\nSMITH   EMP 1\n");
    EXPECT_EQ(keys(dir, "sqlcolmn", "CRTBCL"), "PUBLIC  DEPT" + blanks26 + "DEPTNO 6\n" + "PUBLIC  EMP" +
                                                   blanks27 + "ID 2\n" + "PUBLIC  EMP" + blanks27 +
                                                   "NAME 3\n" + "PUBLIC  EMP" + blanks27 + "PAY 4\n" +
                                                   "SMITH   EMP" + blanks27 + "ID 1\n");
}

} // namespace
