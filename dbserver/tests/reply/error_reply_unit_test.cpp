// The error-reply builder, the message file (as the build compiles it) and
// the engine message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "apx_resource.h"

#include "base/engine_services.h"
#include "entry/dispatch.h"
#include "reply/error_reply.h"
#include "unit_client.h"

using namespace dbserver;

namespace {

// "Xbase %d: " and the engine's own text for the code with its blank.
std::string enginePrefix(int32_t code) {
    std::string prefix = "Xbase " + std::to_string(code) + ": ";
    // A code without a text of its own gives just the number part. With a text, the blank after it
    // separates it from the first recorded text, which follows directly.
    if (const char *own = engineErrorText(code)) prefix += std::string(own) + " ";
    return prefix;
}

// The pending code, the pair of the last reply, the open message file and the debug flags outlive
// a request, so the fixture resets them around each test. A reply looks for its code in this
// order: pending code, recorded engine error, then the general refusal -2007.
class ErrorReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        errorReply_resetForTests();
        extmain_setPendingError(0);
        ASSERT_EQ(extmain_openMessageFile(TESSA_MODULE_DIR "/tabsrvfp.so"), 0);
    }
    void TearDown() override {
        extmain_closeMessageFile();
        setFlags(0);
    }
    static void setFlags(int32_t flags) {
        ServerRequest request{};
        setRequestInt(&request, OFFSET_DATA, flags);
        extmain_setDebugMode(&request);
    }
    static std::string replyText(ServerRequest &r) { return requestText(&r, OFFSET_ERROR_TEXT); }
};

TEST_F(ErrorReplyTest, PendingCodeGivesItsMessageFromTheFile) {
    ServerRequest request{};
    request.code = DS_ProcessStatement;
    // The fill makes the clearing visible: inside the 516 bytes zeros are expected, and the first
    // byte after them must still be z.
    std::memset(request.data, 'z', sizeof request.data);
    // The given code becomes the pending one and goes into the data as -2007, while status and
    // return value are the general -100.
    EXPECT_EQ(extmain_setErrorReply(&request, ERR_NO_STATEMENT, 1), -100);
    EXPECT_EQ(request.status, -100);
    EXPECT_EQ(request.length, 516);
    EXPECT_EQ(requestInt(&request, OFFSET_ERROR_CODE), -2007);
    EXPECT_EQ(replyText(request),
              "Statement refused: the server does not run it and has no more specific cause "
              "(for example a function such as MAX(A), or CREATE INDEX).");
    // The 516 bytes were cleared before the reply was written.
    // a byte of the text field just past the message and its NUL
    EXPECT_EQ(requestText(&request, OFFSET_ERROR_TEXT)[replyText(request).size() + 1], 0);
    EXPECT_EQ(requestBytes(&request)[OFFSET_DATA + ERROR_REPLY_LENGTH - 1], 0);
    EXPECT_EQ(requestBytes(&request)[OFFSET_DATA + ERROR_REPLY_LENGTH], 'z');
}

