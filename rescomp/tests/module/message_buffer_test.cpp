// The module's message buffer through its exports: null before the first
// message, the text of all messages in call order from both print
// functions, capacity in steps of 2000, messages longer than 399
// characters appended whole, reset, and messages dropped (the text kept)
// when the host has no memory.
#include <cstdarg>
#include <string>

#include "fixtures/sourcer_fixture.h"

namespace rescomp_test {
namespace {

// Adds short names for reading the message buffer and its capacity, and a way to reach the va_list
// export from a test with ordinary arguments.
class MessageBufferTest : public SourcerTest {
protected:
    // A null buffer becomes "<null>", because a std::string must not be built from a null pointer;
    // comparisons then also tell a missing buffer from an empty text.
    std::string text() const {
        const char *buffer = api().printBuffer();
        return buffer ? buffer : "<null>";
    }
    size_t capacity() const { return hooks().messageBufferCapacity(); }
    // Packs its arguments into a va_list, which stdoutVprintf takes. The result is held in a
    // variable so that va_end runs before the return.
    int viaVprintf(const char *format, ...) {
        va_list arguments;
        va_start(arguments, format);
        int result = api().stdoutVprintf(format, arguments);
        va_end(arguments);
        return result;
    }
};

TEST_F(MessageBufferTest, NullBeforeTheFirstMessageThenItsText) {
    EXPECT_EQ(api().printBuffer(), nullptr);
    EXPECT_EQ(capacity(), 0u);
    EXPECT_EQ(api().stdoutPrintf("%s", "abc"), 0);
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(capacity(), 2000u);
}

TEST_F(MessageBufferTest, BothPrintFunctionsAndVprintfInterleaveInCallOrder) {
    api().stdoutPrintf("out %d\n", 1);
    api().stderrPrintf("err %s\n", "two");
    EXPECT_EQ(viaVprintf("%s(%d): %s\n", "file.r", 3, "text"), 0);
    api().stdoutPrintf("%c", '!');
    EXPECT_EQ(text(), "out 1\nerr two\nfile.r(3): text\n!");
}

// The terminator counts too: a total of 1999 fills 2000 bytes exactly, and one more character
// needs 4000. Going from 2500 to 7000 crosses two steps in a single message and ends at 8000.
TEST_F(MessageBufferTest, CapacityGrowsInStepsOf2000) {
    struct Step {
        size_t messageLength;
        size_t totalAfter;
        size_t capacityAfter;
    };
    const Step steps[] = {{399, 399, 2000},   {399, 798, 2000},  {399, 1197, 2000}, {399, 1596, 2000},
                          {399, 1995, 2000},  {4, 1999, 2000},   {1, 2000, 4000},   {500, 2500, 4000},
                          {4500, 7000, 8000}, {999, 7999, 8000}, {1, 8000, 10000}};
    std::string expected;
    for (const Step &step : steps) {
        // The letter depends on the length so far, so neighbouring messages can be told apart: the
        // first is all 'a', the second, after 399 characters, all 'j' (399 % 26 = 9).
        std::string message(step.messageLength, static_cast<char>('a' + expected.size() % 26));
        api().stdoutPrintf("%s", message.c_str());
        expected += message;
        EXPECT_EQ(text().size(), step.totalAfter);
        EXPECT_EQ(capacity(), step.capacityAfter) << "after " << step.totalAfter;
    }
    EXPECT_EQ(text(), expected);
}

TEST_F(MessageBufferTest, ResetEmptiesAndReleases) {
    api().stdoutPrintf("%s", "first compile");
    EXPECT_EQ(api().printInit(), 0);
    EXPECT_EQ(api().printBuffer(), nullptr);
    EXPECT_EQ(capacity(), 0u);
    // The buffer is given back to the host, not just emptied.
    EXPECT_EQ(host::liveBlockCount(), ledgerBaseline_);
    api().stdoutPrintf("%s", "second");
    EXPECT_EQ(text(), "second");
}

TEST_F(MessageBufferTest, MessagesThatFindNoMemoryAreDropped) {
    // Makes one request fail: the next message, which needs memory as well, is stored without any
    // call to undo this.
    host::failAllocationAfter(1);
    api().stdoutPrintf("%s", "lost");
    EXPECT_EQ(api().printBuffer(), nullptr);
    api().stdoutPrintf("%s", "kept");
    EXPECT_EQ(text(), "kept");
    host::failAllocationAfter(1);
    api().stdoutPrintf("%s", std::string(2500, 'x').c_str()); // needs a growth
    // The 2500 characters, the 4 present and the terminator need 2505 bytes. When that growth
    // fails the old buffer stays in use, and "!" can still be appended to it.
    EXPECT_EQ(text(), "kept");
    EXPECT_EQ(capacity(), 2000u);
    api().stdoutPrintf("%s", "!");
    EXPECT_EQ(text(), "kept!");
}

TEST_F(MessageBufferTest, ANullFormatPrintsNothing) {
    EXPECT_EQ(api().stdoutPrintf(nullptr), 0);
    // No buffer is created either, so the call leaves no trace.
    EXPECT_EQ(api().printBuffer(), nullptr);
}

} // namespace
} // namespace rescomp_test
