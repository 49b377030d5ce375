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
