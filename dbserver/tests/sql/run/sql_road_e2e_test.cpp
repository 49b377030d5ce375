// The whole road of SQL through the request protocol: a database created by
// CREATE DATABASE and opened, a table created, rows inserted, read through
// a cursor with the description and row replies byte for byte, changed by
// UPDATE and DELETE with their rows-touched answers, and dropped; no host
// block is left behind (the fixture checks the ledger).
#include "sql_exec_fixture.h"

namespace {

// Drives SQL statements and cursors through server requests and compares statuses, reply lengths,
// attached blocks and row bytes with fixed expectations. Each test creates its own database and
// tables first, most of them the three-row PARTS table. A cursor is opened into a slot, fetched
// until the status is 1, and closed by that slot. Changing statements answer 0 when they touched
// rows and 4081 when they matched none, so the order of the statements in a test decides the
// expected status.
constexpr uint16_t kNullable = 0x8000;

const char *const kCreateParts =
    "CREATE TABLE PARTS (PARTNO INTEGER NOT NULL, NAME CHAR(20), PRICE NUMERIC(10,2), "
    "ADDED DATE, INSTOCK LOGICAL)";

// Each entry is name, type code with the nullable bit, and size. PARTNO is the one NOT NULL
// column, so it alone lacks the bit. For numbers the size packs digits into the high byte and
// decimals into the low one: NUMERIC(10,2) gives 10 * 256 + 2 = 2562. A LOGICAL column is
// described with the same type code as CHAR, with length 1.
const std::vector<DescribedColumn> kPartsDescription = {
    {"PARTNO", 4, 11 * 256},     {"NAME", 1 | kNullable, 20},   {"PRICE", 2 | kNullable, 10 * 256 + 2},
    {"ADDED", 3 | kNullable, 8}, {"INSTOCK", 1 | kNullable, 1},
};

class SqlRoadTest : public SqlExecTest {
protected:
    // An ASSERT that fails in here leaves only this helper; the calling test goes on with whatever
    // rows were inserted.
    void insertParts() {
        ASSERT_EQ(exec(kCreateParts), 0) << lastCode();
        for (const char *values :
             {"(1, 'BOLT', 2.50, DATE('12/31/95'), TRUE)", "(2, 'NUT', 0.75, DATE('01/02/96'), FALSE)",
              "(3, 'WASHER', 12, DATE('06/15/97'), TRUE)"}) {
            ASSERT_EQ(exec(std::string("INSERT INTO PARTS VALUES ") + values), 0)
                << values << " " << lastCode();
        }
    }
};

TEST_P(SqlRoadTest, CreateInsertSelectUpdateDeleteDrop) {
    // CREATE DATABASE right after load: status 0, not 4081.
    createAndOpen();
    insertParts();

    std::string description;
    int32_t slot = openCursor("SELECT * FROM PARTS", &description);
    ASSERT_EQ(slot, 0) << "status " << last_.status << " code " << lastCode();
    EXPECT_EQ(last_.length, 12);
    EXPECT_EQ(last_.attachedSize, 2048);
    EXPECT_EQ(description, descriptionBytes(kPartsDescription));

    std::string row;
    // Values come back formatted by column: the 12 inserted for WASHER reads as 12.00 under
    // NUMERIC(10,2).
    const std::vector<std::vector<std::string>> expected = {
        {"1", "BOLT", "2.50", "12/31/95", "T"},
        {"2", "NUT", "0.75", "01/02/96", "F"},
        {"3", "WASHER", "12.00", "06/15/97", "T"},
    };
    for (const auto &values : expected) {
        ASSERT_EQ(fetch(slot, &row), 0) << lastCode();
        EXPECT_EQ(last_.length, 16);
        EXPECT_EQ(last_.attachedSize, 2048);
        EXPECT_EQ(row, rowBytes(values));
    }
    // The end of the rows is a lasting state: each further fetch answers 1 again and attaches no
    // block, so there is nothing for the host to release.
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(fetch(slot, &row), 1);
        EXPECT_EQ(last_.attached, 0);
        EXPECT_EQ(last_.attachedSize, 0);
        EXPECT_EQ(intAt(last_, OFFSET_USED_LENGTH), 0);
        EXPECT_EQ(attachedPointer(last_), nullptr);
    }
    EXPECT_EQ(closeCursor(slot), 0);
    EXPECT_EQ(last_.length, 0);

