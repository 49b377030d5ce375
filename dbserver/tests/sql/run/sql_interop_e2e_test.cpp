// Tables written by SQL statements as an independent reader sees them:
// dbf_dump prints the same rows as the cursor, deleted rows left out, and
// the catalog rows that CREATE TABLE and DROP TABLE wrote.
#include "sql_exec_fixture.h"

namespace {

class SqlInteropTest : public SqlExecTest {
protected:
    std::string dump(const std::string &file) { return run("dbf_dump " + dir_.file(file) + " 2>&1"); }
};

TEST_P(SqlInteropTest, RowsWrittenBySqlReadBackInDbfDump) {
    createAndOpen();
    ASSERT_EQ(exec("CREATE TABLE PARTS (PARTNO INTEGER NOT NULL, NAME CHAR(20), PRICE NUMERIC(10,2), "
                   "ADDED DATE, INSTOCK LOGICAL)"),
              0)
        << lastCode();
    for (const char *values :
         {"(1, 'BOLT', 2.50, DATE('12/31/95'), TRUE)", "(2, 'NUT', 0.75, DATE('01/02/96'), FALSE)",
          "(3, 'WASHER', 12, DATE('06/15/97'), TRUE)", "(4, 'GONE', 1, DATE('  /  /  '), FALSE)"})
        ASSERT_EQ(exec(std::string("INSERT INTO PARTS VALUES ") + values), 0) << values << " " << lastCode();
    ASSERT_EQ(exec("UPDATE PARTS SET PRICE = PRICE * 2, NAME = 'BIG NUT' WHERE PARTNO = 2"), 0) << lastCode();
    ASSERT_EQ(exec("UPDATE PARTS SET ADDED = ADDED + 1 WHERE NAME = 'BOLT'"), 0) << lastCode();
    ASSERT_EQ(exec("DELETE FROM PARTS WHERE PARTNO = 4"), 0) << lastCode();

    EXPECT_EQ(query("SELECT * FROM PARTS"), (Rows{{"1", "BOLT", "2.50", "01/01/96", "T"},
                                                  {"2", "BIG NUT", "1.50", "01/02/96", "F"},
                                                  {"3", "WASHER", "12.00", "06/15/97", "T"}}));
    EXPECT_EQ(dump("parts.dbf"), "1:BOLT:2.5:19960101:1\n"
                                 "2:BIG NUT:1.5:19960102:0\n"
                                 "3:WASHER:12:19970615:1\n");
    EXPECT_EQ(run("dbf_dump --fields TABLE,FILENAME,CREATOR,COLCOUNT " + dir_.file("sqltable.dbf")),
              "PARTS:parts:PUBLIC:5\n");
    EXPECT_EQ(run("dbf_dump " + dir_.file("sqlcolmn.dbf")), "PARTS:PARTNO:PUBLIC:N:11:0:1:0\n"
                                                            "PARTS:NAME:PUBLIC:C:20:0:2:1\n"
                                                            "PARTS:PRICE:PUBLIC:N:10:2:3:1\n"
                                                            "PARTS:ADDED:PUBLIC:D:8:0:4:1\n"
                                                            "PARTS:INSTOCK:PUBLIC:L:1:0:5:1\n");

    // DELETE without WHERE removes the records themselves.
    ASSERT_EQ(exec("DELETE FROM PARTS"), 0);
    EXPECT_EQ(dump("parts.dbf"), "");
    ASSERT_EQ(exec("DROP TABLE PARTS"), 0) << lastCode();
    EXPECT_EQ(run("dbf_dump " + dir_.file("sqltable.dbf")), "");
}

// A table held open by DS_LockTable is not closed after a statement: the
// changed rows are written all the same, and another reader sees them.
TEST_P(SqlInteropTest, ChangesToALockedTableAreWrittenAtOnce) {
    createAndOpen();
    ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(8))"), 0) << lastCode();
    ServerRequest lock = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "T");
    send(lock);
    ASSERT_EQ(lock.status, 0) << intAt(lock, OFFSET_ERROR_CODE);
    ASSERT_EQ(exec("INSERT INTO T VALUES (1, 'ONE')"), 0) << lastCode();
    ASSERT_EQ(exec("INSERT INTO T VALUES (2, 'TWO')"), 0) << lastCode();
    EXPECT_EQ(dump("t.dbf"), "1:ONE\n2:TWO\n");
    ASSERT_EQ(exec("UPDATE T SET NAME = 'CHANGED' WHERE K = 2"), 0) << lastCode();
    EXPECT_EQ(dump("t.dbf"), "1:ONE\n2:CHANGED\n");
    ASSERT_EQ(exec("DELETE FROM T WHERE K = 1"), 0) << lastCode();
    EXPECT_EQ(dump("t.dbf"), "2:CHANGED\n");
    EXPECT_EQ(query("SELECT * FROM T"), (Rows{{"2", "CHANGED"}}));
    EXPECT_EQ(send(DS_CommitTransaction).status, 0);
    EXPECT_EQ(dump("t.dbf"), "2:CHANGED\n");
}

INSTANTIATE_FOR_THIS_MODULE(SqlInteropTest);

} // namespace
