// Catalog lookups: tables by owner and name, columns by name and position,
// the table list, and deleting catalog rows.
#include <cstring>

#include "catalog/catalog_change.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_lookup.h"
#include "catalog_setup.h"

using namespace dbserver;

namespace {

// Fills a catalog with addTable and reads it back through the lookup calls, which return 0 when
// they find a row and fill the caller's struct. The four numbers of a column come back as its
// type, width, decimals and nullsOk. Much of the checking is about near misses: names that share a
// beginning, the same name under another owner, deleted rows and a closed catalog.
const std::vector<TestColumn> kPartColumns = {
    {"PARTNO", 4, 6, 0, 0}, {"NAME", 1, 20, 0, 1},   {"PRICE", 3, 10, 2, 1},
    {"ADDED", 2, 8, 0, 1},  {"INSTOCK", 5, 1, 0, 0},
};

// Returns the raw list. It is copied by its byte count because it holds a terminator after each
// name, and the buffer from listTables is the caller's to free with dlmSystem_apxFree.
std::string listedNames() {
    char *buffer = nullptr;
    int32_t bytes = 0;
    int32_t rows = 0;
    EXPECT_EQ(listTables(&buffer, &bytes, &rows), 0);
    std::string out(buffer, static_cast<size_t>(bytes));
    dlmSystem_apxFree(buffer);
    return out;
}

class CatalogLookupTest : public CatalogTest {};

TEST_F(CatalogLookupTest, SeekKeysHaveTheirFixedWidths) {
    char key[kCreatorTablePositionKeySize];
    creatorTablePositionKey(key, "PUBLIC", "EMP", 3);
    // The owner is filled to 8 characters, the table to 30, and the position stands at the right
    // of 10: "EMP" gets 27 blanks, 3 gets 9 in front.
    EXPECT_EQ(std::string(key), "PUBLIC  EMP" + std::string(27, ' ') + std::string(9, ' ') + "3");
    EXPECT_EQ(std::strlen(key), 48u);
    // Texts that are too long are cut to their field, so the owner cannot spill into the table
    // part: 8 + 30 characters.
    creatorTableKey(key, "AVERYLONGOWNER", std::string(40, 'T').c_str());
    EXPECT_EQ(std::string(key), "AVERYLON" + std::string(30, 'T'));
}

TEST_F(CatalogLookupTest, TableIsFoundWithItsFileAndColumns) {
    addTable("PUBLIC", "PARTS", "parts", kPartColumns);
    TableInfo info;
    ASSERT_EQ(findTable(&info, "PUBLIC", "PARTS"), 0);
    EXPECT_STREQ(info.owner, "PUBLIC");
    EXPECT_EQ(info.colCount, 5);
    // The file name keeps the blank fill of its 254-character field, 5 + 249, while the owner
    // above comes back trimmed. resolveTable gives the trimmed form as the alias.
    EXPECT_EQ(std::string(info.fileName), "parts" + std::string(249, ' '));

    char path[kTablePathSize];
    char alias[kTablePathSize];
    // Without an owner, the table of PUBLIC is found.
    ASSERT_EQ(resolveTable(path, alias, nullptr, "PARTS"), 0);
    EXPECT_STREQ(alias, "parts");
    // The path is joined with a backslash and carries no extension.
    EXPECT_EQ(std::string(path), dir.path + "\\parts");
    // A name must match in full: neither a shorter beginning nor a longer name may find PARTS.
    // resolveTable has its own error code for this, where findTable answers STATUS_FAILURE.
    EXPECT_EQ(resolveTable(path, alias, "PUBLIC", "PART"), ERR_TABLE_NOT_IN_CATALOG);
    EXPECT_EQ(resolveTable(path, alias, "PUBLIC", "PARTSX"), ERR_TABLE_NOT_IN_CATALOG);
    EXPECT_EQ(findTable(&info, "PUBLIC", "parts"), STATUS_FAILURE) << "names match as stored";
    EXPECT_EQ(findTable(&info, "public ", "PARTS"), 0) << "owners ignore case and trailing blanks";
}

TEST_F(CatalogLookupTest, ColumnsByPositionAndByName) {
    addTable("PUBLIC", "PARTS", "parts", kPartColumns);
    struct Expected {
        const char *name;
        int32_t type, width, decimals, nullsOk;
    };
    const Expected expected[] = {
        {"PARTNO", 4, 6, 0, 0}, {"NAME", 1, 20, 0, 1},   {"PRICE", 3, 10, 2, 1},
        {"ADDED", 2, 8, 0, 1},  {"INSTOCK", 5, 1, 0, 0},
    };
    // Positions start at 1, so position 1 belongs to expected[0].
    for (int32_t position = 1; position <= 5; ++position) {
        const Expected &e = expected[position - 1];
        ColumnInfo column;
        ASSERT_EQ(findColumnByPosition(&column, "PUBLIC", "PARTS", position), 0) << position;
        EXPECT_STREQ(column.name, e.name);
        EXPECT_EQ(column.position, position);
        EXPECT_EQ(column.type, e.type) << e.name;
        EXPECT_EQ(column.width, e.width) << e.name;
        EXPECT_EQ(column.decimals, e.decimals) << e.name;
        EXPECT_EQ(column.nullsOk, e.nullsOk) << e.name;

        ColumnInfo byName;
        ASSERT_EQ(findColumnByName(&byName, "PUBLIC", "PARTS", e.name), 0) << e.name;
        EXPECT_STREQ(byName.name, e.name);
        EXPECT_EQ(byName.type, e.type);
        EXPECT_EQ(byName.width, e.width);
        EXPECT_EQ(byName.nullsOk, e.nullsOk);
    }
    ColumnInfo column;
    // The positions just outside 1 to 5 are both refused.
    EXPECT_EQ(findColumnByPosition(&column, "PUBLIC", "PARTS", 6), STATUS_FAILURE);
    EXPECT_EQ(findColumnByPosition(&column, "PUBLIC", "PARTS", 0), STATUS_FAILURE);
    EXPECT_EQ(findColumnByName(&column, "PUBLIC", "PARTS", "NOSUCH"), STATUS_FAILURE);
    EXPECT_EQ(findColumnByName(&column, "PUBLIC", "OTHER", "NAME"), STATUS_FAILURE);
    // Eleven characters are one more than the COLUMN field of the catalog holds.
    EXPECT_EQ(findColumnByName(&column, "PUBLIC", "PARTS", "ELEVENCHARS"), STATUS_FAILURE);
}

// The same table name under two owners must lead to different files and different columns, so the
// owner has to be part of every match.
TEST_F(CatalogLookupTest, TwoOwnersOfOneNameResolveToTheirOwnFiles) {
    addTable("PUBLIC", "EMPLOYEES", "empl1111", {{"ID", 4, 6, 0, 0}});
    addTable("SMITH", "EMPLOYEES", "empl2222", {{"ID", 4, 6, 0, 0}, {"BOSS", 4, 6, 0, 1}});
    char path[kTablePathSize];
    char alias[kTablePathSize];
    ASSERT_EQ(resolveTable(path, alias, "PUBLIC", "EMPLOYEES"), 0);
    EXPECT_STREQ(alias, "empl1111");
    ASSERT_EQ(resolveTable(path, alias, "smith", "EMPLOYEES"), 0);
    EXPECT_STREQ(alias, "empl2222");
    // An owner who has no such table gets an error; the lookup does not fall back to the table of
    // PUBLIC.
    EXPECT_EQ(resolveTable(path, alias, "JONES", "EMPLOYEES"), ERR_TABLE_NOT_IN_CATALOG);
    TableInfo info;
    ASSERT_EQ(findTable(&info, "SMITH", "EMPLOYEES"), 0);
    EXPECT_EQ(info.colCount, 2);
    ColumnInfo column;
    // BOSS exists only in SMITH's table, so finding it here would mean that the rows of the two
    // owners were mixed.
    EXPECT_EQ(findColumnByName(&column, "PUBLIC", "EMPLOYEES", "BOSS"), STATUS_FAILURE);
    EXPECT_EQ(findColumnByName(&column, "SMITH", "EMPLOYEES", "BOSS"), 0);
    EXPECT_EQ(findColumnByPosition(&column, "SMITH", "EMPLOYEES", 2), 0);
    EXPECT_STREQ(column.name, "BOSS");
}

TEST_F(CatalogLookupTest, ListLeavesDeletedRowsOut) {
    // An empty list is still one byte, the closing terminator.
    EXPECT_EQ(listedNames(), std::string(1, '\0'));
    addTable("PUBLIC", "A", "a", {{"X", 1, 1, 0, 0}});
    addTable("PUBLIC", "GONE", "gone", {{"X", 1, 1, 0, 0}});
    addTable("PUBLIC", "BB", "bb", {{"X", 1, 1, 0, 0}});
    EXPECT_EQ(deleteTableRow("PUBLIC", "GONE"), 0);
    // Each name ends with a terminator and one more closes the list: 2 + 3 + 1 = 6 bytes. The
    // length is passed because the literal would otherwise end after "A".
    EXPECT_EQ(listedNames(), std::string("A\0BB\0\0", 6));
    TableInfo info;
    EXPECT_EQ(findTable(&info, "PUBLIC", "GONE"), STATUS_FAILURE);
}

TEST_F(CatalogLookupTest, ListGrowsPastItsFirstBuffer) {
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        // Each name has 23 + 3 = 26 characters, which fits the 30 of the TABLE field. With
        // terminators the list takes 40 * 27 + 1 = 1081 bytes.
        std::string name = "TABLE_WITH_A_LONG_NAME_" + std::to_string(100 + i);
        std::string file = "t" + std::to_string(100 + i);
        addTable("PUBLIC", name.c_str(), file.c_str(), {{"X", 1, 1, 0, 0}});
        expected += name + '\0';
    }
    expected += '\0';
    // Guards the test itself: with shorter or fewer names the list would no longer have to grow.
    ASSERT_GT(expected.size(), 776u);
    EXPECT_EQ(listedNames(), expected);
}