    // UPDATE with matching rows: 0, the statement text stays attached for
    // the host; with none: 4081, nothing attached.
    ServerRequest update =
        withText(DS_ProcessStatement, "UPDATE PARTS SET PRICE = PRICE + 1 WHERE PARTNO > 1");
    // Sent without exec so that the reply's attached flag can be checked before the text is
    // released.
    send(update);
    EXPECT_EQ(update.status, 0) << intAt(update, OFFSET_ERROR_CODE);
    EXPECT_EQ(update.length, 0);
    EXPECT_EQ(update.attached, 1);
    releaseAttached(update);
    // PARTNO > 1 leaves BOLT at 2.50, while 0.75 becomes 1.75 and 12.00 becomes 13.00.
    EXPECT_EQ(query("SELECT * FROM PARTS"), (Rows{{"1", "BOLT", "2.50", "12/31/95", "T"},
                                                  {"2", "NUT", "1.75", "01/02/96", "F"},
                                                  {"3", "WASHER", "13.00", "06/15/97", "T"}}));

    ServerRequest none = withText(DS_ProcessStatement, "UPDATE PARTS SET PRICE = 0 WHERE PARTNO = 99");
    send(none);
    EXPECT_EQ(none.status, 4081);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.attached, 0);
    EXPECT_EQ(attachedPointer(none), nullptr);

    EXPECT_EQ(exec("DELETE FROM PARTS WHERE PARTNO = 2"), 0);
    // The same statement again finds its row already deleted, which is no match rather than an
    // error.
    EXPECT_EQ(exec("DELETE FROM PARTS WHERE PARTNO = 2"), 4081);
    // Statements that touch no rows answer 0 after a 4081.
    EXPECT_EQ(exec("CREATE TABLE SPARE (A INTEGER)"), 0) << lastCode();
    EXPECT_EQ(query("SELECT PARTNO, NAME FROM PARTS"), (Rows{{"1", "BOLT"}, {"3", "WASHER"}}));

    // DELETE without WHERE counts what it removed; on an empty table 4081.
    EXPECT_EQ(exec("DELETE FROM PARTS"), 0);
    EXPECT_EQ(query("SELECT * FROM PARTS"), Rows{});
    EXPECT_EQ(exec("DELETE FROM PARTS"), 4081);
    EXPECT_EQ(exec("UPDATE PARTS SET PRICE = 1"), 4081);
    // One new row is enough to turn the same UPDATE from 4081 to 0, although its PRICE was never
    // given a value.
    EXPECT_EQ(exec("INSERT INTO PARTS (PARTNO) VALUES (7)"), 0);
    EXPECT_EQ(exec("UPDATE PARTS SET PRICE = 1"), 0);
    EXPECT_EQ(exec("DROP TABLE PARTS"), 0) << lastCode();
    EXPECT_EQ(exec("DROP TABLE SPARE"), 0) << lastCode();

    // After the drop the failure comes at the open, not at a fetch: no slot is given, and the code
    // is the one for an unknown table.
    EXPECT_EQ(openCursor("SELECT * FROM PARTS"), -1);
    EXPECT_EQ(last_.status, -100);
    EXPECT_EQ(lastCode(), -2001);
    EXPECT_FALSE(dir_.has("parts.dbf"));
}

