// CREATE TABLE, DROP TABLE and the copy of a table's definition: data
// files and catalog rows together, and nothing left behind on failure.
#include <fstream>

#include "catalog/catalog_lookup.h"
#include "catalog_setup.h"
#include "generated_name.h"
#include "sql/lex/tokens.h"
#include "sql/run/data_change.h"
#include "table/locked_tables.h"
#include "table/open_table.h"
#include "table/table_create.h"

using namespace dbserver;

namespace {

// Checks that creating, copying and dropping tables keep data files and catalog rows in step.
// Column lists are written as Definition rows, which Definitions turns into the specs createTable
// takes. Results are read back from both sides: the catalog through findTable and the findColumn
// functions, the files through the engine and the directory listing. Tests of failures compare the
// listing before and after the call, so a stray file of whatever name is noticed.
struct Definition {
    const char *name;
    int32_t token;
    int32_t width;
    int32_t scale;
    int32_t nullable;
};

// CREATE TABLE column definitions as the parser builds them.
class Definitions {
public:
    // Builds the chain from the inside out: each element points to its column definition, which
    // points to its data type. The object must outlive the use of those pointers.
    explicit Definitions(const std::vector<Definition> &columns) {
        // The loop stores addresses of vector entries. Without the reserve a growing vector would
        // move its entries and leave the earlier pointers dangling.
        types_.reserve(columns.size());
        defs_.reserve(columns.size());
        elements_.reserve(columns.size());
        for (const Definition &c : columns) {
            types_.push_back({c.token, c.width, c.scale});
            defs_.push_back({const_cast<char *>(c.name), &types_.back(), c.nullable});
            elements_.push_back({KIND_TABLE_ELEMENT_COLUMN, &defs_.back()});
        }
        // Element addresses are collected only after the last element has been added.
        for (TableElement &e : elements_) pointers_.push_back(&e);
        specs_ = columnSpecsOf(pointers_.data(), static_cast<int32_t>(pointers_.size()));
    }
    const ColumnSpec *list() const { return specs_.data(); }
    int32_t count() const { return static_cast<int32_t>(pointers_.size()); }

private:
    std::vector<DataType> types_;
    std::vector<ColumnDef> defs_;
    std::vector<TableElement> elements_;
    std::vector<TableElement *> pointers_;
    std::vector<ColumnSpec> specs_;
};

// One column for each type under test. The twelve letters of ABCDEFGHIJKL are expected back as the
// ten of ABCDEFGHIJ, in the catalog and in the file alike. Token 356 shares catalog type 3 with
// DECIMAL but gives the field letter F instead of N.
const Definitions kEmployeeColumns({
    {"ID", TOKEN_INTEGER, 11, 0, 0},
    {"NAME", TOKEN_CHAR, 20, 0, 1},
    {"SALARY", TOKEN_DECIMAL, 10, 2, 1},
    {"HIRED", TOKEN_DATE, 8, 0, 1},
    {"ACTIVE", TOKEN_LOGICAL, 1, 0, 0},
    {"RATIO", 356, 12, 4, 1},
    {"ABCDEFGHIJKL", TOKEN_CHAR, 5, 0, 1},
});

// Time stands still here, so file names generated in one test all see the same second.
time_t fixedClock() { return 777; }

// Gives the file name without directory or extension that the catalog holds for a table. An
// unresolved table gives an empty string, so the buffers are not read when resolveTable has not
// succeeded.
std::string fileOf(const char *owner, const char *table) {
    char path[kTablePathSize];
    char alias[kTablePathSize];
    if (resolveTable(path, alias, owner, table) != 0) return "";
    return alias;
}

// Returns -1 when the file cannot be opened, so a comparison with 0 proves both that the table
// opens and that it is empty.
long recordsOf(const std::string &path) {
    XbaseTable *table = xbase_open(engineSettings(), path.c_str());
    if (!table) return -1;
    long count = xbase_recordCount(table);
    xbase_close(table);
    return count;
}

// An empty table file `name`.dbf in another directory.
void addTableFileIn(const TempDir &other, const char *name) {
    // The entry with the null name ends the field list.
    const XbaseFieldInfo fields[] = {{"NAME", 'C', 10, 0}, {nullptr, 0, 0, 0}};
    XbaseTable *table = xbase_create(engineSettings(), other.file(name).c_str(), fields, nullptr);
    ASSERT_NE(table, nullptr);
    xbase_close(table);
}

class TableCreateTest : public CatalogTest {};

TEST_F(TableCreateTest, CreateTableWritesTheFileAndTheCatalogRows) {
    ASSERT_EQ(createTable(nullptr, "EMPLOYEES", kEmployeeColumns.list(), kEmployeeColumns.count()), 0);
    std::string file = fileOf("PUBLIC", "EMPLOYEES");
    // EMPLOYEES has nine letters and gets a generated name starting with empl, while the
    // eight-letter PARTCOPY further down keeps its own name as the file name.
    EXPECT_TRUE(isGeneratedName(file, "empl")) << file;
    EXPECT_TRUE(dir.has(file + ".dbf"));

    TableInfo info;
    ASSERT_EQ(findTable(&info, "PUBLIC", "EMPLOYEES"), 0);
    EXPECT_EQ(info.colCount, 7);
    struct Expected {
        const char *name;
        int32_t type, width, decimals, nullsOk;
        int letter;
    };
    // Each row holds the column name, then type, width, decimals and null flag as the catalog
    // should store them, then the field letter in the data file. INTEGER, for example, becomes
    // catalog type 4 and letter N.
    const Expected expected[] = {
        {"ID", 4, 11, 0, 0, 'N'},        {"NAME", 1, 20, 0, 1, 'C'},  {"SALARY", 3, 10, 2, 1, 'N'},
        {"HIRED", 2, 8, 0, 1, 'D'},      {"ACTIVE", 5, 1, 0, 0, 'L'}, {"RATIO", 3, 12, 4, 1, 'F'},
        {"ABCDEFGHIJ", 1, 5, 0, 1, 'C'},
    };
    // Opened by path and not through the catalog, so the file's fields are checked independently
    // of the catalog rows.
    XbaseTable *table = xbase_open(engineSettings(), dir.file(file).c_str());
    ASSERT_NE(table, nullptr);
    for (int32_t i = 0; i < 7; ++i) {
        ColumnInfo column;
        // Both the catalog and the engine count columns from 1, hence i + 1 here and for the
        // field.
        ASSERT_EQ(findColumnByPosition(&column, "PUBLIC", "EMPLOYEES", i + 1), 0);
        EXPECT_STREQ(column.name, expected[i].name);
        EXPECT_EQ(column.type, expected[i].type) << column.name;
        EXPECT_EQ(column.width, expected[i].width) << column.name;
        EXPECT_EQ(column.decimals, expected[i].decimals) << column.name;
        EXPECT_EQ(column.nullsOk, expected[i].nullsOk) << column.name;
        XbaseField *field = xbase_fieldByNumber(table, i + 1);
        EXPECT_STREQ(xbase_fieldName(field), expected[i].name);
        EXPECT_EQ(xbase_fieldType(field), expected[i].letter);
    }
    EXPECT_EQ(xbase_recordCount(table), 0);
    xbase_close(table);
}

TEST_F(TableCreateTest, TwoLongNamesInOneSecondGetTheirOwnFiles) {
    // With the clock fixed, all three names start alike and share one second, so the time alone
    // cannot tell the files apart.
    fileNames_setClockForTests(fixedClock);
    const Definitions columns({{"A", TOKEN_CHAR, 4, 0, 1}});
    ASSERT_EQ(createTable(nullptr, "EMPLOYEES_EAST", columns.list(), 1), 0);
    ASSERT_EQ(createTable(nullptr, "EMPLOYEES_WEST", columns.list(), 1), 0);
    // The same table name under another owner is a separate table and needs a file of its own.
    ASSERT_EQ(createTable("SMITH", "EMPLOYEES_EAST", columns.list(), 1), 0);
    std::string east = fileOf("PUBLIC", "EMPLOYEES_EAST");
    std::string west = fileOf("PUBLIC", "EMPLOYEES_WEST");
    std::string smith = fileOf("SMITH", "EMPLOYEES_EAST");
    EXPECT_NE(east, west);
    EXPECT_NE(east, smith);
    EXPECT_NE(west, smith);
    for (const std::string &f : {east, west, smith}) EXPECT_TRUE(dir.has(f + ".dbf")) << f;
}

TEST_F(TableCreateTest, BadNamesCreateNothing) {
    const Definitions columns({{"A", TOKEN_CHAR, 4, 0, 1}});
    std::vector<std::string> before = dir.names();
    const std::string tooLong(31, 'N');
    // The names hold path separators, a drive colon or a dot, or are 31 characters long. Each must
    // be refused as a syntax error before a file is made.
    for (const char *name : {"../OUTSIDE", "A/B", "C:X", "/TMP/X", "A.B", tooLong.c_str()}) {
        extmain_setPendingError(0);
        EXPECT_EQ(createTable(nullptr, name, columns.list(), 1), ERR_SQL_SYNTAX) << name;
        EXPECT_EQ(extmain_getPendingError(), ERR_SQL_SYNTAX) << name;
    }
    EXPECT_EQ(dir.names(), before);
    // An unknown type token fails with STATUS_FAILURE and not with the syntax error, but must
    // leave the directory unchanged just the same.
    const Definitions unknownType({{"A", 9999, 4, 0, 1}});
    EXPECT_EQ(createTable(nullptr, "PARTS", unknownType.list(), 1), STATUS_FAILURE);
    EXPECT_EQ(dir.names(), before);
}

TEST_F(TableCreateTest, CatalogThatCannotBeWrittenLeavesNoTable) {
    const Definitions columns({{"A", TOKEN_CHAR, 4, 0, 1}});
    // Either catalog file is made unwritable in turn, so the create fails once at the table row
    // and once at the column rows.
    for (const char *catalog : {"sqltable.dbf", "sqlcolmn.dbf"}) {
        closeCatalog();
        std::vector<std::string> before = dir.names();
        // The mark is changed while the catalog is closed, so createTable works on handles that
        // were opened under it.
        xbase_testSetNotWritable(dir.file(catalog).c_str(), 1);
        openDirectory(dir);
        EXPECT_EQ(createTable(nullptr, "PARTS", columns.list(), 1), STATUS_FAILURE) << catalog;
        closeCatalog();
        xbase_testSetNotWritable(dir.file(catalog).c_str(), 0);
        EXPECT_EQ(dir.names(), before) << catalog;
        // The catalog is opened again with both files writable, to show that neither a table row
        // nor a column row was left in it.
        openDirectory(dir);
        TableInfo info;
        EXPECT_EQ(findTable(&info, "PUBLIC", "PARTS"), STATUS_FAILURE) << catalog;
        ColumnInfo column;
        EXPECT_EQ(findColumnByPosition(&column, "PUBLIC", "PARTS", 1), STATUS_FAILURE) << catalog;
    }
}

const XbaseTagInfo kPartTags[] = {
    {"NAME", "NAME", nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

TEST_F(TableCreateTest, DropRemovesTheTableFilesAndNothingElse) {
    // The tag list gives the table an index file and the NOTES column a memo file, so the drop has
    // three files to remove. PARTS2 and parts.txt are neighbours with similar names that must
    // survive.
    addTable("PUBLIC", "PARTS", "parts", {{"NAME", 1, 10, 0, 1}, {"NOTES", 6, 10, 0, 1}}, kPartTags);
    addTable("PUBLIC", "PARTS2", "parts2", {{"NAME", 1, 10, 0, 1}});
    std::ofstream(dir.file("parts.txt")) << "keep";
    // The extensions depend on the engine flavour the tests are built for: cdx and fpt for fp, mdx
    // and dbt otherwise.
    std::string index = std::string(TEST_FLAVOUR) == "fp" ? "parts.cdx" : "parts.mdx";
    std::string memo = std::string(TEST_FLAVOUR) == "fp" ? "parts.fpt" : "parts.dbt";
    ASSERT_TRUE(dir.has("parts.dbf") && dir.has(index) && dir.has(memo));

    ASSERT_EQ(dropTable(nullptr, "PARTS"), 0);
    for (const std::string &gone : {std::string("parts.dbf"), index, memo})
        EXPECT_FALSE(dir.has(gone)) << gone;
    EXPECT_TRUE(dir.has("parts2.dbf"));
    EXPECT_TRUE(dir.has("parts.txt"));
    TableInfo info;
    EXPECT_EQ(findTable(&info, "PUBLIC", "PARTS"), STATUS_FAILURE);
    EXPECT_EQ(findTable(&info, "PUBLIC", "PARTS2"), 0);
    ColumnInfo column;
    EXPECT_EQ(findColumnByName(&column, "PUBLIC", "PARTS", "NAME"), STATUS_FAILURE);
    // A second drop finds no catalog row any more and fails.
    EXPECT_EQ(dropTable(nullptr, "PARTS"), STATUS_FAILURE);

    // Re-created under the same name, the table starts clean.
    const Definitions columns({{"NAME", TOKEN_CHAR, 10, 0, 1}});
    ASSERT_EQ(createTable(nullptr, "PARTS", columns.list(), 1), 0);
    // The plain name is free again, so no generated name is needed.
    EXPECT_EQ(fileOf("PUBLIC", "PARTS"), "parts");
    EXPECT_EQ(recordsOf(dir.file("parts")), 0);
    EXPECT_FALSE(dir.has(index));
    EXPECT_FALSE(dir.has(memo));
}

// Rows written without full paths keep naming files of the database
// directory when full paths are switched on later: never files of the
// working directory.
TEST_F(TableCreateTest, BareFileNamesStayInTheDatabaseDirectoryWithFullPaths) {
    // The row is added before full paths are switched on, so it holds the bare name parts.
    addTable("PUBLIC", "PARTS", "parts", {{"NAME", 1, 10, 0, 1}});
    TempDir elsewhere;
    // A decoy of the same name in the working directory: if the bare name were taken relative to
    // that directory, this file would be opened or dropped.
    addTableFileIn(elsewhere, "parts");
    const std::filesystem::path workingDir = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path);
    setFullPathsFlag(1);

    char path[kTablePathSize];
    char alias[kTablePathSize];
    ASSERT_EQ(resolveTable(path, alias, "PUBLIC", "PARTS"), 0);
    // The bare name is joined to the database directory with a backslash, while the alias stays
    // without a directory.
    EXPECT_EQ(std::string(path), dir.path + "\\parts");
    EXPECT_STREQ(alias, "parts");
    ASSERT_EQ(copyTableDefinition("PARTS", "PARTCOPY"), 0);
    ASSERT_EQ(resolveTable(path, alias, "PUBLIC", "PARTCOPY"), 0);
    EXPECT_EQ(std::string(path), dir.path + "\\partcopy") << "a full path, used as it is";
    EXPECT_EQ(dropTable(nullptr, "PARTS"), 0);
    EXPECT_EQ(dropTable(nullptr, "PARTCOPY"), 0);

    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(workingDir);
    EXPECT_FALSE(dir.has("parts.dbf"));
    EXPECT_FALSE(dir.has("partcopy.dbf"));
    EXPECT_TRUE(elsewhere.has("parts.dbf")) << "the working directory's file is not the table";
}

TEST_F(TableCreateTest, DropOfALockedTableReleasesItsHandle) {
    addTable("PUBLIC", "PARTS", "parts", {{"NAME", 1, 10, 0, 1}});
    XbaseTable *table = xbase_open(engineSettings(), dir.file("parts").c_str());
    ASSERT_NE(table, nullptr);
    // The record makes the old file recognisable: a count of 0 after the new create proves that
    // another file is open.
    ASSERT_EQ(xbase_appendStart(table, 0), 0);
    xbase_blankRecord(table);
    ASSERT_EQ(xbase_append(table), 0);
    xbase_close(table);
    ASSERT_EQ(lockTable("PARTS"), 0);

    ASSERT_EQ(dropTable(nullptr, "PARTS"), 0);
    const Definitions columns({{"NAME", TOKEN_CHAR, 10, 0, 1}});
    ASSERT_EQ(createTable(nullptr, "PARTS", columns.list(), 1), 0);
    // Reuse is asked for on purpose: had the dropped table's entry stayed in the list, its old
    // handle would come back here.
    XbaseTable *reopened = openTable(nullptr, "PARTS", 1, 0, 1);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(isLockedTable(reopened));
    EXPECT_EQ(xbase_recordCount(reopened), 0);
    closeTable(reopened);
}

TEST_F(TableCreateTest, CopyKeepsTheColumnsAndTheirNullsFlags) {
    // The null flags alternate 0, 1, 0, 1, so a copy that gave all columns the same flag would be
    // noticed.
    addTable("PUBLIC", "PARTS", "parts",
             {{"PARTNO", 4, 6, 0, 0}, {"NAME", 1, 20, 0, 1}, {"PRICE", 3, 10, 2, 0}, {"SEEN", 2, 8, 0, 1}});
    ASSERT_EQ(copyTableDefinition("parts", "parts_copy"), 0);
    EXPECT_TRUE(isGeneratedName(fileOf("PUBLIC", "PARTS_COPY"), "part"));
    TableInfo info;
    ASSERT_EQ(findTable(&info, "PUBLIC", "PARTS_COPY"), 0);
    EXPECT_EQ(info.colCount, 4);
    for (int32_t position = 1; position <= 4; ++position) {
        ColumnInfo source;
        ColumnInfo copy;
        ASSERT_EQ(findColumnByPosition(&source, "PUBLIC", "PARTS", position), 0);
        ASSERT_EQ(findColumnByPosition(&copy, "PUBLIC", "PARTS_COPY", position), 0);
        EXPECT_STREQ(copy.name, source.name);
        EXPECT_EQ(copy.type, source.type);
        EXPECT_EQ(copy.width, source.width);
        EXPECT_EQ(copy.decimals, source.decimals);
        EXPECT_EQ(copy.nullsOk, source.nullsOk) << copy.name;
    }
    EXPECT_EQ(recordsOf(dir.file(fileOf("PUBLIC", "PARTS_COPY"))), 0);
}

TEST_F(TableCreateTest, CopyRefusesBadNamesUnknownSourcesAndTakenNames) {
    addTable("PUBLIC", "PARTS", "parts", {{"NAME", 1, 20, 0, 1}});
    addTable("PUBLIC", "OTHER", "other", {{"NAME", 1, 20, 0, 1}});
    std::vector<std::string> before = dir.names();
    struct Case {
        const char *source;
        const char *target;
        int32_t result;
        int32_t pending;
    };
    // Bad target names return the syntax error itself. An unknown source or a taken target returns
    // STATUS_FAILURE and gives its reason as the pending error. Empty names fail with no pending
    // error at all.
    const Case cases[] = {
        {"PARTS", "../escaped", ERR_SQL_SYNTAX, ERR_SQL_SYNTAX},
        {"PARTS", "..", ERR_SQL_SYNTAX, ERR_SQL_SYNTAX},
        {"PARTS", "sub/dir", ERR_SQL_SYNTAX, ERR_SQL_SYNTAX},
        {"PARTS", "sub\\dir", ERR_SQL_SYNTAX, ERR_SQL_SYNTAX},
        {"PARTS", "c:parts9", ERR_SQL_SYNTAX, ERR_SQL_SYNTAX},
        {"PARTS", "/tmp/abs", ERR_SQL_SYNTAX, ERR_SQL_SYNTAX},
        {"NOSUCH", "NEWONE", STATUS_FAILURE, ERR_TABLE_NOT_IN_CATALOG},
        {"PARTS", "OTHER", STATUS_FAILURE, ERR_TABLE_EXISTS},
        {"PARTS", "", STATUS_FAILURE, 0},
        {"", "NEWONE", STATUS_FAILURE, 0},
    };
    for (const Case &c : cases) {
        // Reset for each case, as the rows with empty names expect 0 and would otherwise see the
        // error of the case before.
        extmain_setPendingError(0);
        EXPECT_EQ(copyTableDefinition(c.source, c.target), c.result) << c.target;
        EXPECT_EQ(extmain_getPendingError(), c.pending) << c.target;
    }
    EXPECT_EQ(dir.names(), before);
    // This target would land beside the test directory, where the listing compared above does not
    // reach.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/../escaped.dbf"));
}

TEST_F(TableCreateTest, CopyOfATableWhoseFileIsGoneCreatesNothing) {
    addTable("PUBLIC", "PARTS", "parts", {{"NAME", 1, 20, 0, 1}});
    // Only the data file goes; the catalog still describes PARTS, and the copy must fail
    // nevertheless.
    std::filesystem::remove(dir.file("parts.dbf"));
    std::vector<std::string> before = dir.names();
    EXPECT_EQ(copyTableDefinition("PARTS", "PARTS_COPY"), STATUS_FAILURE);
    EXPECT_EQ(dir.names(), before);
    TableInfo info;
    EXPECT_EQ(findTable(&info, "PUBLIC", "PARTS_COPY"), STATUS_FAILURE);
}

} // namespace
