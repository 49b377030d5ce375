// Running out of host memory at every allocation in turn, during a
// statement, a cursor open, a fetch and a close: no request crashes, every
// failure is an error status, and no block is left behind.
#include "sql_exec_fixture.h"

namespace {

// Arms the host allocator to fail at the nth allocation, sends one request, disarms it, and
// repeats this for nth from 1 to 120. T gets two rows in SetUp and is only read afterwards, while
// U starts empty and takes all the changes. Each round runs the four statements, then opens,
// fetches from and closes a cursor over T. The live block count must then equal the one taken
// before the first round.
class SqlMemoryTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(10), D DATE)"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (1, 'ONE', DATE('12/31/95'))"), 0);
        ASSERT_EQ(exec("INSERT INTO T VALUES (2, 'TWO', DATE('01/01/96'))"), 0);
        ASSERT_EQ(exec("CREATE TABLE U (K INTEGER, NAME CHAR(10), D DATE)"), 0);
    }
    void TearDown() override {
        host::failAllocationAfter(0);
        SqlExecTest::TearDown();
    }
    // Sends the block with the nth allocation from now failing.
    void sendFailing(ServerRequest &request, unsigned long nth) {
        host::failAllocationAfter(nth);
        send(request);
        // 0 disarms the countdown, so a count that this request did not use up cannot fail an
        // allocation in a later call.
        host::failAllocationAfter(0);
    }
};

TEST_P(SqlMemoryTest, EveryAllocationFailingInTurnLeavesNothingBehind) {
    const char *const statements[] = {
        "INSERT INTO U VALUES (3, 'THREE', DATE('02/03/97'))",
        "UPDATE U SET NAME = 'X', K = K + 1 WHERE K > 0 AND NAME <> 'Y'",
        "INSERT INTO U SELECT * FROM T WHERE K = 2",
        "DELETE FROM U WHERE D > DATE('01/01/90')",
    };
    // Taken with the database already open, so that blocks held for the whole session belong to
    // the baseline.
    const size_t baseline = host::liveBlockCount();
    int failedStatements = 0;
    int failedOpens = 0;
    int openedCursors = 0;
    for (unsigned long nth = 1; nth <= 120; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        for (const char *text : statements) {
            ServerRequest request = withText(DS_ProcessStatement, text);
            sendFailing(request, nth);
            // 4081 (no rows touched) is accepted because a failed INSERT can leave U empty for the
            // UPDATE or DELETE after it; it does not count as a failure below.
            EXPECT_TRUE(request.status == 0 || request.status == 4081 || request.status == -100 ||
                        request.status == 4000)
                << text << ": " << request.status;
            if (request.status == -100 || request.status == 4000) ++failedStatements;
            releaseAttached(request);
        }

        ServerRequest open = withText(DS_OpenCursor, "SELECT K, NAME, D, K + 1 FROM T WHERE K > 0");
        sendFailing(open, nth);
        releaseAttached(open);
        if (open.status == 0) {
            ++openedCursors;
            int32_t slot = intAt(open, OFFSET_CURSOR_SLOT);
            // T has two matching rows, so when nothing fails the third fetch runs past the end.
            for (int i = 0; i < 3; ++i) {
                ServerRequest fetch = host::makeRequest(DS_FetchRow);
                setRequestInt(&fetch, OFFSET_CURSOR_SLOT, slot);
                sendFailing(fetch, nth);
                releaseAttached(fetch);
            }
            ServerRequest close = host::makeRequest(DS_CloseCursor);
            setRequestInt(&close, OFFSET_CLOSE_CURSOR_SLOT, slot);
            sendFailing(close, nth);
            // The close must succeed for every nth, as the cursor's blocks have to be gone before
            // the count below.
            EXPECT_EQ(close.status, 0);
        } else {
            ++failedOpens;
            EXPECT_TRUE(open.status == -100 || open.status == 4000 || open.status == STATUS_FAILURE)
                << open.status;
        }
        EXPECT_EQ(host::liveBlockCount(), baseline);
    }
    // Without these three checks the test would also pass if no allocation ever failed, or if no
    // cursor ever opened.
    EXPECT_GT(failedStatements, 0);
    EXPECT_GT(failedOpens, 0);
    EXPECT_GT(openedCursors, 0);
    // Everything still works afterwards.
    EXPECT_EQ(query("SELECT K FROM T"), (Rows{{"1"}, {"2"}}));
}

INSTANTIATE_FOR_THIS_MODULE(SqlMemoryTest);

} // namespace