// The message file the build compiles with tessa mkres from ruvoz.r: list 1
// read through the host, member by member, and judged by the independent
// reader.
TEST_F(ErrorReplyTest, TheBuiltMessageFileHoldsEveryText) {
    struct Member {
        int32_t number;
        const char *text;
    };
    // The numbers are the server's codes without the sign, so -2001 is found under 2001. A change
    // of wording in the message source has to be made here as well.
    const Member members[] = {
        {2001, "Table not found in the catalog."},
        {2002, "Column not found in the catalog."},
        {2003, "SQL syntax error: a statement of no form the server reads, a string, number or name over its "
               "length limit, an integer literal of 2147483648 or more, or a bad precision or scale in a "
               "column type."},
        {2004, "Expression has no type, or the query was refused by the table engine."},
        {2005, "Value of this type cannot be stored in the column."},
        {2006, "Field type not handled by the server: the table has a field of a type other than C, N, F, D, "
               "L or M (such as I, Y or T)."},
        {2007, "Statement refused: the server does not run it and has no more specific cause (for example a "
               "function such as MAX(A), or CREATE INDEX)."},
        {2008, "Statement gives no result-column description."},
        {2009, "Table already exists."},
        {2010, "Number of values differs from the number of columns."},
        {2011, "Catalog tables of the database directory could not be opened."},
        {2012, "Bad date."},
        {2013, "Table is read-only: it cannot be updated or deleted from."},
        {2014, "Division by zero."},
        {2015, "Arithmetic overflow: the result is beyond the range of a 32-bit integer or of a number the "
               "server computes."},
        {2016, "Reply too long: a row or a column description is over the 32767 bytes one reply can hold."},
    };
    RscFileHandle handle = 0;
    ASSERT_EQ(apxResource_openFile(&handle, TESSA_MODULE_DIR "/ruvoz.rsc", 0), 0);
    for (const Member &m : members) {
        // The buffer is cleared for each message, so a failed load can't pass with the text of the
        // one before.
        char text[APX_MAX_STRING_LIST_TEXT] = {};
        EXPECT_EQ(apxResource_loadFromStringList(text, handle, 1, m.number), 0) << m.number;
        EXPECT_STREQ(text, m.text) << m.number;
    }
    char text[APX_MAX_STRING_LIST_TEXT];
    EXPECT_NE(apxResource_loadFromStringList(text, handle, 1, 2000), 0);
    EXPECT_NE(apxResource_loadFromStringList(text, handle, 2, 2001), 0);
    apxResource_closeFile(handle);
    // The paths are joined to the command as string literals at compile time. A result of 0 means
    // that the reader ran and accepted the file.
    std::string check = "python3 " RSC_READER " --check " TESSA_MODULE_DIR "/ruvoz.rsc >/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(ErrorReplyTest, EveryServerCodeHasAText) {
    char text[512];
    // Codes run downwards, so the loop ends at the lowest one. The check after it needs
    // ERR_REPLY_TOO_LONG to stay the last code: a new code below it must move both ends and bring
    // its own text.
    for (int32_t code = -2001; code >= ERR_REPLY_TOO_LONG; --code) {
        text[0] = '\0';
        EXPECT_EQ(extmain_loadErrorMessage(text, code), 0) << code;
        EXPECT_GT(std::strlen(text), 5u) << code;
    }
    EXPECT_NE(extmain_loadErrorMessage(text, ERR_REPLY_TOO_LONG - 1), 0);
    EXPECT_EQ(extmain_loadMessage(nullptr, 2001), 0x8000);
}

TEST_F(ErrorReplyTest, PendingCodeIsReportedUntilCleared) {
    ServerRequest first{}, second{};
    extmain_setErrorReply(&first, ERR_TABLE_NOT_IN_CATALOG, 1);
    // The second reply names no cause, just a general error. It reports -2001 because building a
    // reply doesn't clear the pending code.
    extmain_setErrorReply(&second, STATUS_ERROR_REPLY, 1);
    EXPECT_EQ(requestInt(&second, OFFSET_ERROR_CODE), -2001);
    EXPECT_EQ(replyText(second), "Table not found in the catalog.");
}

TEST_F(ErrorReplyTest, PlainStatusLeavesNoErrorText) {
    ServerRequest request{};
    // The fill shows that the code field is set to 0 although the reply length is 0.
    std::memset(request.data, 'q', sizeof request.data);
    UnitClient client;
    // Tracing is switched on, so the empty list at the end means that a plain status writes no
    // trace, not that tracing was off.
    setFlags(2);
    EXPECT_EQ(extmain_setErrorReply(&request, STATUS_NO_ROWS_TOUCHED, 1), 4081);
    EXPECT_EQ(request.status, 4081);
    EXPECT_EQ(request.length, 0);
    EXPECT_EQ(requestInt(&request, OFFSET_ERROR_CODE), 0);
    EXPECT_TRUE(client.traceTexts().empty());
}

// With nothing pending and no engine error the reply is a refusal without
// a more specific cause: never code 0, never the reply before it.
TEST_F(ErrorReplyTest, NothingRecordedIsARefusalNotTheLastPair) {
    char refused[512];
    ASSERT_EQ(extmain_loadErrorMessage(refused, ERR_NO_STATEMENT), 0);
    ServerRequest request{};
    extmain_setErrorReply(&request, STATUS_ERROR_REPLY, 1);
    EXPECT_EQ(requestInt(&request, OFFSET_ERROR_CODE), -2007);
    EXPECT_EQ(replyText(request), refused);
    extmain_setErrorReply(&request, ERR_BAD_DATE, 1);
    EXPECT_EQ(replyText(request), "Bad date.");
    // Bad date was the last reply, but with its pending code cleared it must not be reported
    // again.
    extmain_setPendingError(0);
    ServerRequest again{};
    extmain_setErrorReply(&again, STATUS_ERROR_REPLY, 1);
    EXPECT_EQ(requestInt(&again, OFFSET_ERROR_CODE), -2007);
    EXPECT_EQ(replyText(again), refused);
    ServerRequest info{};
    extmain_getErrorInformation(&info);
    EXPECT_EQ(requestInt(&info, OFFSET_ERROR_CODE), -2007);
}

