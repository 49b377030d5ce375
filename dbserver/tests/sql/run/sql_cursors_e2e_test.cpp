// The ten cursor slots: the lowest free one is taken, an eleventh open
// answers 4064, a closed slot is taken again; slot numbers outside 0..9 and
// slots that are not open get an error reply; a reply that would pass the
// builder's 32767 bytes fails with 0x8000 instead of wrapping.
#include "sql_exec_fixture.h"

namespace {

class SqlCursorTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(10))"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (1, 'ONE')"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (2, 'TWO')"), 0) << lastCode();
    }
};

TEST_P(SqlCursorTest, TenSlotsThenNoFreeCursorThenTheClosedSlotAgain) {
    for (int32_t i = 0; i < 10; ++i) ASSERT_EQ(openCursor("SELECT * FROM T"), i) << lastCode();

    ServerRequest eleventh = withText(DS_OpenCursor, "SELECT * FROM T");
    send(eleventh);
    EXPECT_EQ(eleventh.status, 4064);
    EXPECT_EQ(eleventh.length, 0);
    EXPECT_EQ(eleventh.attached, 0) << "the statement text is freed with the plain status";
    EXPECT_EQ(attachedPointer(eleventh), nullptr);

    // Every open cursor walks on its own.
    std::string row;
    ASSERT_EQ(fetch(7, &row), 0);
    EXPECT_EQ(rowValues(row), (std::vector<std::string>{"1", "ONE"}));
    ASSERT_EQ(fetch(2, &row), 0);
    EXPECT_EQ(rowValues(row), (std::vector<std::string>{"1", "ONE"}));
    ASSERT_EQ(fetch(7, &row), 0);
    EXPECT_EQ(rowValues(row), (std::vector<std::string>{"2", "TWO"}));

    EXPECT_EQ(closeCursor(3), 0);
    EXPECT_EQ(openCursor("SELECT NAME FROM T"), 3);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(closeCursor(i), 0) << i;
}

TEST_P(SqlCursorTest, SlotNumbersOutsideTheTableAndClosedSlotsGetErrorReplies) {
    for (int32_t slot : {-1, 10, 11, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)}) {
        EXPECT_EQ(fetch(slot), STATUS_FAILURE) << slot;
        EXPECT_EQ(last_.length, 516) << slot;
        EXPECT_EQ(last_.attached, 0) << slot;
        EXPECT_EQ(closeCursor(slot), -100) << slot;
        EXPECT_EQ(last_.length, 516) << slot;
    }
    // A slot that was never opened, and one already closed.
    EXPECT_EQ(fetch(4), STATUS_FAILURE);
    EXPECT_EQ(last_.length, 516);
    EXPECT_EQ(closeCursor(4), -100);
    int32_t slot = openCursor("SELECT * FROM T");
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(closeCursor(slot), 0);
    EXPECT_EQ(closeCursor(slot), -100);
    EXPECT_EQ(fetch(slot), STATUS_FAILURE);
}

TEST_P(SqlCursorTest, AFailedOpenLeavesTheSlotFree) {
    EXPECT_EQ(openCursor("SELECT NOPE FROM T"), -1);
    EXPECT_EQ(last_.status, -100);
    EXPECT_EQ(openCursor("SELECT * FROM T"), 0);
    EXPECT_EQ(closeCursor(0), 0);
}

TEST_P(SqlCursorTest, OnlyOneRowAnswersZeroThenOne) {
    std::string description;
    int32_t slot = openCursor("SELECT NAME FROM T WHERE K = 2", &description);
    ASSERT_EQ(slot, 0) << lastCode();
    // "NAME" and its NUL end at offset 11: one pad byte before the types.
    EXPECT_EQ(description, std::string("\1\0\0\0\3\0NAME\0\0\1\x80\x0a\0", 16));
    std::string row;
    EXPECT_EQ(fetch(slot, &row), 0);
    EXPECT_EQ(row, rowBytes({"TWO"}));
    EXPECT_EQ(fetch(slot), 1);
    EXPECT_EQ(closeCursor(slot), 0);
}