TEST_P(SqlRoadTest, SelectListDescriptionAndValues) {
    createAndOpen();
    insertParts();
    std::string description;
    int32_t slot =
        openCursor("SELECT NAME, PARTNO + 1, INSTOCK, ADDED FROM PARTS WHERE PARTNO >= 2", &description);
    ASSERT_GE(slot, 0) << lastCode();
    // The expression column is named by its text without the blanks, PARTNO+1, and is described
    // with size 0 and no nullable bit.
    EXPECT_EQ(description, descriptionBytes({{"NAME", 1 | kNullable, 20},
                                             {"PARTNO+1", 4, 0},
                                             {"INSTOCK", 1 | kNullable, 1},
                                             {"ADDED", 3 | kNullable, 8}}));
    std::string row;
    ASSERT_EQ(fetch(slot, &row), 0);
    // INSTOCK named in a select list is expected as 0 or 1, where SELECT * gives F or T. PARTNO +
    // 1 turns 2 into 3.
    EXPECT_EQ(row, rowBytes({"NUT", "3", "0", "01/02/96"}));
    ASSERT_EQ(fetch(slot, &row), 0);
    EXPECT_EQ(row, rowBytes({"WASHER", "4", "1", "06/15/97"}));
    EXPECT_EQ(fetch(slot, &row), 1);
    EXPECT_EQ(closeCursor(slot), 0);
}

TEST_P(SqlRoadTest, AWhereThatMatchesNothingAnswersOneAtTheFirstFetch) {
    createAndOpen();
    insertParts();
    int32_t slot = openCursor("SELECT * FROM PARTS WHERE NAME = 'NONE'");
    ASSERT_GE(slot, 0) << lastCode();
    // The open succeeds even though no row matches; only the fetch tells, and a second fetch
    // repeats the answer.
    EXPECT_EQ(fetch(slot), 1);
    EXPECT_EQ(fetch(slot), 1);
    EXPECT_EQ(closeCursor(slot), 0);
}

TEST_P(SqlRoadTest, InsertWithColumnListKeepsBlanksForNullAndNegates) {
    createAndOpen();
    ASSERT_EQ(exec(kCreateParts), 0);
    // Covers a negative literal, an explicit NULL and three columns left out of the list. The row
    // still has five values, and the NULL name reads back as an empty string.
    EXPECT_EQ(exec("INSERT INTO PARTS (PARTNO, NAME) VALUES (-5, NULL)"), 0) << lastCode();
    Rows rows = query("SELECT * FROM PARTS");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 5u);
    EXPECT_EQ(rows[0][0], "-5");
    EXPECT_EQ(rows[0][1], "");
}

// FROM A, B walks B (written last); A is read where its engine position
// stands. SELECT * lists B's columns first.
TEST_P(SqlRoadTest, TheLastTableOfTheFromClauseIsWalked) {
    createAndOpen();
    ASSERT_EQ(exec("CREATE TABLE A (X INTEGER)"), 0);
    ASSERT_EQ(exec("CREATE TABLE B (Y INTEGER, Z CHAR(2))"), 0);
    for (const char *text :
         {"INSERT INTO A VALUES (1)", "INSERT INTO A VALUES (2)", "INSERT INTO B VALUES (10, 'P')",
          "INSERT INTO B VALUES (20, 'Q')", "INSERT INTO B VALUES (30, 'R')"})
        ASSERT_EQ(exec(text), 0) << text;
    std::string description;
    int32_t slot = openCursor("SELECT * FROM A, B", &description);
    ASSERT_GE(slot, 0) << lastCode();
    EXPECT_EQ(description,
              descriptionBytes(
                  {{"Y", 4 | kNullable, 11 * 256}, {"Z", 1 | kNullable, 2}, {"X", 4 | kNullable, 11 * 256}}));
    EXPECT_EQ(closeCursor(slot), 0);
    Rows rows = query("SELECT Y, Z FROM A, B");
    // Three rows, one for each row of B: the two rows of A do not multiply them to six. X is left
    // out of this query because its value depends on where A stands.
    EXPECT_EQ(rows, (Rows{{"10", "P"}, {"20", "Q"}, {"30", "R"}}));
}

// TEST_P bodies run only for an instantiated suite, so the tests above depend on this line.
INSTANTIATE_FOR_THIS_MODULE(SqlRoadTest);

} // namespace
