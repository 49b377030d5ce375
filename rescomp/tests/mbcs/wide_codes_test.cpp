// Texts to 16-bit codes and back under the Shift-JIS configuration and
// with none: one character at a time, whole strings with their limits,
// the JIS flag of the code conversion, and the cut at 254 codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loaded_config.h"
#include "mbcs/multibyte_config.h"
#include "mbcs/wide_codes.h"

using namespace rescomp;
using namespace rescomp_test;

namespace {

// Both calls are checked on the same rows. A result of -1 means an invalid character, and 0 means
// that there was nothing to look at.
TEST_F(ShiftJisTest, OneCharacterToACode) {
    struct Case {
        const char *text;
        int limit;
        int mblen;
        int mbtowc;
        uint16_t code; // when mbtowc > 0
    };
    // A limit that cuts a character is not an error: 82 A0 with limit 1 gives the single byte
    // 0x82. The same byte before a terminator or a space, with room in the limit, gives -1. The
    // empty text gives 1 and code 0, since its terminator counts as a character, unlike in the
    // standard mbtowc.
    const Case cases[] = {
        {"\x82\xA0", 5, 2, 2, 0x82A0},
        {"\x82\xA0", 1, 1, 1, 0x82}, // the limit cuts the character
        {"A", 5, 1, 1, 0x41},
        {"\x82\x20", 5, -1, -1, 0},
        {"\x82", 5, -1, -1, 0},
        {"A", 0, 0, 0, 0},
        {"", 5, 1, 1, 0},
    };
    for (const Case &c : cases) {
        ExactText text(c.text);
        EXPECT_EQ(mbcs_mblen(text.chars(), c.limit), c.mblen) << testing::PrintToString(c.text);
        // The preset value differs from every expected code, so a call that reports success
        // without storing would be noticed.
        uint16_t code = 0xFFFF;
        EXPECT_EQ(mbcs_mbtowc(&code, text.chars(), c.limit), c.mbtowc) << testing::PrintToString(c.text);
        if (c.mbtowc > 0) {
            EXPECT_EQ(code, c.code) << testing::PrintToString(c.text);
        }
        if (c.limit > 0) {
            EXPECT_EQ(mbcs_mbtowc(nullptr, text.chars(), c.limit), c.mblen) << "no code: mblen";
        }
    }
    // A null text gives 0 from both calls.
    EXPECT_EQ(mbcs_mblen(nullptr, 5), 0);
    uint16_t code;
    EXPECT_EQ(mbcs_mbtowc(&code, nullptr, 5), 0);
}

// The high byte of a code is written first: 0x82A0 becomes 82 A0. A code below 0x100 is written as
// one byte.
TEST_F(ShiftJisTest, OneCodeToACharacter) {
    struct Case {
        uint16_t code;
        int result;
        std::string bytes; // written, or the zero byte on failure
    };
    // Code 0 and an invalid code both write a zero byte; only the result, 0 or -1, tells them
    // apart. For 0x4142 each half would be a character alone, but 0x41 is no lead byte, so the
    // pair is refused.
    const Case cases[] = {
        {0x82A0, 2, "\x82\xA0"},
        {0x41, 1, "A"},
        {0, 0, std::string(1, '\0')},
        {0x82, -1, std::string(1, '\0')},   // a lead byte alone
        {0x4142, -1, std::string(1, '\0')}, // two single-byte characters
        {0x8220, -1, std::string(1, '\0')}, // no trail byte
        {0x4100, -1, std::string(1, '\0')}, // a zero low byte
    };
    for (const Case &c : cases) {
        char out[4] = {'#', '#', '#', '#'};
        EXPECT_EQ(mbcs_wctomb(out, c.code), c.result) << std::hex << c.code;
        // The string is built with an explicit length so that the zero byte is compared as well.
        EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes) << std::hex << c.code;
        // At most two bytes are written, and no terminator follows a two-byte character.
        EXPECT_EQ(out[2], '#');
    }
}

