// Data-changing statements at their edges: UPDATE of an indexed column
// through its own tag, a failing row in a tag walk and in a scan, values
// that do not fit their numeric fields, text for memo fields, INSERT ...
// SELECT converting by the target's field types, and the rows-touched
// answers of every statement kind.
#include <memory>

#include "access/fields.h"
#include "access/key_walk.h"
#include "catalog/catalog_layout.h"
#include "sql_exec_fixture.h"

using namespace dbserver;

namespace {

const XbaseTagInfo kTagOnK[] = {{"K", "K", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// Writes a catalog with T (K N(2,0) with a tag named in MDXFILE, NAME C(8)),
// PLAIN (the same columns, no index) and U (a unique tag on K) into dir.
void prepareIndexed(const TempDir &dir) {
    engine_initSettings();
    ASSERT_EQ(createCatalog(dir.path.c_str()), 0);
    setDatabaseDir((dir.path + "/").c_str());
    ASSERT_EQ(openCatalog(), 0);
    const std::vector<TestColumn> columns = {{"K", 4, 2, 0, 0}, {"NAME", 1, 8, 0, 1}};
    addTable("PUBLIC", "T", "t", columns, kTagOnK);
    addTable("PUBLIC", "PLAIN", "plain", columns);
    const XbaseTagInfo unique[] = {{"K", "K", nullptr, 1, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    addTable("PUBLIC", "U", "u", columns, unique);
    XbaseTable *catalog = tableCatalog();
    XbaseTag *tag = xbase_tagByName(catalog, kTagTable);
    xbase_selectTag(catalog, tag);
    for (auto [table, file] : {std::pair{"T", "t"}, {"U", "u"}}) {
        ASSERT_EQ(seekLiveKey(catalog, tag, nullptr, table), 0);
        ASSERT_EQ(writeFieldText(catalog, kFieldMdxFile, file), 0);
        ASSERT_EQ(xbase_flush(catalog), 0);
    }
    closeCatalog();
}

class SqlChangeTest : public SqlExecTest {
protected:
    // A database of its own (the one open before is closed first).
    void openIndexed(const std::vector<int> &keys) {
        send(DS_CloseDatabase);
        dirs_.emplace_back(std::make_unique<TempDir>());
        prepareIndexed(*dirs_.back());
        ASSERT_EQ(openDatabase(*dirs_.back()).status, 0);
        for (const char *table : {"T", "PLAIN"})
            for (size_t i = 0; i < keys.size(); ++i)
                ASSERT_EQ(exec(std::string("INSERT INTO ") + table + " VALUES (" + std::to_string(keys[i]) +
                               ", 'R" + std::to_string(i + 1) + "')"),
                          0)
                    << lastCode();
    }
    // The K values in record order.
    std::vector<std::string> keysOf(const char *table) {
        std::vector<std::string> keys;
        for (const auto &row : query(std::string("SELECT * FROM ") + table)) keys.push_back(row.at(0));
        return keys;
    }
    std::vector<std::unique_ptr<TempDir>> dirs_;
};

struct KeyUpdate {
    const char *set;
    const char *where;
    std::vector<std::string> after;
};

// Every matching row changes exactly once, whether the walk is by the tag
// on the column being changed (T) or by a scan (PLAIN).
TEST_P(SqlChangeTest, UpdateOfTheIndexedColumnChangesEachMatchingRowOnce) {
    const KeyUpdate cases[] = {
        {"K = K + 1", "K > 5", {"3", "7", "5", "11", "9", "5"}},
        {"K = 6", "K = 5", {"3", "6", "6", "10", "8", "6"}},
        {"K = K + 10", "K >= 5", {"3", "16", "15", "20", "18", "15"}},
        {"K = K - 1", "K < 7", {"2", "5", "4", "10", "8", "4"}},
        {"K = 1", "K <> 3", {"3", "1", "1", "1", "1", "1"}},
    };
    for (const KeyUpdate &c : cases) {
        SCOPED_TRACE(std::string(c.set) + " WHERE " + c.where);
        openIndexed({3, 6, 5, 10, 8, 5});
        for (const char *table : {"T", "PLAIN"}) {
            EXPECT_EQ(exec(std::string("UPDATE ") + table + " SET " + c.set + " WHERE " + c.where), 0)
                << table << " " << lastCode();
            EXPECT_EQ(keysOf(table), c.after) << table;
        }
        // The tag still finds every row by its new key.
        for (const std::string &key : c.after)
            EXPECT_FALSE(query("SELECT NAME FROM T WHERE K = " + key).empty()) << key;
    }
}

TEST_P(SqlChangeTest, DeleteThroughTheTag) {
    openIndexed({3, 6, 5, 10, 8, 5});
    // T is walked by its tag (key order), PLAIN by a scan (record order).
    EXPECT_EQ(query("SELECT K FROM T WHERE K > 0"), (Rows{{"3"}, {"5"}, {"5"}, {"6"}, {"8"}, {"10"}}));
    EXPECT_EQ(query("SELECT K FROM PLAIN WHERE K > 0"), (Rows{{"3"}, {"6"}, {"5"}, {"10"}, {"8"}, {"5"}}));
    EXPECT_EQ(exec("DELETE FROM T WHERE K < 1"), 4081);
    EXPECT_EQ(exec("DELETE FROM T WHERE K = 5"), 0);
    EXPECT_EQ(keysOf("T"), (std::vector<std::string>{"3", "6", "10", "8"}));
    EXPECT_EQ(exec("DELETE FROM T WHERE K >= 8"), 0);
    EXPECT_EQ(keysOf("T"), (std::vector<std::string>{"3", "6"}));
    EXPECT_EQ(query("SELECT NAME FROM T WHERE K = 10"), Rows{});
}

// K is N(2,0): 99 + 1 does not fit. The walk by the tag meets 7, 8, 9,
// then 99; the scan meets 7, 8, then 99. Either way the statement fails
// with -2005 at 99, which is unchanged, and the rows changed before it stay.
TEST_P(SqlChangeTest, AFailingRowStopsTheStatementInATagWalkAndInAScan) {
    openIndexed({7, 8, 99, 9});
    for (const char *table : {"T", "PLAIN"}) {
        EXPECT_EQ(exec(std::string("UPDATE ") + table + " SET K = K + 1 WHERE K > 5"), -100) << table;
        EXPECT_EQ(lastCode(), -2005) << table;
    }
    EXPECT_EQ(keysOf("T"), (std::vector<std::string>{"8", "9", "99", "10"}));
    EXPECT_EQ(keysOf("PLAIN"), (std::vector<std::string>{"8", "9", "99", "9"}));
}

// A unique tag refuses a second row with the same key: nothing is added.
TEST_P(SqlChangeTest, AUniqueKeyViolationAppendsNothing) {
    openIndexed({});
    ASSERT_EQ(exec("INSERT INTO U VALUES (1, 'A')"), 0) << lastCode();
    EXPECT_EQ(exec("INSERT INTO U VALUES (1, 'B')"), -100);
    EXPECT_EQ(query("SELECT * FROM U"), (Rows{{"1", "A"}}));
    EXPECT_EQ(exec("INSERT INTO U VALUES (2, 'B')"), 0) << lastCode();
    EXPECT_EQ(query("SELECT NAME FROM U WHERE K = 2"), (Rows{{"B"}}));
}

// Text for a memo field is refused instead of being dropped.
TEST_P(SqlChangeTest, TextForAMemoFieldIsRefused) {
    prepareDatabase(dir_, {{"M", {{"K", 4, 4, 0, 0}, {"NOTES", 6, 10, 0, 1}}}});
    ASSERT_EQ(openDatabase(dir_).status, 0);
    ASSERT_EQ(exec("INSERT INTO M (K) VALUES (1)"), 0) << lastCode();
    for (const char *statement :
         {"INSERT INTO M VALUES (2, 'a note')", "INSERT INTO M (K, NOTES) VALUES (2, 'x')",
          "UPDATE M SET NOTES = 'a note'", "UPDATE M SET K = 5, NOTES = 'x'"}) {
        EXPECT_EQ(exec(statement), -100) << statement;
        EXPECT_EQ(lastCode(), -2005) << statement;
    }
    Rows rows = query("SELECT K FROM M");
    EXPECT_EQ(rows, (Rows{{"1"}}));
}

class SqlValueFitTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE R (K INTEGER, X REAL, S SMALLINT, P NUMERIC(6,2))"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO R VALUES (1, 0.5, 7, 1.25)"), 0) << lastCode();
    }
};

// A value that would be stored as asterisks fails the statement with
// -2005 before any value of the row is stored.
TEST_P(SqlValueFitTest, NumbersThatDoNotFitAreRefusedAndTheRowIsLeftAsItWas) {
    const std::vector<std::string> before = {"1", "0.500000000000000000", "7", "1.25"};
    ASSERT_EQ(query("SELECT * FROM R"), Rows{before});
    for (const char *statement : {
             "INSERT INTO R VALUES (2, 12.5, 1, 1.00)",
             "INSERT INTO R VALUES (2, 0.5, 1234567, 1.00)",
             "INSERT INTO R VALUES (2, 0.5, 1, 1000.00)",
             "UPDATE R SET K = 2, X = 12.5",
             "UPDATE R SET K = 2, S = 1000000",
             "UPDATE R SET K = 2, P = P * 1000",
             "UPDATE R SET K = 2, S = S - 1000000",
         }) {
        EXPECT_EQ(exec(statement), -100) << statement;
        EXPECT_EQ(lastCode(), -2005) << statement;
        EXPECT_EQ(query("SELECT * FROM R"), Rows{before}) << statement;
    }
    // What does fit is stored.
    EXPECT_EQ(exec("UPDATE R SET X = 9.75, S = -99999, P = 999.99"), 0) << lastCode();
    EXPECT_EQ(query("SELECT * FROM R"), (Rows{{"1", "9.750000000000000000", "-99999", "999.99"}}));
}

class SqlInsertSelectTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE S (K INTEGER, L LOGICAL, D DATE, NAME CHAR(10), P NUMERIC(6,2))"), 0);
        ASSERT_EQ(
            exec("CREATE TABLE T2 (NAME CHAR(10), D DATE, L LOGICAL, P NUMERIC(8,3), K INTEGER, X CHAR(4))"),
            0);
        ASSERT_EQ(exec("INSERT INTO S VALUES (1, TRUE, DATE('12/31/95'), 'FIRST', 2.5)"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO S VALUES (2, FALSE, DATE('01/01/96'), 'SECOND', 3)"), 0) << lastCode();
        // A date of another century than two-digit years are read in.
        ASSERT_EQ(exec("UPDATE S SET D = D + 36525 WHERE K = 1"), 0) << lastCode();
    }
    std::string dump(const char *file) { return run("dbf_dump " + dir_.file(file)); }
    // Field `column` of line `line` of a dump (fields separated by ':').
    static std::string field(const std::string &dump, size_t line, size_t column) {
        size_t at = 0;
        for (size_t i = 0; i < line && at != std::string::npos; ++i) {
            at = dump.find('\n', at);
            if (at != std::string::npos) ++at;
        }
        if (at == std::string::npos) return "<no line>";
        std::string text = dump.substr(at, dump.find('\n', at) - at);
        for (size_t i = 0; i < column; ++i) {
            size_t colon = text.find(':');
            if (colon == std::string::npos) return "<no field>";
            text = text.substr(colon + 1);
        }
        return text.substr(0, text.find(':'));
    }
};

TEST_P(SqlInsertSelectTest, TheFirstRowIsStoredByTheTargetFieldTypes) {
    EXPECT_EQ(exec("INSERT INTO T2 SELECT * FROM S"), 0) << lastCode();
    EXPECT_EQ(query("SELECT * FROM T2"), (Rows{{"FIRST", "12/31/95", "T", "2.500", "1", ""}}));
    EXPECT_EQ(query("SELECT L, NAME FROM T2 WHERE L = TRUE"), (Rows{{"1", "FIRST"}}));
    // The century survives: the date lines of both tables agree.
    std::string source = field(dump("s.dbf"), 0, 2);
    EXPECT_EQ(source.size(), 8u);
    EXPECT_NE(source.substr(0, 2), "19");
    EXPECT_EQ(field(dump("t2.dbf"), 0, 1), source);

    EXPECT_EQ(exec("INSERT INTO T2 SELECT L, D, K FROM S WHERE K = 2"), 0) << lastCode();
    EXPECT_EQ(query("SELECT L, K FROM T2 WHERE K = 2"), (Rows{{"0", "2"}}));
    EXPECT_EQ(field(dump("t2.dbf"), 1, 1), "19960101");
}

TEST_P(SqlInsertSelectTest, AnEmptySelectInsertsNothingAndFails) {
    EXPECT_EQ(exec("INSERT INTO T2 SELECT * FROM S WHERE K = 99"), -100);
    EXPECT_EQ(query("SELECT * FROM T2"), Rows{});
}

// Columns that name no field of the target are passed over.
TEST_P(SqlInsertSelectTest, ResultColumnsWithoutATargetFieldArePassedOver) {
    EXPECT_EQ(exec("INSERT INTO T2 SELECT K + 1, NAME FROM S"), 0) << lastCode();
    Rows rows = query("SELECT NAME, K FROM T2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "FIRST");
}

// A blank number negated stays blank: no lone "-" (which is no number)
// is stored in an integer or a decimal field.
TEST_P(SqlInsertSelectTest, ANegatedBlankNumberStoresABlank) {
    ASSERT_EQ(exec("INSERT INTO S (K, NAME) VALUES (3, 'BLANK P')"), 0) << lastCode();
    ASSERT_EQ(exec("INSERT INTO T2 (NAME, K) VALUES ('BLANK P', 4)"), 0) << lastCode();
    for (const char *statement : {"UPDATE S SET K = -P, P = -P WHERE NAME = 'BLANK P'",
                                  "UPDATE T2 SET K = -(P), P = -P WHERE NAME = 'BLANK P'"})
        EXPECT_EQ(exec(statement), 0) << statement << ": " << lastCode();
    // The integer field stays blank; the decimal one holds what P = P
    // stores for a blank P, without a sign.
    std::string s = dump("s.dbf");
    EXPECT_EQ(field(s, 2, 0), "");
    EXPECT_EQ(field(s, 2, 4).find('-'), std::string::npos) << field(s, 2, 4);
    std::string t2 = dump("t2.dbf");
    EXPECT_EQ(field(t2, 0, 3).find('-'), std::string::npos) << field(t2, 0, 3);
    EXPECT_EQ(field(t2, 0, 4), "");
    // A number is still negated.
    EXPECT_EQ(exec("UPDATE S SET P = -P WHERE K = 2"), 0) << lastCode();
    EXPECT_EQ(query("SELECT P FROM S WHERE K = 2"), (Rows{{"-3.00"}}));
}

INSTANTIATE_FOR_THIS_MODULE(SqlChangeTest);
INSTANTIATE_FOR_THIS_MODULE(SqlValueFitTest);
INSTANTIATE_FOR_THIS_MODULE(SqlInsertSelectTest);

} // namespace
