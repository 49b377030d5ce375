// Case, comparison and search over whole characters under the Shift-JIS
// configuration (0x83 0x41 is katakana a, whose second byte is the letter A)
// and with none, where every byte is a character of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loaded_config.h"
#include "mbcs/case_and_search.h"

using namespace rescomp;
using namespace rescomp_test;

namespace {

const char kKatakanaA[] = "\x83\x41";

// One table serves both fixtures: sjis is the result under the Shift-JIS configuration, none the
// result without one.
struct CaseChange {
    const char *text;
    bool upper;
    const char *sjis, *none;
};
// Some literals are split because a hex escape takes in every hex digit that follows: "\x41BC"
// would be a single escape. In the first row 0x83 claims 0x41 as its second byte, so only B and C
// become small; with no configuration 0x41 is the letter A and becomes 0x61.
const CaseChange kCaseChanges[] = {
    {"\x83\x41"
     "BC",
     false,
     "\x83\x41"
     "bc",
     "\x83\x61"
     "bc"}, // the second byte is no letter of its own
    {"\x83\x61x", true, "\x83\x61X", "\x83\x41X"},
    {"MiXeD", false, "mixed", "mixed"},
    {"", true, "", ""},
};

TEST_F(ShiftJisTest, CaseChangesOnlySingleByteCharacters) {
    for (const CaseChange &c : kCaseChanges) {
        // The functions change the text in place, so each row works on a copy. They return the
        // pointer they were given, which the next check holds them to.
        std::string text = c.text;
        char *result = c.upper ? mbcs_strupr(text.data()) : mbcs_strlwr(text.data());
        EXPECT_EQ(result, text.data());
        EXPECT_EQ(text, c.sjis) << testing::PrintToString(c.text);
    }
}

TEST_F(NoConfigTest, CaseChangesEveryByte) {
    for (const CaseChange &c : kCaseChanges) {
        std::string text = c.text;
        if (c.upper)
            mbcs_strupr(text.data());
        else
            mbcs_strlwr(text.data());
        EXPECT_EQ(text, c.none) << testing::PrintToString(c.text);
    }
    EXPECT_NE(mbcs_strchr("\x83\x41", 'A'), nullptr) << "the second byte is a character";
}

TEST_F(ShiftJisTest, ComparingWithoutCase) {
    std::string longA(300, 'a');
    std::string longB(300, 'A');
    // The strings differ in more than case here, but at offset 280, so the expected result is
    // still 0.
    longB[280] = 'z'; // past the 255 bytes compared
    struct Case {
        std::string a, b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "ABC", 0},           {"abc", "ABD", -1}, {"b", "A", 1},
        {"\x83\x61", "\x83\x41", 1}, // trail bytes keep their case
        {longA, longB, 0},           {"", "", 0},        {"a", "", 1},
    };
    for (const Case &c : cases) {
        int result = mbcs_stricmp(c.a.c_str(), c.b.c_str());
        // Only the sign of the result is promised, so it is brought down to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << testing::PrintToString(c.a) << " vs " << c.b;
    }
}

TEST_F(ShiftJisTest, FindingACharacter) {
    struct Case {
        const char *text;
        int code;
        int first, last; // offsets, -1 = none
    };
    // A two-byte character is searched for by one code with the first byte on top: 0x83 and 0x41
    // make 0x8341. In the first row the bytes are A, 0x83, 0x41, A, so the last 'A' is at offset
    // 3; the 0x41 at offset 2 does not count.
    const Case cases[] = {
        {"A\x83\x41"
         "A",
         'A', 0, 3},
        {"A\x83\x41"
         "A",
         0x8341, 1, 1},
        {"\x83\x41", 'A', -1, -1},  // a second byte is not a character
        {"\x83\x41", 0x83, -1, -1}, // nor is a first byte alone
        {"xy", 0, 2, 2},            // code 0: the terminator
        {"\x82\xA0\x82\xA0", 0x82A0, 0, 2},
        {"", 'A', -1, -1},
    };
    for (const Case &c : cases) {
        ExactText text(c.text);
        const char *first = mbcs_strchr(text.chars(), c.code);
        const char *last = mbcs_strrchr(text.chars(), c.code);
        EXPECT_EQ(first ? first - text.chars() : -1, c.first)
            << testing::PrintToString(c.text) << ' ' << c.code;
        EXPECT_EQ(last ? last - text.chars() : -1, c.last) << testing::PrintToString(c.text) << ' ' << c.code;
    }
}

TEST_F(ShiftJisTest, RunsAndSets) {
    struct Case {
        const char *text, *set;
        // Both lengths count bytes, not characters. In the first row the two-byte character and
        // the A belong to the set and B does not, so span is 2 + 1 = 3. With no character of the
        // set in the text, cspan is the full length while mbcs_strpbrk returns null.
        size_t span, cspan;
        int brk; // offset, -1 = none
    };
    const Case cases[] = {
        {"\x83\x41"
         "AB",
         "A\x83\x41", 3, 0, 0},
        {"xy\x83\x41", "\x83\x41", 0, 2, 2},
        {"\x83\x41", "A", 0, 2, -1}, // the set's A does not match a second byte
        {"x\x83\x41"
         "Az",
         "A", 0, 3, 3},
        {"abc", "", 0, 3, -1},
        {"", "a", 0, 0, -1},
    };
    for (const Case &c : cases) {
        ExactText text(c.text);
        EXPECT_EQ(mbcs_strspn(text.chars(), c.set), c.span) << testing::PrintToString(c.text);
        EXPECT_EQ(mbcs_strcspn(text.chars(), c.set), c.cspan) << testing::PrintToString(c.text);
        const char *found = mbcs_strpbrk(text.chars(), c.set);
        EXPECT_EQ(found ? found - text.chars() : -1, c.brk) << testing::PrintToString(c.text);
    }
}

// Taking text by value gives mbcs_strtok a writable buffer that lasts for the whole walk and
// leaves the caller's string alone. The first call passes the text, the later ones null to go on
// from the place mbcs_strtok remembers; each token is copied out before the buffer goes away.
std::vector<std::string> tokens(std::string text, const char *set) {
    std::vector<std::string> found;
    for (char *token = mbcs_strtok(text.data(), set); token; token = mbcs_strtok(nullptr, set))
        found.push_back(token);
    return found;
}

TEST_F(ShiftJisTest, TokensOverCharacters) {
    using Tokens = std::vector<std::string>;
    // The second byte, 0x40, is also the code of '@', which the check with "@" as delimiter relies
    // on.
    const char kIdeographicSpace[] = "\x81\x40";
    // Two delimiters in a row before c give no empty token between them.
    EXPECT_EQ(tokens("a\x81\x40"
                     "b\x81\x40\x81\x40"
                     "c",
                     kIdeographicSpace),
              (Tokens{"a", "b", "c"}));
    EXPECT_EQ(tokens("\x81\x40@x", "@"), (Tokens{"\x81\x40", "x"}))
        << "0x40 inside a character is no delimiter";
    EXPECT_EQ(tokens(" one  two ", " "), (Tokens{"one", "two"}));
    EXPECT_EQ(tokens("   ", " "), Tokens{});
    EXPECT_EQ(tokens(std::string(kKatakanaA) + "," + kKatakanaA, ","), (Tokens{kKatakanaA, kKatakanaA}));
    // The buffer of the last walk no longer exists at this point, so the null has to come from the
    // remembered end of that walk and not from reading its text.
    EXPECT_EQ(mbcs_strtok(nullptr, " "), nullptr) << "a finished walk stays finished";
}

} // namespace