TEST_F(NoConfigTest, CodesAreBytes) {
    uint16_t code = 0;
    EXPECT_EQ(mbcs_mbtowc(&code, "\x82\xA0", 5), 1);
    EXPECT_EQ(code, 0x82);
    EXPECT_EQ(mbcs_mblen("\x82\xA0", 5), 1);
    char out[2] = {'#', '#'};
    // Without a configuration a code stands for one byte, so the high byte 0x82 is dropped and the
    // result is 1, not an error.
    EXPECT_EQ(mbcs_wctomb(out, 0x82A0), 1);
    EXPECT_EQ(out[0], '\xA0') << "the low byte";
    EXPECT_EQ(out[1], '#');

    uint16_t codes[8];
    // The same two bytes that make one code under Shift-JIS make two here, through both conversion
    // routines.
    EXPECT_EQ(mbcs_mbstowcs(codes, "\x82\xA0", 8), 2);
    EXPECT_EQ(codes[0], 0x82);
    EXPECT_EQ(codes[1], 0xA0);
    EXPECT_EQ(mbcs_toCodes(codes, 8, "\x82\xA0", 8), 2);
    EXPECT_EQ(codes[0], 0x82);
}

TEST_F(ShiftJisTest, TextsToCodes) {
    struct Case {
        const char *text;
        // The count is the room in codes, not in bytes or characters of the source.
        int count;
        // The terminator is not included in the result. A result equal to the count therefore
        // means that no 0 was stored.
        int result;
        std::vector<uint16_t> codes; // what is stored, the terminator included
    };
    // With the three characters 41, 82 A0 and 42, a count of 10 stores three codes and a 0, and a
    // count of 3 stores the codes alone. When a bad character is met the result is -1, but the
    // codes before it have already been stored.
    const Case cases[] = {
        {"A\x82\xA0"
         "B",
         10,
         3,
         {0x41, 0x82A0, 0x42, 0}},
        {"A\x82\xA0"
         "B",
         3,
         3,
         {0x41, 0x82A0, 0x42}}, // no room for the terminator
        {"A\x82\xA0"
         "B",
         2,
         2,
         {0x41, 0x82A0}},
        {"", 4, 0, {0}},
        {"A\x82", 4, -1, {0x41}}, // a character cut by the terminator
    };
    for (const Case &c : cases) {
        ExactText text(c.text);
        std::vector<uint16_t> codes(16, 0xEEEE);
        EXPECT_EQ(mbcs_mbstowcs(codes.data(), text.chars(), c.count), c.result)
            << testing::PrintToString(c.text);
        for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(codes[i], c.codes[i]) << i;
        // The first element after the expected ones must still hold the fill value, which also
        // proves the missing terminator in the rows without room.
        EXPECT_EQ(codes[c.codes.size()], 0xEEEE) << "nothing stored past what was converted";
    }
}

TEST_F(ShiftJisTest, CodesToTexts) {
    const uint16_t codes[] = {0x41, 0x82A0, 0x42, 0};
    struct Case {
        // The size is in bytes, while the source is counted in codes.
        size_t size;
        int result;
        std::string bytes;
    };
    // With size 2, 'A' takes one byte and the next character would need bytes 2 and 3, so the
    // conversion stops at 1. It does not split the character, and it adds no zero byte although
    // one would fit. A zero is stored only when the end of the codes is reached with room left.
    const Case cases[] = {
        {10, 4,
         std::string("A\x82\xA0"
                     "B\0",
                     5)},
        {4, 4,
         "A\x82\xA0"
         "B"},       // no room for the zero byte
        {2, 1, "A"}, // the next character would pass the size
        {1, 1, "A"},
        {0, 0, ""},
    };
    for (const Case &c : cases) {
        char out[12];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(mbcs_wcstombs(out, codes, c.size), c.result) << c.size;
        EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes) << c.size;
        EXPECT_EQ(out[c.bytes.size()], '#') << c.size;
    }
    // 0x82 is a lead byte alone and no valid code. One such code makes the whole result -1, even
    // though the 'A' before it is convertible.
    const uint16_t invalid[] = {0x41, 0x82, 0};
    char out[8];
    EXPECT_EQ(mbcs_wcstombs(out, invalid, sizeof out), -1);
}

