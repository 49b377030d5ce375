// Statements that fail: each answers -100 with its error code and message,
// the attached statement text is freed, and nothing changes in the table.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sql_exec_fixture.h"

namespace {

struct FailingStatement {
    int32_t request; // DS_ProcessStatement or DS_OpenCursor
    const char *text;
    int32_t code;
};

const FailingStatement kFailing[] = {
    {DS_ProcessStatement, "SELEKT * FROM T", -2003},
    {DS_ProcessStatement, "INSERT INTO T VALUES (1, 'A'", -2003},
    {DS_ProcessStatement, "CREATE TABLE X (C CHAR(300))", -2003},
    {DS_OpenCursor, "SELECT * FROM NOPE", -2001},
    {DS_ProcessStatement, "UPDATE NOPE SET K = 1", -2001},
    {DS_ProcessStatement, "DELETE FROM NOPE", -2001},
    {DS_ProcessStatement, "DROP TABLE NOPE", -2001},
    {DS_ProcessStatement, "INSERT INTO NOPE VALUES (1)", -2001},
    {DS_OpenCursor, "SELECT NOPE FROM T", -2002},
    {DS_ProcessStatement, "UPDATE T SET NOPE = 1", -2002},
    {DS_ProcessStatement, "UPDATE T SET NAME = 'x' + 1", -2004},
    {DS_ProcessStatement, "UPDATE T SET NAME = 5", -2005},
    {DS_ProcessStatement, "INSERT INTO T VALUES ('a', 'b', DATE('1995'))", -2005},
    {DS_ProcessStatement, "CREATE TABLE T (A INTEGER)", -2009},
    {DS_ProcessStatement, "INSERT INTO T VALUES (1, 'A')", -2010},
    {DS_ProcessStatement, "INSERT INTO T (K, NAME) VALUES (1)", -2010},
    {DS_ProcessStatement, "INSERT INTO T VALUES (1, 'A', DATE('1995-12-31'))", -2012},
    // Of the right form, but no date: refused when it is stored.
    {DS_ProcessStatement, "INSERT INTO T VALUES (2, 'A', DATE('13/45/95'))", -2012},
    {DS_ProcessStatement, "UPDATE T SET K = 5, D = DATE('02/30/95')", -2012},
    // Refusals without a more specific cause.
    {DS_ProcessStatement, "CREATE INDEX TK ON T (K)", -2007},
    {DS_ProcessStatement, "INSERT INTO T (K) VALUES (NULL)", -2007},
    {DS_OpenCursor, "SELECT * FROM T, T", -2007},
    {DS_OpenCursor, "SELECT * FROM T WHERE NAME = K", -2007},
    // A statement that is not a SELECT has no result columns.
    {DS_OpenCursor, "DELETE FROM T WHERE K = 1", -2008},
};

class SqlErrorTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER NOT NULL, NAME CHAR(10), D DATE)"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (1, 'ONE', DATE('12/31/95'))"), 0) << lastCode();
    }
    Rows contents() { return query("SELECT * FROM T"); }
    // The message text of the last reply, and DS_GetErrorInformation's pair.
    void expectErrorPair(int32_t code, const std::string &context) {
        std::string text = textAt(last_, OFFSET_ERROR_TEXT, ERROR_TEXT_SIZE);
        EXPECT_FALSE(text.empty()) << context;
        ServerRequest info = send(DS_GetErrorInformation);
        EXPECT_EQ(intAt(info, OFFSET_ERROR_CODE), code) << context;
        EXPECT_EQ(textAt(info, OFFSET_ERROR_TEXT, ERROR_TEXT_SIZE), text) << context;
    }
};

TEST_P(SqlErrorTest, EachFailureRepliesItsCode) {
    const Rows before = contents();
    for (const FailingStatement &failing : kFailing) {
        std::string context = failing.text;
        last_ = withText(failing.request, failing.text);
        send(last_);
        EXPECT_EQ(last_.status, -100) << context;
        EXPECT_EQ(last_.length, 516) << context;
        EXPECT_EQ(lastCode(), failing.code) << context;
        EXPECT_EQ(last_.attached, 0) << context;
        EXPECT_EQ(last_.attachedSize, 0) << context;
        expectErrorPair(failing.code, context);
        EXPECT_EQ(contents(), before) << context;
    }
}

TEST_P(SqlErrorTest, NoAttachedTextIsNoStatement) {
    last_ = host::makeRequest(DS_ProcessStatement);
    send(last_);
    EXPECT_EQ(last_.status, -100);
    EXPECT_EQ(lastCode(), -2007);
}

// A directory that has a catalog already gets no second one.
TEST_P(SqlErrorTest, CreateDatabaseWhereACatalogExistsFails) {
    EXPECT_EQ(exec("CREATE DATABASE '" + dir_.path + "'"), -100);
    EXPECT_EQ(contents(), (Rows{{"1", "ONE", "12/31/95"}}));
}

// SELECT belongs to the cursor requests: DS_ProcessStatement refuses it.
TEST_P(SqlErrorTest, ProcessStatementRefusesSelect) {
    EXPECT_EQ(exec("SELECT * FROM T"), -100);
    EXPECT_EQ(last_.length, 516);
}

// A data file that cannot be written opens read-only. Run as root, where
// file permissions do not stop writing, the statements run in a child
// process that has given up root's rights.
TEST_P(SqlErrorTest, AReadOnlyTableRefusesUpdateAndDelete) {
    std::string file = dir_.file("t.dbf");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const char *const statements[] = {"UPDATE T SET K = 2", "DELETE FROM T WHERE K = 1", "DELETE FROM T"};
    auto refusedAll = [&]() {
        for (const char *statement : statements)
            if (exec(statement) != -100 || lastCode() != -2013) return false;
        return true;
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(refusedAll());
    } else {
        ASSERT_EQ(chmod(dir_.path.c_str(), 0755), 0);
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = setegid(65534) == 0 && seteuid(65534) == 0 && refusedAll();
            _exit(ok ? 0 : 1);
        }
        int wstatus = 0;
        ASSERT_EQ(waitpid(child, &wstatus, 0), child);
        EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0)
            << "a statement was not refused with -2013";
    }
    chmod(file.c_str(), 0644);
    EXPECT_EQ(contents(), (Rows{{"1", "ONE", "12/31/95"}}));
}

INSTANTIATE_FOR_THIS_MODULE(SqlErrorTest);

} // namespace