TEST_F(ErrorReplyTest, EngineErrorIsUsedWhenNothingIsPending) {
    recordEngineError(-60, "parts.dbf", nullptr, nullptr);
    ServerRequest request{};
    extmain_setErrorReply(&request, STATUS_ERROR_REPLY, 1);
    EXPECT_EQ(requestInt(&request, OFFSET_ERROR_CODE), -60);
    EXPECT_EQ(replyText(request).rfind("Xbase -60: ", 0), 0u);
    EXPECT_NE(replyText(request).find("parts.dbf"), std::string::npos);

    // A pending code wins over the engine error.
    ServerRequest pending{};
    // The engine error -60 is still recorded at this point, so this checks the order and not an
    // empty slot.
    extmain_setErrorReply(&pending, ERR_SQL_SYNTAX, 1);
    EXPECT_EQ(requestInt(&pending, OFFSET_ERROR_CODE), -2003);
}

TEST_F(ErrorReplyTest, EngineMessageIsCutTo511Characters) {
    std::string a(300, 'a'), b(300, 'b'), c(300, 'c');
    recordEngineError(-10, a.c_str(), b.c_str(), c.c_str());
    // The buffer is larger than the 511 characters, so the cut comes from the message's own limit
    // and not from the space given.
    char message[1024];
    int32_t code = 0;
    xbase_getLastError(&code, message, sizeof message);
    EXPECT_EQ(code, -10);
    std::string text = message;
    ASSERT_EQ(text.size(), 511u);
    std::string expected = (enginePrefix(-10) + a + " " + b + " " + c).substr(0, 511);
    EXPECT_EQ(text, expected);

    ServerRequest request{};
    extmain_setErrorReply(&request, STATUS_ERROR_REPLY, 1);
    // 511 characters and a NUL fill the text part: 516 bytes less the 4 of the code leave 512.
    EXPECT_EQ(replyText(request).size(), 511u);

    // A small buffer gets size-1 characters.
    char small[8];
    xbase_getLastError(nullptr, small, sizeof small);
    EXPECT_STREQ(small, "Xbase -");
    xbase_clearLastError();
    EXPECT_EQ(getEngineError(nullptr, 0), 0);
}

TEST_F(ErrorReplyTest, EngineMessageKeepsBlanksBetweenTexts) {
    recordEngineError(-120, "one", "two", "three");
    char message[512];
    xbase_getLastError(nullptr, message, sizeof message);
    EXPECT_EQ(std::string(message), enginePrefix(-120) + "one two three");
}

TEST_F(ErrorReplyTest, ExtserverTraceOfAnErrorReplyIsCut) {
    UnitClient client;
    setFlags(2);
    std::string a(300, 'a');
    recordEngineError(-10, a.c_str(), a.c_str(), nullptr);
    ServerRequest request{};
    extmain_setErrorReply(&request, STATUS_ERROR_REPLY, 1);
    auto traces = client.traceTexts();
    ASSERT_EQ(traces.size(), 1u);
    // The opening words and the code take 27 characters of the 511, so at most 484 of the engine
    // message fit behind them.
    EXPECT_EQ(traces[0].size(), 511u);
    EXPECT_EQ(traces[0].rfind("EXTSERVER: status = (-10), " + enginePrefix(-10) + "aaa", 0), 0u);
}

TEST_F(ErrorReplyTest, MissingMessageFileStillGivesTheCode) {
    extmain_closeMessageFile();
    // The fixture's file is closed first, so the reply has no text to load and must still carry
    // status and code.
    EXPECT_EQ(extmain_openMessageFile("/nonexistent-dir/tabsrvfp.so"), 0x8000);
    ServerRequest request{};
    extmain_setErrorReply(&request, ERR_NO_STATEMENT, 1);
    EXPECT_EQ(request.status, -100);
    EXPECT_EQ(requestInt(&request, OFFSET_ERROR_CODE), -2007);
}

TEST_F(ErrorReplyTest, ErrorInformationReturnsTheLastPair) {
    ServerRequest request{};
    extmain_setErrorReply(&request, ERR_TABLE_EXISTS, 1);
    // With the pending code cleared, the answer can come only from the remembered pair.
    extmain_setPendingError(0);
    ServerRequest info{};
    info.code = DS_GetErrorInformation;
    EXPECT_EQ(extmain_getErrorInformation(&info), 0);
    EXPECT_EQ(requestInt(&info, OFFSET_ERROR_CODE), -2009);
    EXPECT_EQ(std::string(requestText(&info, OFFSET_ERROR_TEXT)), "Table already exists.");
    // The length counts the 4 bytes of the code, 21 characters and the NUL, which makes 26.
    EXPECT_EQ(info.length, static_cast<int32_t>(std::strlen("Table already exists.") + 5));
    // Asking for the last pair must not make its code pending again.
    EXPECT_EQ(extmain_getPendingError(), 0);
}

} // namespace
