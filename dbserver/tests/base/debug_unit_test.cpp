// The SQL trace printer prints its text as it is: never as a format.
#include <gtest/gtest.h>

#include <string>

#include "base/debug.h"
#include "host_control.h"
#include "unit_client.h"

using namespace dbserver;

namespace {

// Captures the host's output in a string and compares it with the text given to sqlDebugPrint. The
// first print settles whether printing is on, so sqlDebug_resetForTests must come before it, and
// again in TearDown for the next test. TearDown also ends the capture, because output dies with
// the fixture.
struct SqlDebugPrintTest : ::testing::Test {
    std::string output;
    void TearDown() override {
        host::captureOutput(nullptr);
        sqlDebug_resetForTests();
    }
};

TEST_F(SqlDebugPrintTest, TextWithPercentSignsPrintsUnchanged) {
    UnitClient client;
    client.vars["DQ_SQLDEBUG"] = "1";
    sqlDebug_resetForTests();
    host::captureOutput(&output);
    const char *text = "UPDATE T SET A = '100%' WHERE B = '%s %d %n %x'\n";
    EXPECT_EQ(sqlDebugPrint(text), 0);
    EXPECT_EQ(sqlDebugPrint(nullptr), 0);
    EXPECT_EQ(output, text);
}

TEST_F(SqlDebugPrintTest, WithoutAClientItStaysSilentForGood) {
    sqlDebug_resetForTests();
    host::captureOutput(&output);
    EXPECT_EQ(sqlDebugPrint("first\n"), 0);
    // This client comes after the first print, so its "1" no longer changes anything.
    UnitClient client;
    client.vars["DQ_SQLDEBUG"] = "1";
    EXPECT_EQ(sqlDebugPrint("second\n"), 0);
    EXPECT_EQ(output, "");
}

} // namespace
