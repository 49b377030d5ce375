// The SQL trace switch: DQ_SQLDEBUG exactly "1" turns the SQL engine's
// diagnostic lines on, asked of the client once per module life.
#include "sql_exec_fixture.h"

namespace {

class SqlDebugTest : public SqlExecTest {
protected:
    void TearDown() override {
        host::captureOutput(nullptr);
        SqlExecTest::TearDown();
    }
    // The output of a SELECT given to DS_ProcessStatement, which the
    // engine traces and refuses.
    std::string traceOfRefusedSelect() {
        std::string output;
        host::captureOutput(&output);
        EXPECT_EQ(exec("SELECT * FROM T"), -100);
        host::captureOutput(nullptr);
        return output;
    }
    void prepare(const TempDir &dir) {
        ASSERT_EQ(exec("CREATE DATABASE '" + dir.path + "'"), 0) << lastCode();
        ASSERT_EQ(openDatabase(dir).status, 0);
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER)"), 0) << lastCode();
    }
};

TEST_P(SqlDebugTest, ExactlyOneTurnsTracingOn) {
    client_->setConfigVar("DQ_SQLDEBUG", "1");
    prepare(dir_);
    EXPECT_EQ(traceOfRefusedSelect(), "request to exec unsupported statement type\n");
    EXPECT_EQ(traceOfRefusedSelect(), "request to exec unsupported statement type\n");
}

class SqlDebugValueTest : public SqlDebugTest {};

TEST_P(SqlDebugValueTest, OtherValuesLeaveItOff) {
    for (const char *value : {"1 ", "yes", "", "01", "true", "2"}) {
        // A module loaded afresh, which has not asked for the switch yet.
        TearDown();
        SetUp();
        TempDir dir;
        client_->setConfigVar("DQ_SQLDEBUG", value);
        prepare(dir);
        EXPECT_EQ(traceOfRefusedSelect(), "") << "'" << value << "'";
    }
}

TEST_P(SqlDebugTest, TheSwitchIsAskedOnce) {
    prepare(dir_);
    EXPECT_EQ(traceOfRefusedSelect(), "");
    client_->setConfigVar("DQ_SQLDEBUG", "1");
    EXPECT_EQ(traceOfRefusedSelect(), "");
}

INSTANTIATE_FOR_THIS_MODULE(SqlDebugTest);
INSTANTIATE_FOR_THIS_MODULE(SqlDebugValueTest);

} // namespace

namespace {

// The EXTSERVER trace lines of the statement and cursor requests (debug
// flag 2), with the statement text cut and never read as a format.
class StatementTraceTest : public SqlExecTest {};

TEST_P(StatementTraceTest, StatementCursorAndColumnRequestsTraceTheirText) {
    createAndOpen();
    ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(10))"), 0);
    setDebugFlags(2);
    client_->clearTraces();
    const std::string update = "UPDATE T SET NAME = '100% %s %n' WHERE K = 1";
    EXPECT_EQ(exec(update), 4081);
    std::string longSelect = "SELECT K";
    while (longSelect.size() < 600) longSelect += ", K";
    longSelect += " FROM T";
    int32_t slot = openCursor(longSelect);
    ASSERT_EQ(slot, 0) << lastCode();
    EXPECT_EQ(closeCursor(slot), 0);
    std::string longUpdate = "UPDATE T SET K = 1 WHERE K = 1" + std::string(600, ' ');
    EXPECT_EQ(exec(longUpdate), 4081);
    ServerRequest describe =
        withNames(DS_DescribeColumn, OFFSET_COLUMN_TABLE_NAME, "T", OFFSET_COLUMN_NAME, "NAME");
    send(describe);
    EXPECT_EQ(describe.status, 0);

    std::vector<std::string> texts;
    for (const auto &trace : client_->traces()) texts.push_back(trace.text);
    const std::vector<std::string> expected = {
        "EXTSERVER: processing SQL <" + update + ">",
        "EXTSERVER: open cursor SQL <" + longSelect.substr(0, 93) + ">",
        "EXTSERVER: Using cursor #0",
        "EXTSERVER: processing SQL <" + longUpdate.substr(0, 478) + ">",
        "EXTSERVER: describe column <NAME>",
    };
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_FOR_THIS_MODULE(StatementTraceTest);

} // namespace