// Replies up to the builder's capacity grow in 2048-byte steps; the size
// field keeps saying 2048. One byte more fails the fetch with 0x8000, the
// error reply saying so and nothing attached, and the cursor goes on
// answering.
TEST_P(SqlCursorTest, ARowPastTheBuilderCapacityFails) {
    ASSERT_EQ(exec("CREATE TABLE WIDE (W CHAR(254))"), 0) << lastCode();
    ASSERT_EQ(exec("INSERT INTO WIDE VALUES ('" + std::string(254, 'x') + "')"), 0) << lastCode();

    // n copies of W: 6 + 255 n bytes. 128 copies: 32646 bytes, fits.
    auto selectCopies = [](int n) {
        std::string text = "SELECT W";
        for (int i = 1; i < n; ++i) text += ", W";
        return text + " FROM WIDE";
    };
    int32_t slot = openCursor(selectCopies(128));
    ASSERT_GE(slot, 0) << lastCode();
    ServerRequest request = host::makeRequest(DS_FetchRow);
    setRequestInt(&request, OFFSET_CURSOR_SLOT, slot);
    send(request);
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(request.attachedSize, 2048);
    EXPECT_EQ(intAt(request, OFFSET_USED_LENGTH), kReplyHeaderSize + 255 * 128);
    std::string bytes = takeAttached(request);
    EXPECT_EQ(rowValues(bytes), std::vector<std::string>(128, std::string(254, 'x')));
    EXPECT_EQ(fetch(slot), 1);
    EXPECT_EQ(closeCursor(slot), 0);

    // 129 copies: 32901 bytes would not fit.
    slot = openCursor(selectCopies(129));
    ASSERT_GE(slot, 0) << lastCode();
    EXPECT_EQ(fetch(slot), STATUS_FAILURE);
    EXPECT_EQ(last_.attached, 0);
    EXPECT_EQ(last_.length, 516);
    EXPECT_EQ(intAt(last_, 24), -2016);
    EXPECT_EQ(closeCursor(slot), 0);
}

// A description of many long names grows the same way.
TEST_P(SqlCursorTest, ADescriptionGrowsPastTheFirstBuffer) {
    std::string text = "SELECT K + 1";
    for (int i = 2; i <= 300; ++i) text += ", K + " + std::to_string(i);
    std::string description;
    int32_t slot = openCursor(text + " FROM T", &description);
    ASSERT_GE(slot, 0) << lastCode();
    std::vector<DescribedColumn> columns;
    for (int i = 1; i <= 300; ++i) columns.push_back({"K+" + std::to_string(i), 4, 0});
    EXPECT_EQ(description, descriptionBytes(columns));
    EXPECT_GT(description.size(), 2048u);
    std::string row;
    ASSERT_EQ(fetch(slot, &row), 0);
    EXPECT_EQ(rowValues(row).size(), 300u);
    EXPECT_EQ(rowValues(row)[299], "301");
    EXPECT_EQ(closeCursor(slot), 0);
}

// A description past 32767 bytes fails the open with 0x8000 and the error
// reply saying so; the slot stays free and nothing is left attached.
TEST_P(SqlCursorTest, ADescriptionPastTheBuilderCapacityFailsTheOpen) {
    // 2000 columns named "K+1000000000": 2000 x (13 + 4) bytes.
    std::string text = "SELECT K + 1000000000";
    for (int i = 1; i < 2000; ++i) text += ", K + 1000000000";
    EXPECT_EQ(openCursor(text + " FROM T"), -1);
    EXPECT_EQ(last_.status, STATUS_FAILURE);
    EXPECT_EQ(last_.attached, 0);
    EXPECT_EQ(last_.length, 516);
    EXPECT_EQ(intAt(last_, 24), -2016);
    EXPECT_EQ(openCursor("SELECT * FROM T"), 0);
    EXPECT_EQ(closeCursor(0), 0);
}