// Two limits apply together: count is the room for codes, and size is the number of source bytes
// that may be used.
TEST_F(ShiftJisTest, CodesOfATextWithinItsLimits) {
    struct Case {
        const char *text;
        int count;
        size_t size;
        int result;
        std::vector<uint16_t> codes;
    };
    // With size 2 the second character would need byte 3, so only 0x41 is converted and the 0
    // follows it. The last row differs from mbcs_mbstowcs, which answers -1 for the same text:
    // here the cut lead byte becomes code 0x82.
    const Case cases[] = {
        {"A\x82\xA0", 8, 8, 2, {0x41, 0x82A0, 0}},
        {"A\x82\xA0", 8, 2, 1, {0x41, 0}}, // the two-byte character would pass the size
        {"A\x82\xA0", 1, 8, 1, {0x41}},    // no room for the 0
        {"", 8, 8, 0, {0}},
        {"A\x82", 8, 8, 2, {0x41, 0x82, 0}}, // a cut character is its byte
    };
    for (const Case &c : cases) {
        ExactText text(c.text);
        std::vector<uint16_t> codes(16, 0xEEEE);
        EXPECT_EQ(mbcs_toCodes(codes.data(), c.count, text.chars(), c.size), c.result)
            << testing::PrintToString(c.text);
        for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(codes[i], c.codes[i]) << i;
        EXPECT_EQ(codes[c.codes.size()], 0xEEEE);
    }
}

TEST(MbcsJisFlagTest, TwoByteCharactersBecomeJis) {
    MbcsConfigSpec spec = shiftJisConfig();
    // With the flag set, two-byte characters are stored as JIS pairs. Under the plain Shift-JIS
    // fixture the same hiragana is expected as 0x82A0.
    spec.jisFlag = 1;
    loadConfigAsTheCompilerDoes(spec);
    uint16_t codes[4];
    EXPECT_EQ(mbcs_toCodes(codes, 4,
                           "\x82\xA0\x88\x9F"
                           "A",
                           8),
              3);
    EXPECT_EQ(codes[0], 0x2422) << "hiragana a";
    // Lead 0x88 covers rows 0x2F and 0x30. Trail 0x9F is the first of the upper half, so 88 9F
    // becomes row 0x30, cell 0x21.
    EXPECT_EQ(codes[1], 0x3021) << "the first kanji";
    EXPECT_EQ(codes[2], 0x41) << "single bytes stay";
    EXPECT_EQ(codes[3], 0);
    // No fixture cleans up here, so the configuration with the flag is released before another
    // test runs.
    mbcs_free();
}

// A result of 255 signals that the text was cut and is not its length. 254 codes pass unchanged;
// with 255 or 300, a 0 ends the text after 254 codes.
TEST(MbcsLimitCodesTest, CutsAt254AndAnswers255) {
    struct Case {
        size_t codes;
        int result;
        size_t lengthAfter;
    };
    for (const Case &c :
         {Case{0, 0, 0}, Case{1, 1, 1}, Case{254, 254, 254}, Case{255, 255, 254}, Case{300, 255, 254}}) {
        // The parentheses give that many copies of 0x41, and the terminator is added separately,
        // so the row with 0 is an empty but terminated text.
        std::vector<uint16_t> codes(c.codes, 0x41);
        codes.push_back(0);
        EXPECT_EQ(mbcs_limitCodes(codes.data()), c.result) << c.codes;
        // The length is counted afresh from the codes, because the result alone cannot show where
        // the text was cut.
        size_t length = 0;
        while (codes[length]) ++length;
        EXPECT_EQ(length, c.lengthAfter) << c.codes;
    }
    // Null gives 0, the same as an empty text.
    EXPECT_EQ(mbcs_limitCodes(nullptr), 0);
}

} // namespace
