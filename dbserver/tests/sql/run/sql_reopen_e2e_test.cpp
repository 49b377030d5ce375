// DS_OpenDatabase while a database is open, and DS_CloseDatabase, release
// what the first database held: its cursors and its simple query. Tables
// created afterwards go into the directory opened last, and the first
// directory's files are left as they were.
#include <filesystem>

#include "linkage/linkage_records.h"
#include "sql_exec_fixture.h"

using namespace dbserver;

namespace {

class SqlReopenTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(10))"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (1, 'FIRST')"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (2, 'FIRST')"), 0) << lastCode();
        ASSERT_EQ(exec("CREATE DATABASE '" + second_.path + "'"), 0) << lastCode();
    }
    int32_t subRequest(void *block) {
        ServerRequest request = host::makeRequest(DS_AdditionalRequest);
        setRequestPointer(&request, OFFSET_SUB_REQUEST, block);
        send(request);
        return request.status;
    }
    TempDir second_;
};

TEST_P(SqlReopenTest, OpeningAnotherDirectoryClosesTheCursorsAndTheSimpleQuery) {
    int32_t slot = openCursor("SELECT * FROM T");
    ASSERT_EQ(slot, 0) << lastCode();
    ASSERT_EQ(fetch(slot), 0);
    OpenQueryRequest open{LINK_OPEN_QUERY, "select * from T", 0};
    ASSERT_EQ(subRequest(&open), 0);

    ASSERT_EQ(openDatabase(second_, "SECOND").status, 0);
    EXPECT_EQ(fetch(slot), STATUS_FAILURE) << "the cursor was closed with the first database";
    EXPECT_EQ(closeCursor(slot), -100);
    QueryRowHeader header{};
    FetchRowRequest fetchRow{LINK_FETCH_ROW, &header};
    EXPECT_EQ(subRequest(&fetchRow), STATUS_FAILURE) << "the simple query was closed too";
    EXPECT_EQ(header.values, nullptr);

    // The second directory is the database now: T is unknown until created
    // there, and then it is the second directory's own table.
    EXPECT_EQ(exec("SELECT * FROM T"), -100);
    ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(10))"), 0) << lastCode();
    ASSERT_EQ(exec("INSERT INTO T VALUES (3, 'SECOND')"), 0) << lastCode();
    EXPECT_EQ(query("SELECT * FROM T"), (Rows{{"3", "SECOND"}}));
    EXPECT_TRUE(std::filesystem::exists(second_.file("t.dbf")));
    EXPECT_EQ(openCursor("SELECT K FROM T"), 0) << "slot 0 is free again";
    EXPECT_EQ(closeCursor(0), 0);
    ASSERT_EQ(subRequest(&open), 0) << "a new simple query opens";
    int32_t close = LINK_CLOSE_QUERY;
    EXPECT_EQ(subRequest(&close), 0);

    // Back to the first directory: its rows are as they were.
    ASSERT_EQ(openDatabase(dir_, "FIRST").status, 0);
    EXPECT_EQ(query("SELECT * FROM T"), (Rows{{"1", "FIRST"}, {"2", "FIRST"}}));
}

TEST_P(SqlReopenTest, ClosingTheDatabaseClosesItsCursors) {
    for (int i = 0; i < 10; ++i) ASSERT_EQ(openCursor("SELECT * FROM T"), i) << lastCode();
    EXPECT_EQ(send(DS_CloseDatabase).status, 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fetch(i), STATUS_FAILURE) << i;
    ASSERT_EQ(openDatabase(dir_).status, 0);
    EXPECT_EQ(openCursor("SELECT * FROM T"), 0) << "every slot is free again";
    EXPECT_EQ(closeCursor(0), 0);
}

INSTANTIATE_FOR_THIS_MODULE(SqlReopenTest);

} // namespace