// A row buffer the host has not freed yet is its own: the next fetch
// attaches a new one and leaves the old one alone.
TEST_P(SqlCursorTest, AnEarlierRowBufferIsLeftToTheHost) {
    int32_t slot = openCursor("SELECT NAME FROM T");
    ASSERT_EQ(slot, 0);
    ServerRequest request = host::makeRequest(DS_FetchRow);
    setRequestInt(&request, OFFSET_CURSOR_SLOT, slot);
    send(request);
    ASSERT_EQ(request.status, 0);
    void *first = attachedPointer(request);
    send(request);
    ASSERT_EQ(request.status, 0);
    EXPECT_NE(attachedPointer(request), first);
    EXPECT_TRUE(host::isLiveBlock(first));
    EXPECT_EQ(rowValues(takeAttached(request)), std::vector<std::string>{"TWO"});
    dlmSystem_apxFree(first);
    // At the end the new buffer is freed again and the old one untouched.
    attach(request, dlmSystem_apxMalloc(8), 8);
    void *old = attachedPointer(request);
    send(request);
    EXPECT_EQ(request.status, 1);
    EXPECT_EQ(request.attached, 0);
    EXPECT_TRUE(host::isLiveBlock(old));
    dlmSystem_apxFree(old);
    EXPECT_EQ(closeCursor(slot), 0);
}

// Cursors the host leaves open are released when the server terminates
// (the fixture's ledger check follows DS_Terminate).
TEST_P(SqlCursorTest, CursorsLeftOpenAreReleasedAtTerminate) {
    ASSERT_EQ(openCursor("SELECT * FROM T"), 0);
    ASSERT_EQ(openCursor("SELECT NAME FROM T WHERE K > 1"), 1);
    EXPECT_EQ(fetch(1), 0);
}

// A table whose second row holds a number field the condition cannot read
// (a file written by another program). A WHERE condition that fails on a
// row ends the walk with the failure instead of ending the rows quietly.
class SqlFailingRowTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        prepareDatabase(dir_, {{"G", {{"K", 4, 4, 0, 0}, {"P", 3, 6, 2, 1}}}});
        XbaseTable *table = xbase_open(engineSettings(), dir_.file("g").c_str());
        ASSERT_NE(table, nullptr);
        for (auto [k, p] : {std::pair{"1", "  2.00"}, {"2", "  ab  "}, {"3", "  5.00"}}) {
            ASSERT_EQ(xbase_appendStart(table, 0), 0);
            ASSERT_EQ(xbase_blankRecord(table), 0);
            ASSERT_EQ(xbase_assignText(xbase_fieldByName(table, "K"), k), 0);
            ASSERT_EQ(xbase_assignText(xbase_fieldByName(table, "P"), p), 0);
            ASSERT_EQ(xbase_append(table), 0);
        }
        xbase_close(table);
        ASSERT_EQ(openDatabase(dir_).status, 0);
    }
};

TEST_P(SqlFailingRowTest, TheFetchAfterTheLastGoodRowAnswersTheFailure) {
    int32_t slot = openCursor("SELECT K FROM G WHERE P > 1");
    ASSERT_EQ(slot, 0) << lastCode();
    std::string row;
    ASSERT_EQ(fetch(slot, &row), 0);
    EXPECT_EQ(row, rowBytes({"1"}));
    EXPECT_EQ(fetch(slot), STATUS_FAILURE);
    EXPECT_EQ(last_.length, 516);
    EXPECT_EQ(last_.attached, 0);
    EXPECT_EQ(closeCursor(slot), 0);
}

TEST_P(SqlFailingRowTest, UpdateAndDeleteFailAndChangeNothing) {
    EXPECT_EQ(exec("UPDATE G SET K = 9 WHERE P > 1"), -100);
    EXPECT_EQ(exec("DELETE FROM G WHERE P > 1"), -100);
    EXPECT_EQ(query("SELECT K FROM G"), (Rows{{"1"}, {"2"}, {"3"}}));
}

INSTANTIATE_FOR_THIS_MODULE(SqlCursorTest);
INSTANTIATE_FOR_THIS_MODULE(SqlFailingRowTest);

} // namespace
