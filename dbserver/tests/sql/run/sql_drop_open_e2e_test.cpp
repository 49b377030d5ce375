// DROP TABLE of a table that an open cursor or the simple query reads,
// also when DS_LockTable holds it, is refused: its files and its handle
// would go from under the reader. Once the reader is closed the table
// drops, and a table created again under its name starts clean.
#include "linkage/linkage_records.h"
#include "sql_exec_fixture.h"

using namespace dbserver;

namespace {

class SqlDropOpenTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER)"), 0) << lastCode();
        ASSERT_EQ(exec("CREATE TABLE OTHER (K INTEGER)"), 0) << lastCode();
        fill();
    }
    void fill() {
        for (int k = 1; k <= 3; ++k) ASSERT_EQ(exec("INSERT INTO T VALUES (" + std::to_string(k) + ")"), 0);
    }
    void lock() {
        ServerRequest request = host::makeRequest(DS_LockTable);
        std::strcpy(requestText(&request, OFFSET_LOCK_TABLE_NAME), "T");
        send(request);
        ASSERT_EQ(request.status, 0);
    }
    int32_t subRequest(void *block) {
        ServerRequest request = host::makeRequest(DS_AdditionalRequest);
        setRequestPointer(&request, OFFSET_SUB_REQUEST, block);
        send(request);
        return request.status;
    }
    // Drops T and makes it again with one row.
    void dropAndRecreate() {
        ASSERT_EQ(exec("DROP TABLE T"), 0) << lastCode();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER)"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (9)"), 0) << lastCode();
        EXPECT_EQ(query("SELECT K FROM T"), (Rows{{"9"}}));
        ASSERT_EQ(exec("DELETE FROM T"), 0) << lastCode();
        fill();
    }
};

TEST_P(SqlDropOpenTest, ATableACursorReadsIsNotDropped) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "not locked");
        if (locked) lock();
        int32_t slot = openCursor("SELECT K FROM T");
        ASSERT_GE(slot, 0) << lastCode();
        std::string row;
        EXPECT_EQ(fetch(slot, &row), 0);
        EXPECT_EQ(exec("DROP TABLE T"), -100);
        EXPECT_EQ(exec("DROP TABLE OTHER"), 0) << "a table no cursor reads drops";
        ASSERT_EQ(exec("CREATE TABLE OTHER (K INTEGER)"), 0) << lastCode();
        EXPECT_EQ(fetch(slot, &row), 0);
        EXPECT_EQ(rowValues(row), std::vector<std::string>{"2"});
        EXPECT_EQ(closeCursor(slot), 0);
        send(DS_CommitTransaction);
        dropAndRecreate();
    }
}

TEST_P(SqlDropOpenTest, ATableTheSimpleQueryReadsIsNotDropped) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "not locked");
        if (locked) lock();
        OpenQueryRequest open{LINK_OPEN_QUERY, "select * from T", 0};
        ASSERT_EQ(subRequest(&open), 0);
        EXPECT_EQ(exec("DROP TABLE T"), -100);
        int32_t close = LINK_CLOSE_QUERY;
        EXPECT_EQ(subRequest(&close), 0);
        send(DS_CommitTransaction);
        dropAndRecreate();
    }
}

// DS_CommitTransaction releases the locks while a cursor and the simple
// query still read the locked table: both go on reading and close cleanly.
TEST_P(SqlDropOpenTest, ACommitWhileTheLockedTableIsReadLeavesTheReadersWorking) {
    lock();
    int32_t slot = openCursor("SELECT K FROM T");
    ASSERT_GE(slot, 0) << lastCode();
    OpenQueryRequest open{LINK_OPEN_QUERY, "select k from T", 0};
    ASSERT_EQ(subRequest(&open), 0);
    std::string row;
    EXPECT_EQ(fetch(slot, &row), 0);
    EXPECT_EQ(send(DS_CommitTransaction).status, 0);
    XbaseTable *other = xbase_open(engineSettings(), dir_.file("t").c_str());
    ASSERT_NE(other, nullptr);
    engineSettings()->lockAttempts = 1;
    EXPECT_EQ(xbase_lockFile(other), 0) << "the commit gave the lock up";
    xbase_unlock(other);
    xbase_close(other);
    std::vector<std::string> keys;
    while (fetch(slot, &row) == 0 && keys.size() < 10) keys.push_back(rowValues(row).at(0));
    EXPECT_EQ(keys, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(closeCursor(slot), 0);
    int32_t close = LINK_CLOSE_QUERY;
    EXPECT_EQ(subRequest(&close), 0);
    dropAndRecreate();
}

INSTANTIATE_FOR_THIS_MODULE(SqlDropOpenTest);

} // namespace