TEST_F(CatalogLookupTest, DeletingColumnRowsTakesOnlyTheOwnersTable) {
    // The three tables differ in one respect each: SMITH's has the same name, and EMPLOYEES begins
    // with the same letters under the same owner.
    addTable("PUBLIC", "EMP", "emp", {{"A", 1, 1, 0, 0}, {"B", 1, 1, 0, 0}, {"C", 1, 1, 0, 0}});
    addTable("SMITH", "EMP", "emp2", {{"A", 1, 1, 0, 0}});
    addTable("PUBLIC", "EMPLOYEES", "empl", {{"A", 1, 1, 0, 0}});
    EXPECT_EQ(deleteColumnRows("PUBLIC", "EMP"), 0);
    ColumnInfo column;
    for (int32_t position = 1; position <= 3; ++position)
        EXPECT_EQ(findColumnByPosition(&column, "PUBLIC", "EMP", position), STATUS_FAILURE) << position;
    EXPECT_EQ(findColumnByPosition(&column, "SMITH", "EMP", 1), 0);
    EXPECT_EQ(findColumnByPosition(&column, "PUBLIC", "EMPLOYEES", 1), 0);
    // A second delete finds no rows left and says so, instead of counting as a success.
    EXPECT_EQ(deleteColumnRows("PUBLIC", "EMP"), STATUS_FAILURE);
    EXPECT_EQ(deleteTableRow("JONES", "EMP"), STATUS_FAILURE);
    // The row in sqltable is separate from the column rows and is still there to be deleted.
    EXPECT_EQ(deleteTableRow("PUBLIC", "EMP"), 0);
    TableInfo info;
    EXPECT_EQ(findTable(&info, "SMITH", "EMP"), 0);
    EXPECT_EQ(findTable(&info, "PUBLIC", "EMPLOYEES"), 0);
}

TEST_F(CatalogLookupTest, NoCatalogMeansNothingIsFound) {
    addTable("PUBLIC", "PARTS", "parts", kPartColumns);
    // Closed only after the table was added, so the failures below come from the closed catalog
    // and not from a missing row.
    closeCatalog();
    TableInfo info;
    ColumnInfo column;
    char path[kTablePathSize];
    char alias[kTablePathSize];
    char *buffer = nullptr;
    int32_t bytes = 0;
    EXPECT_EQ(findTable(&info, "PUBLIC", "PARTS"), STATUS_FAILURE);
    EXPECT_EQ(resolveTable(path, alias, "PUBLIC", "PARTS"), ERR_TABLE_NOT_IN_CATALOG);
    EXPECT_EQ(findColumnByPosition(&column, "PUBLIC", "PARTS", 1), STATUS_FAILURE);
    EXPECT_EQ(listTables(&buffer, &bytes, nullptr), STATUS_FAILURE);
    EXPECT_EQ(deleteTableRow("PUBLIC", "PARTS"), STATUS_FAILURE);
}

} // namespace
