// Character structure under the Shift-JIS configuration and with none
// (N = 0): validity, length, stepping and counting, which never pass a
// text's terminator; the trail byte read from standard input; and the
// group editing routines with their buffer size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "apx_types.h"
#include "loaded_config.h"
#include "mbcs/char_structure.h"
#include "mbcs/multibyte_config.h"

using namespace rescomp;
using namespace rescomp_test;

namespace {

// Texts with the expectations under Shift-JIS and under no configuration.
struct CharCase {
    // The text is the raw byte string; the two pairs of expectations below let one row serve both
    // the Shift-JIS test and the test without a configuration.
    const char *text;
    bool validSjis, validNone;
    // An invalid character still has length 1, so a caller that steps by the length moves on past
    // a bad byte: "\x82\x20" is one invalid byte followed by a space.
    int lengthSjis, lengthNone;
};
// Rows with a good lead byte differ only in the second byte, which alone decides between one
// character of length 2 and an invalid one of length 1. Without a configuration each row is valid
// with length 1.
const CharCase kCharCases[] = {
    {"A", true, true, 1, 1},         {"\x82\xA0", true, true, 2, 1}, // hiragana a
    {"\x82\xA0x", true, true, 2, 1},                                 // the character, then more
    {"\xE0\x40", true, true, 2, 1},                                  // the first high lead byte
    {"\x82", false, true, 1, 1},                                     // cut by the terminator
    {"\x82\x20", false, true, 1, 1},                                 // a space is no trail byte
    {"\x82\x7F", false, true, 1, 1},                                 // nor is 0x7F
    {"\xA0\x40", true, true, 1, 1},                                  // 0xA0 is no lead byte: a single byte
    {"", true, true, 1, 1},                                          // the terminator is a one-byte character
};

struct StringCase {
    const char *text;
    // A lead byte cut by the terminator counts as a character of its own, so "A\x82" gives 2 under
    // both configurations.
    int charsSjis, charsNone;
};
// The literal is split before "B" because B is a hexadecimal digit: written together, \xA0B would
// be read as one escape. The pieces join to the four bytes 41 82 A0 42, which are three characters
// under Shift-JIS and four without a configuration.
const StringCase kStringCases[] = {
    {"", 0, 0},
    {"abc", 3, 3},
    {"A\x82\xA0"
     "B",
     3, 4},
    {"\x82\xA0\x82\xA2", 2, 4},
    {"A\x82", 2, 2},
};

TEST_F(ShiftJisTest, ValidityAndLength) {
    for (const CharCase &c : kCharCases) {
        ExactText text(c.text);
        EXPECT_EQ(mbcs_isValidChar(text.chars()), c.validSjis) << testing::PrintToString(c.text);
        EXPECT_EQ(mbcs_charLength(text.chars()), c.lengthSjis) << testing::PrintToString(c.text);
    }
    // Null and the empty text are told apart: null is not valid and has length 0, while a
    // terminator is valid with length 1.
    EXPECT_FALSE(mbcs_isValidChar(nullptr));
    EXPECT_EQ(mbcs_charLength(nullptr), 0);
}

TEST_F(NoConfigTest, EveryByteIsACharacter) {
    for (const CharCase &c : kCharCases) {
        ExactText text(c.text);
        EXPECT_EQ(mbcs_isValidChar(text.chars()), c.validNone) << testing::PrintToString(c.text);
        EXPECT_EQ(mbcs_charLength(text.chars()), c.lengthNone) << testing::PrintToString(c.text);
    }
    for (const StringCase &c : kStringCases) {
        ExactText text(c.text);
        EXPECT_EQ(mbcs_strlen(text.chars()), c.charsNone) << testing::PrintToString(c.text);
    }
    ExactText text("abc");
    // With no configuration characters and bytes coincide, so advancing by 2 is plain pointer
    // arithmetic. Asking for 9 in a text of 3 clamps to the terminator.
    EXPECT_EQ(mbcs_advance(text.chars(), 2), text.chars() + 2);
    EXPECT_EQ(mbcs_advance(text.chars(), 9), text.chars() + 3) << "past the end: the terminator";
    char buffer[3] = "xy";
    // This test provides no standard input. The call has to refuse 0x82 from the configuration
    // alone and leave the buffer as it was.
    EXPECT_FALSE(mbcs_readTrailByte(buffer, 0x82)) << "nothing is a lead byte";
    EXPECT_STREQ(buffer, "xy");
}

TEST_F(ShiftJisTest, CountingCharacters) {
    for (const StringCase &c : kStringCases) {
        ExactText text(c.text);
        EXPECT_EQ(mbcs_strlen(text.chars()), c.charsSjis) << testing::PrintToString(c.text);
    }
    // A null text counts as empty here, not as an error.
    EXPECT_EQ(mbcs_strlen(nullptr), 0);
}

// The count n is in characters and the expected offset in bytes. For 41 82 A0 42, n = 2 passes one
// byte and then two, which gives offset 3.
TEST_F(ShiftJisTest, AdvancingStopsAtTheTerminator) {
    struct Case {
        const char *text;
        int n;
        int offset; // -1: none
    };
    // Running out of text is not a failure: n = 10 stays at offset 4, the terminator. Only the
    // negative n gives a null pointer. In "A\x82" the cut lead byte is passed as one byte, so the
    // walk ends at offset 2.
    const Case cases[] = {
        {"A\x82\xA0"
         "B",
         0, 0},
        {"A\x82\xA0"
         "B",
         1, 1},
        {"A\x82\xA0"
         "B",
         2, 3},
        {"A\x82\xA0"
         "B",
         3, 4},
        {"A\x82\xA0"
         "B",
         10, 4},
        {"A\x82", 5, 2},
        {"", 1, 0},
        {"abc", -1, -1},
    };
    for (const Case &c : cases) {
        ExactText text(c.text);
        const char *at = mbcs_advance(static_cast<const char *>(text.chars()), c.n);
        // The pointer is turned into an offset so that a null result fits the same table as -1.
        EXPECT_EQ(at ? at - text.chars() : -1, c.offset) << testing::PrintToString(c.text) << " n=" << c.n;
    }
    EXPECT_EQ(mbcs_advance(static_cast<const char *>(nullptr), 1), nullptr);
}

// A configuration that admits every byte, the terminator too, at both
// positions: the walks still stop at the terminator.
TEST(MbcsTerminatorTest, RangesAdmittingZeroDoNotCarryPastTheEnd) {
    MbcsConfigSpec spec;
    // Each position gets one range from 0x00 to 0xFF. By the ranges alone the terminator would
    // pass as a lead byte and as a trail byte, so a walk has to test for it separately.
    spec.positions = {{{0x00, 0xFF}}, {{0x00, 0xFF}}};
    loadConfigAsTheCompilerDoes(spec);
    // The byte after 0x81 is the terminator, which the second position's range admits. It must
    // still not complete the pair: the lead byte is invalid, one byte long and counted once.
    ExactText cut("\x81");
    EXPECT_FALSE(mbcs_isValidChar(cut.chars()));
    EXPECT_EQ(mbcs_charLength(cut.chars()), 1);
    EXPECT_EQ(mbcs_strlen(cut.chars()), 1);
    EXPECT_EQ(mbcs_advance(cut.chars(), 3), cut.chars() + 1);
    ExactText odd("abc");
    // Here 'a' is a lead byte and takes 'b' as its trail byte. 'c' finds only the terminator and
    // stands alone, so there are 2 characters, and advancing by 2 covers 2 + 1 = 3 bytes.
    EXPECT_EQ(mbcs_strlen(odd.chars()), 2);
    EXPECT_EQ(mbcs_advance(odd.chars(), 2), odd.chars() + 3);
    ExactText empty("");
    // The terminator lies in the lead range, yet it remains a valid character on its own and the
    // walk does not step over it.
    EXPECT_TRUE(mbcs_isValidChar(empty.chars()));
    EXPECT_EQ(mbcs_advance(empty.chars(), 1), empty.chars());
    // This test uses no fixture, so it releases the configuration itself; otherwise it would stay
    // loaded for the tests that follow.
    mbcs_free();
}

// Standard input from a file of the given bytes.
void feedStandardInput(const std::string &bytes) {
    // mkstemp replaces the X characters in place, so the path must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/mbcs_stdin_XXXXXX";
    int fd = mkstemp(path);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    ASSERT_NE(std::freopen(path, "rb", stdin), nullptr);
    // The name can go at once: the open stream keeps the file's contents readable until it is
    // closed.
    unlink(path);
}

TEST_F(ShiftJisTest, TheTrailByteComesFromStandardInput) {
    // The explicit length 3 keeps the two leading zero bytes, which would otherwise end the
    // string. The input is 00 00 41 9F, and the calls below consume it in that order, so they
    // cannot be rearranged.
    feedStandardInput(std::string("\0\0\x41", 3) + std::string("\x9F", 1));
    char buffer[4] = "###";
    EXPECT_FALSE(mbcs_readTrailByte(buffer, 'A')) << "not a lead byte: nothing is read";
    EXPECT_STREQ(buffer, "###");
    // The two zeros are passed over and 0x41 becomes the trail byte. That leaves 0x9F for the next
    // call, which shows that the refused 'A' took nothing from the input.
    ASSERT_TRUE(mbcs_readTrailByte(buffer, 0x83)) << "zero bytes are skipped";
    EXPECT_STREQ(buffer, "\x83\x41");
    ASSERT_TRUE(mbcs_readTrailByte(buffer, 0xE0));
    EXPECT_STREQ(buffer, "\xE0\x9F");
    // The buffer is filled again so that a store made before the end of input was noticed would
    // show.
    std::strcpy(buffer, "###");
    EXPECT_FALSE(mbcs_readTrailByte(buffer, 0x83)) << "the end of input";
    EXPECT_STREQ(buffer, "###") << "nothing stored";
}

TEST_F(ShiftJisTest, NoByteFormsAGroup) {
    for (int byte = 0; byte < 256; ++byte) EXPECT_FALSE(mbcs_isGroupByte(byte)) << byte;
    // Starting from -1 shows that both bounds are really written. With no group around it, a
    // position is its own first and last bound.
    int first = -1, last = -1;
    EXPECT_EQ(mbcs_groupBounds("abc", 1, &first, &last), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    // Positions run from 0 to the length inclusive, so "abc" accepts 0 to 3 and refuses 4 and -1.
    EXPECT_EQ(mbcs_groupBounds("abc", 3, &first, &last), 0) << "the end of the text is a position";
    EXPECT_EQ(mbcs_groupBounds("abc", 4, &first, &last), APX_ERROR);
    EXPECT_EQ(mbcs_groupBounds("abc", -1, &first, &last), APX_ERROR);
}

TEST_F(ShiftJisTest, InsertingAByte) {
    struct Case {
        const char *text;
        // The flag is compared with the group status of the inserted byte. No byte forms a group
        // in this configuration, so flag 0 matches and column 5 stays, while flag 1 differs and
        // makes it 6.
        int byte, cursor, column, groupFlag;
        // The size is that of the whole buffer, terminator included. Inserting into "abc" needs 3
        // + 1 + 1 = 5 bytes, so 5 succeeds and 4 is refused.
        size_t size;
        int status;
        const char *after;
        int cursorAfter, columnAfter;
    };
    // A refused insertion changes nothing: text, cursor and column all keep their values.
    const Case cases[] = {
        {"abc", 'X', 1, 5, 0, 8, 0, "aXbc", 2, 5},        // same group status as the flag: column stays
        {"abc", 'X', 1, 5, 1, 8, 0, "aXbc", 2, 6},        // a different one: the column counts up
        {"abc", 'X', 3, 0, 0, 5, 0, "abcX", 4, 0},        // at the end, into the last free byte
        {"abc", '\n', 0, 7, 0, 8, 0, "\nabc", 1, 1},      // the newline: the column becomes the cursor
        {"abc", 'X', 1, 5, 0, 4, APX_ERROR, "abc", 1, 5}, // no room
        {"abc", 'X', 4, 5, 0, 8, APX_ERROR, "abc", 4, 5}, // a cursor past the text
        {"abc", 'X', -1, 5, 0, 8, APX_ERROR, "abc", -1, 5},
    };
    for (const Case &c : cases) {
        char text[16];
        // The whole array is filled first so that the loop at the end can detect a byte written at
        // or beyond the size passed in.
        std::memset(text, '#', sizeof text);
        std::strcpy(text, c.text);
        int cursor = c.cursor, column = c.column;
        EXPECT_EQ(mbcs_insertChar(text, c.byte, &column, &cursor, c.groupFlag, c.size), c.status) << c.cursor;
        EXPECT_STREQ(text, c.after);
        EXPECT_EQ(cursor, c.cursorAfter);
        EXPECT_EQ(column, c.columnAfter);
        for (size_t i = c.size; i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << "written past the size";
    }
    // No terminator lies within the 3 bytes. The search for the text's end must therefore be
    // bounded by the size and report an error, not run on.
    char unterminated[3] = {'a', 'b', 'c'};
    int cursor = 0, column = 0;
    EXPECT_EQ(mbcs_insertChar(unterminated, 'X', &column, &cursor, 0, sizeof unterminated), APX_ERROR);
}

TEST_F(ShiftJisTest, DeletingARange) {
    struct Case {
        const char *text;
        // The range includes from and excludes to: 1 and 3 remove 'b' and 'c' from "abcdef" and
        // leave "adef".
        int from, to, status;
        const char *after;
    };
    // Equal bounds remove nothing and succeed. The upper bound may equal the length, so 6 is
    // accepted for "abcdef" and 7 is not. Reversed or negative bounds fail and leave the text
    // alone.
    const Case cases[] = {
        {"abcdef", 1, 3, 0, "adef"},
        {"abcdef", 2, 2, 0, "abcdef"},
        {"abcdef", 0, 6, 0, ""},
        {"abcdef", 4, 6, 0, "abcd"},
        {"abcdef", 3, 1, APX_ERROR, "abcdef"},
        {"abcdef", 2, 7, APX_ERROR, "abcdef"},
        {"abcdef", -1, 2, APX_ERROR, "abcdef"},
    };
    for (const Case &c : cases) {
        char text[16];
        std::strcpy(text, c.text);
        EXPECT_EQ(mbcs_deleteRange(text, c.from, c.to), c.status) << c.from << ".." << c.to;
        EXPECT_STREQ(text, c.after) << c.from << ".." << c.to;
    }
}

} // namespace
