// Literal texts: escapes, character constant values (bounded by the end of
// the token's text), string lengths.
#include <gtest/gtest.h>

#include <cstring>

#include "lex/literal_text.h"
#include "lex_test_support.h"

using namespace rescomp;

namespace {

struct EscapeCase {
    const char *text;
    int value;
    // Counts the backslash too, and shows where the cursor must stand after the call.
    size_t consumed;
};

TEST(LiteralTextTest, Escapes) {
    // At most three digits are taken: \1234 gives 1*64 + 2*8 + 3 = 83 and leaves the 4. The digit
    // 9 is accepted with its own value, so \19 is 1*8 + 9 = 17. The value is not cut to a byte, as
    // \777 gives 511, and \x without a hex digit is just x.
    const EscapeCase cases[] = {
        {"a", 'a', 1},     {"\\n", 10, 2},    {"\\a", 7, 2},     {"\\v", 11, 2},   {"\\101", 65, 4},
        {"\\x41", 65, 4},  {"\\x4g", 4, 3},   {"\\xg", 'x', 2},  {"\\9", 9, 2},    {"\\19", 17, 3},
        {"\\777", 511, 4}, {"\\1234", 83, 4}, {"\\\\", '\\', 2}, {"\\'", '\'', 2}, {"\\", '\\', 1},
        {"\\x", 'x', 2},   {"\\xFf", 255, 4},
    };
    for (const EscapeCase &c : cases) {
        const char *cursor = c.text;
        EXPECT_EQ(lex_decodeEscape(&cursor, c.text + std::strlen(c.text)), c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.consumed) << c.text;
    }
}

TEST(LiteralTextTest, EscapesStopAtTheEndOfTheirText) {
    const char text[] = {'\\', 'x', '4', '1'};
    const char *cursor = text;
    // The end is set before the '1', so only \x4 is read although another hex digit lies behind
    // it. A second call at the end returns 0 and leaves the cursor in place.
    EXPECT_EQ(lex_decodeEscape(&cursor, text + 3), 4);
    EXPECT_EQ(cursor, text + 3);
    EXPECT_EQ(lex_decodeEscape(&cursor, text + 3), 0);
    EXPECT_EQ(cursor, text + 3);
}

struct CharCase {
    const char *token; // with its quotes
    int32_t value;
};

TEST(LiteralTextTest, CharacterConstants) {
    // Each further character shifts the value by eight bits: 'ab' is 0x61 * 256 + 0x62 = 0x6162. A
    // single '\xff' is sign-extended to -1. A missing closing quote changes nothing.
    const CharCase cases[] = {
        {"'a'", 'a'}, {"'ab'", 0x6162}, {"'\\xff'", -1}, {"'\\377'", -1}, {"'abcd'", 0x61626364},
        {"''", 0},    {"'a", 'a'},      {"'", 0},        {"'\\", '\\'},   {"'\\n'", 10},
    };
    for (const CharCase &c : cases) {
        // The range starts behind the opening quote but includes the closing one, so the function
        // has to stop at that quote itself.
        EXPECT_EQ(lex_charConstValue(c.token + 1, c.token + std::strlen(c.token)), c.value) << c.token;
    }
}

TEST(LiteralTextTest, AFifthCharacterIsReported) {
    // Run inside a front-end run, so that the message gets a file and line and can be read back
    // through printed().
    frontEndText_run("", {}, [] {
        const char token[] = "'abcde'";
        EXPECT_EQ(lex_charConstValue(token + 1, token + std::strlen(token)), 0x61626364);
    });
    EXPECT_EQ(lextest::printed(), "text.r(1): too many characters in constant.\n");
}

TEST(LiteralTextTest, StringLengths) {
    // The length includes the terminating zero, and an escape counts as one character: "\x41\101"
    // is 2 + 1 = 3. In the last case the escaped quote is content and not the end, giving 1 + 1 =
    // 2.
    const std::pair<const char *, int32_t> cases[] = {
        {"\"\"", 1},  {"\"abc\"", 4}, {"\"a\\nb\"", 4}, {"\"\\x41\\101\"", 3},
        {"\"abc", 4}, {"\"", 1},      {"\"\\\"", 2},
    };
    for (const auto &[text, length] : cases) EXPECT_EQ(lex_stringLength(text), length) << text;
}

} // namespace
