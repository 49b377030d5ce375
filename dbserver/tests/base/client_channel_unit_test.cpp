// The client callback channel: block layouts, cuts and untouched values.
#include <gtest/gtest.h>

#include <string>

#include "base/client_channel.h"
#include "unit_client.h"

using namespace dbserver;

namespace {

// Calls the extmain_ functions and checks both sides of the channel: the block that UnitClient
// recorded in calls, and what the caller's buffer holds afterwards. The vars map of a UnitClient
// is its table of answers, so a name missing there stands for a failed lookup. One test resets the
// channel instead, so that no client answers at all.
TEST(ClientChannelTest, TraceIsCutTo511Characters) {
    UnitClient client;
    std::string text(600, 't');
    extmain_sendMessage(text.c_str(), 4);
    ASSERT_EQ(client.calls.size(), 1u);
    const ClientCallBlock &b = client.calls[0];
    EXPECT_EQ(b.subCode, 1);
    // The 4 bytes of the level, 511 characters and their terminator: 4 + 511 + 1 = 516.
    EXPECT_EQ(b.length, 516);
    int32_t level;
    std::memcpy(&level, reinterpret_cast<const uint8_t *>(&b) + CALL_TRACE_LEVEL, 4);
    EXPECT_EQ(level, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b) + CALL_TRACE_TEXT), std::string(511, 't'));
}

TEST(ClientChannelTest, ConfigVariableAnsweredAndUnknown) {
    UnitClient client;
    client.vars["DQ_DBMODE"] = "NONSHARED";
    char value[512] = "preset";
    EXPECT_EQ(extmain_getConfigVar(value, "DQ_DBMODE"), 0);
    EXPECT_STREQ(value, "NONSHARED");
    const ClientCallBlock &b = client.calls.back();
    EXPECT_EQ(b.subCode, 2);
    EXPECT_EQ(b.length, 576);
    EXPECT_STREQ(reinterpret_cast<const char *>(&b) + CALL_VAR_NAME, "DQ_DBMODE");

    // A failed lookup must leave the buffer alone, so a default that the caller put there
    // survives.
    std::strcpy(value, "untouched");
    EXPECT_NE(extmain_getConfigVar(value, "DQ_UNKNOWN"), 0);
    EXPECT_STREQ(value, "untouched");
}

TEST(ClientChannelTest, ValueOfFullFieldIsTerminated) {
    UnitClient client;
    client.vars["LONG"] = std::string(511, 'v');
    // Left unset on purpose: a length of 511 shows that the call itself wrote the terminator into
    // the last byte.
    char value[512];
    EXPECT_EQ(extmain_getConfigVar(value, "LONG"), 0);
    EXPECT_EQ(std::strlen(value), 511u);
}

TEST(ClientChannelTest, NoClientFailsEveryCall) {
    clientChannel_resetForTests();
    char value[512] = "keep";
    EXPECT_NE(extmain_getConfigVar(value, "DQ_DBMODE"), 0);
    EXPECT_STREQ(value, "keep");
    char directory[128] = "keep";
    EXPECT_NE(extmain_getDatabaseDirectory(directory, "db"), 0);
    EXPECT_STREQ(directory, "keep");
    // Nothing is returned to check; the call only has to come back without a client.
    extmain_sendMessage("nobody listens", 4);
}

TEST(ClientChannelTest, UnusedSubCodesKeepTheirLayouts) {
    UnitClient client;
    EXPECT_NE(extmain_callClientInt(42), 0);
    EXPECT_EQ(client.calls.back().subCode, 5);
    EXPECT_EQ(client.calls.back().length, 4);
    char result[128] = "x";
    // Unlike a failed variable lookup, this failure empties the result, and a null second text
    // travels as an empty string.
    EXPECT_NE(extmain_callClientStrings(result, "first", nullptr), 0);
    EXPECT_STREQ(result, "");
    const ClientCallBlock &b = client.calls.back();
    EXPECT_EQ(b.subCode, 6);
    EXPECT_EQ(b.length, 138);
    EXPECT_STREQ(reinterpret_cast<const char *>(&b) + CALL_FIRST_TEXT, "first");
    EXPECT_STREQ(reinterpret_cast<const char *>(&b) + CALL_SECOND_TEXT, "");
}

} // namespace
