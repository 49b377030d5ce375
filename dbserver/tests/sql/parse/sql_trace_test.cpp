// The parser's trace lines, which go to the host's output when the client
// switches SQL tracing on.
#include <gtest/gtest.h>

#include <string>

#include "base/debug.h"
#include "host_control.h"
#include "sql_parse_support.h"
#include "unit_client.h"

using namespace dbserver;

namespace {

// Collects the host's output in a string while DQ_SQLDEBUG is "1" and compares it exactly with the
// expected trace lines. SetUp sets the variable before it resets the debug state. TearDown
// detaches the string first, because it is destroyed with the fixture.
struct SqlTraceTest : ::testing::Test {
    UnitClient client;
    std::string output;

    void SetUp() override {
        client.vars["DQ_SQLDEBUG"] = "1";
        sqlDebug_resetForTests();
        host::captureOutput(&output);
    }
    void TearDown() override {
        host::captureOutput(nullptr);
        sqlDebug_resetForTests();
    }
};

TEST_F(SqlTraceTest, NegatedPrimeAndFailedParse) {
    // Each sign writes one line: one for -a and two for - -b.
    releaseStatement(parseText("SELECT -a, - -b FROM t"));
    EXPECT_EQ(output, "neg primeexpr\nneg primeexpr\nneg primeexpr\n");

    output.clear();
    EXPECT_EQ(parseText("SELECT a FROM"), nullptr);
    EXPECT_EQ(output, "error(s) in parsing\n");
}

TEST_F(SqlTraceTest, UnknownStatementKind) {
    // record lies on the stack, so destroying a statement of unknown kind must leave the pointer
    // alone.
    int record = 0;
    StmtObj statement{99, &record};
    destroySqlStatement(&statement);
    EXPECT_EQ(output, "destroy SQL statement called on unknown type\n");
    EXPECT_EQ(statement.record, &record);
}

TEST_F(SqlTraceTest, ParseInProgress) {
    StmtObj busy{};
    globalStmtObj = &busy;
    EXPECT_EQ(parseText("SELECT a FROM t"), nullptr);
    globalStmtObj = nullptr;
    EXPECT_EQ(output, "globalStmtObj already has value\n");
}

} // namespace
