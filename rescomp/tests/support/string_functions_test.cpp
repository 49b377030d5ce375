// The library's text functions and Radix-50, case by case from their
// tables, and the bounded writers: an output one byte too large for its
// buffer leaves an empty text and the failure value, and nothing past the
// given size is touched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/string_functions.h"

using namespace rescomp;

namespace {

// A buffer with guard bytes after the size the routine is given.
struct GuardedBuffer {
    // Fills the whole allocation, size + 16 bytes, with '#'. A size of 0 still gives data() a
    // valid pointer, so a routine told it has no room at all can be checked as well.
    explicit GuardedBuffer(size_t size) : size(size), bytes(size + kGuard, '#') {}
    char *data() { return bytes.data(); }
    // Looks only at the bytes from size onwards. Bytes inside the given size may hold anything
    // after a failed call, so they are not judged here.
    bool guardIntact() const {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
    // Reads up to the first zero byte, so call it only once the routine has written a terminator.
    // A buffer of size 0 never gets one, and reading it would run through the guard and off the
    // end.
    std::string text() const { return std::string(bytes.data()); }
    static constexpr size_t kGuard = 16;
    size_t size;
    std::vector<char> bytes;
};

TEST(StringFunctionsTest, PositionsAndPredicates) {
    const char *text = " \t\n x";
    // The positions are compared as pointers: the text is space, tab, newline, space, x, so all
    // whitespace ends at offset 4, while blanks alone stop at the newline, offset 2.
    EXPECT_EQ(strutil_skipWhitespace(text), text + 4);
    EXPECT_EQ(strutil_skipBlanks(text), text + 2);
    // Comparing with a std::string checks the characters, not the address, since the literal
    // passed here has no named pointer to count an offset from.
    EXPECT_EQ(strutil_skipTabsAndSpaces(" \tq"), std::string("q"));
    EXPECT_EQ(strutil_end(text), text + 5);
    EXPECT_EQ(strutil_endWrapper(text), text + 5);
    EXPECT_EQ(strutil_skipWhitespace("   "), std::string(""));

    struct Prefix {
        const char *prefix, *text;
        int expected;
    };
    for (const Prefix &c : {Prefix{"", "abc", 1}, Prefix{"ab", "abc", 1}, Prefix{"abc", "abc", 1},
                            Prefix{"abcd", "abc", 0}, Prefix{"b", "abc", 0}, Prefix{"", "", 1}})
        EXPECT_EQ(strutil_hasPrefix(c.prefix, c.text), c.expected) << c.prefix << " / " << c.text;

    for (int ch : {' ', '\t'}) EXPECT_TRUE(strutil_isBlank(ch));
    // The casts give the braced list a single element type; a mix of char and int would not
    // compile in a range-for.
    for (int ch : {int('\n'), int('\r'), int('a'), 0}) EXPECT_FALSE(strutil_isBlank(ch));
    for (int ch : {'a', 'Z', '0', '9', '_'}) EXPECT_TRUE(strutil_isIdentChar(ch)) << char(ch);
    // -23 and 300 lie outside the range of an unsigned char, so the routine has to answer for them
    // without using them unchecked as a table index.
    for (int ch : {int('$'), int('.'), int(' '), 0, -23, 300}) EXPECT_FALSE(strutil_isIdentChar(ch)) << ch;
    for (int ch : {'a', 'Z', '_'}) EXPECT_TRUE(strutil_isIdentStart(ch)) << char(ch);
    for (int ch : {int('0'), int('9'), int('$'), 0}) EXPECT_FALSE(strutil_isIdentStart(ch)) << ch;
}

TEST(StringFunctionsTest, CaseBlindComparison) {
    struct Case {
        const char *a, *b;
        size_t n;
        int expected;
    };
    // The results are exactly -1, 0 or 1, not just a sign. A count past both terminators is
    // harmless ("ab" and "AB" with 10 give 0), a shorter text sorts first, and a count of 0 makes
    // "x" and "y" equal.
    const Case cases[] = {
        {"abc", "ABC", 3, 0}, {"abc", "ABD", 3, -1}, {"abd", "ABC", 3, 1}, {"abc", "abd", 2, 0},
        {"ab", "AB", 10, 0},  {"ab", "abc", 10, -1}, {"abc", "ab", 10, 1}, {"x", "y", 0, 0},
        {"", "", 5, 0},       {"Z", "a", 1, 1}, // lowered: z > a
        {"[", "a", 1, -1},                      // '[' < 'a' after lowering
    };
    for (const Case &c : cases) {
        EXPECT_EQ(strutil_strnicmp(c.a, c.b, c.n), c.expected) << c.a << " vs " << c.b << " n=" << c.n;
        EXPECT_EQ(strutil_strnicmpWrapper(c.a, c.b, c.n), c.expected);
    }
}

TEST(StringFunctionsTest, InPlaceEdits) {
    struct Case {
        void (*edit)(char *);
        const char *input, *expected;
    };
    const Case cases[] = {
        {strutil_capitalizeWords, "hELLO wORLD", "Hello World"},
        {strutil_capitalizeWords, "  two  spaces", "  Two  Spaces"},
        {strutil_capitalizeWords, "a\tb", "A\tb"}, // only spaces separate words
        {strutil_trimTrailingSpaces, "ab  ", "ab"},
        {strutil_trimTrailingSpaces, "ab\t ", "ab\t"},
        {strutil_trimTrailingSpaces, "   ", ""},
        {strutil_removeWhitespace, " a\tb\r\nc ", "abc"},
        {strutil_removeWhitespace, "a\vb", "a\vb"}, // only the four named characters
        {strutil_trimWhitespace, " \t ab c \n", "ab c"},
        {strutil_stripWhitespace, "\n\nx", "x"},
        {strutil_trimWhitespace, "  ", ""},
        {strutil_trimTrailingZeros, "1.500", "1.5"},
        {strutil_trimTrailingZeros, "2.000", "2"},
        {strutil_trimTrailingZeros, "0", "0"},   // never the first character
        {strutil_trimTrailingZeros, "100", "1"}, // zeros go whatever precedes them
        {strutil_trimTrailingZeros, "3.25", "3.25"},
        {strutil_trimTrailingZeros, "", ""},
    };
    for (const Case &c : cases) {
        // The edits write into their argument, so each case works on its own copy and the literals
        // in the table stay unmodified.
        std::string text = c.input;
        c.edit(text.data());
        // Going through c_str() stops at the terminator the edit wrote. The string object keeps
        // its old size: after trimming "ab  " it still counts 4 characters, and comparing it
        // directly would fail.
        EXPECT_EQ(std::string(text.c_str()), c.expected) << '"' << c.input << '"';
    }
}

TEST(StringFunctionsTest, EqualityPrefixesAndSearch) {
    EXPECT_EQ(strutil_equal("abc", "abc"), 1);
    EXPECT_EQ(strutil_equal("abc", "abcd"), 0);
    EXPECT_EQ(strutil_equal("abc", "abC"), 0);
    EXPECT_EQ(strutil_equal("", ""), 1);

    struct Prefix {
        const char *a, *b;
        size_t expected;
    };
    for (const Prefix &c : {Prefix{"abcd", "abxy", 2}, Prefix{"ab", "abcd", 2}, Prefix{"abcd", "ab", 2},
                            Prefix{"x", "y", 0}, Prefix{"same", "same", 4}, Prefix{"", "a", 0}})
        EXPECT_EQ(strutil_commonPrefixLength(c.a, c.b), c.expected) << c.a << " / " << c.b;

    struct Search {
        const char *text, *part;
        int exact, noCase; // offsets, -1 = not found
    };
    // "aaab" with "AAB" needs a restart inside a partial match: at offset 0 two characters match
    // and the third does not, and the hit begins at offset 1. An empty part is found at offset 0.
    const Search searches[] = {
        {"Hello World", "World", 6, 6}, {"Hello World", "world", -1, 6}, {"Hello", "", 0, 0},
        {"Hello", "Helloo", -1, -1},    {"aaab", "AAB", -1, 1},          {"", "a", -1, -1},
    };
    for (const Search &c : searches) {
        const char *exact = strutil_findSubstring(c.text, c.part);
        const char *noCase = strutil_findSubstringNoCase(c.text, c.part);
        // Turns the pointer into an offset, with -1 for null, so one table column covers both
        // found and not found.
        EXPECT_EQ(exact ? exact - c.text : -1, c.exact) << c.text << " / " << c.part;
        EXPECT_EQ(noCase ? noCase - c.text : -1, c.noCase) << c.text << " / " << c.part;
    }
}

// A bounded writer taking (out, text, size), checked with a buffer of the
// exact size and one byte smaller.
using CopyWriter = int (*)(char *, const char *, size_t);

// The size includes the terminator: "1234" becomes "1,234", which needs 6 bytes, so a size of 6
// must succeed and 5 must fail. Running both sides of the limit catches a bound that is off by one
// in either direction.
void expectBoundedCopy(CopyWriter write, const char *input, const char *expected) {
    size_t needed = std::strlen(expected) + 1;
    GuardedBuffer exact(needed);
    EXPECT_EQ(write(exact.data(), input, exact.size), 0) << input;
    EXPECT_EQ(exact.text(), expected) << input;
    EXPECT_TRUE(exact.guardIntact());

    GuardedBuffer small(needed - 1);
    EXPECT_EQ(write(small.data(), input, small.size), APX_ERROR) << input;
    // An expected text of "" needs 1 byte, which makes the small buffer 0 bytes long. Not even a
    // terminator may be written then, so only the status and the guard are checked.
    if (small.size > 0) {
        EXPECT_EQ(small.text(), "");
    }
    EXPECT_TRUE(small.guardIntact()) << input;
}

TEST(StringFunctionsTest, ThousandsCommas) {
    struct Case {
        const char *input, *expected;
    };
    // Commas are placed by counting threes from the end of the text, with a leading sign left out
    // of the count. "1234.5" has six characters after no sign, so the comma falls after the first
    // three.
    const Case cases[] = {
        {"1234567", "1,234,567"},
        {"-1234", "-1,234"},
        {"+123456", "+123,456"},
        {"-123", "-123"}, // nothing after the sign
        {"123", "123"},
        {"1234", "1,234"},
        {"1234.5", "123,4.5"}, // the whole text is counted, the fraction too
        {"", ""},
        {"-", "-"},
    };
    for (const Case &c : cases) expectBoundedCopy(strutil_insertThousandsCommas, c.input, c.expected);
}

TEST(StringFunctionsTest, RemovingCommas) {
    struct Case {
        const char *input, *expected;
    };
    // The bound applies to the output, not the input: "1,234,567" has 9 characters but must fit a
    // buffer of 8, seven digits and the terminator.
    for (const Case &c : {Case{"1,234,567", "1234567"}, Case{",,", ""}, Case{"abc", "abc"}, Case{"", ""}})
        expectBoundedCopy(strutil_removeCommas, c.input, c.expected);
}

TEST(StringFunctionsTest, SplittingAtACharacter) {
    struct Case {
        const char *text;
        int ch;
        const char *out;
        int cursorAfter; // offset into text
    };
    // When the character is found the cursor lands just past it, so "key=value" gives 4; otherwise
    // it lands on the terminator, as with "none". Splitting at 0 matches the terminator itself,
    // and the cursor must stay at 3 instead of stepping past it.
    const Case cases[] = {
        {"key=value", '=', "key", 4}, {"a,b,c", ',', "a", 2}, {"none", ',', "none", 4},
        {",lead", ',', "", 1},        {"abc", 0, "abc", 3},   {"", ',', "", 0},
    };
    for (const Case &c : cases) {
        size_t needed = std::strlen(c.out) + 1;
        GuardedBuffer exact(needed);
        const char *cursor = c.text;
        EXPECT_EQ(strutil_splitAt(exact.data(), &cursor, c.ch, exact.size), 0) << c.text;
        EXPECT_EQ(exact.text(), c.out) << c.text;
        EXPECT_EQ(cursor - c.text, c.cursorAfter) << c.text;
        EXPECT_TRUE(exact.guardIntact());

        GuardedBuffer small(needed - 1);
        // The successful call above moved the cursor, so it is set back before the failing call;
        // otherwise the check that it stays put would start from the wrong place.
        cursor = c.text;
        EXPECT_EQ(strutil_splitAt(small.data(), &cursor, c.ch, small.size), APX_ERROR) << c.text;
        EXPECT_EQ(cursor, c.text) << "the cursor stays on failure";
        EXPECT_TRUE(small.guardIntact());
    }
}

TEST(StringFunctionsTest, CopyingASpan) {
    const char text[] = "alpha;beta";
    struct Case {
        int from, end; // offsets into text
        const char *out;
        int cursorAfter;
    };
    // The character at the end is stepped over whatever it is: 6..8 copies "be" and leaves the
    // cursor at 9, beyond the 't'. An empty span does the same, so 3..3 copies nothing and still
    // moves to 4.
    const Case cases[] = {
        {0, 5, "alpha", 6},                                // end at the ';', cursor past it
        {6, 8, "be", 9},     {3, 3, "", 4}, {6, 2, "", 6}, // an end before the cursor leaves the cursor
        {6, 10, "beta", 10},                               // the end at the terminator: cursor stays on it
        {6, 40, "beta", 10},                               // an end past the terminator is cut at it
    };
    for (const Case &c : cases) {
        size_t needed = std::strlen(c.out) + 1;
        GuardedBuffer exact(needed);
        const char *cursor = text + c.from;
        EXPECT_EQ(strutil_copySpan(exact.data(), &cursor, text + c.end, exact.size), 0)
            << c.from << ".." << c.end;
        EXPECT_EQ(exact.text(), c.out);
        EXPECT_EQ(cursor - text, c.cursorAfter) << c.from << ".." << c.end;
        EXPECT_TRUE(exact.guardIntact());
    }
    // "alpha" needs 6 bytes with its terminator, so 5 is one too few; the cursor must not move,
    // which lets a caller retry with a larger buffer.
    GuardedBuffer small(5);
    const char *cursor = text;
    EXPECT_EQ(strutil_copySpan(small.data(), &cursor, text + 5, small.size), APX_ERROR);
    EXPECT_EQ(small.text(), "");
    EXPECT_EQ(cursor, text);
    EXPECT_TRUE(small.guardIntact());
}

TEST(StringFunctionsTest, IncrementingTheLastNumber) {
    struct Case {
        const char *text;
        int n;
        const char *out;
        int status;
    };
    // The digit run keeps its width through leading zeros and grows only on a carry out of the
    // top: "v0099" becomes "v0100", but "999" becomes "1000".
    const Case cases[] = {
        {"abc009", 1, "abc010", 0},
        {"x9", 1, "x10", 0},
        {"file12.txt", 1, "file13.txt", 0}, // the last run, wherever it is
        {"a1b2", 5, "a1b7", 0},
        {"v0099", 1, "v0100", 0},
        {"999", 1, "1000", 0},
        {"007", -2, "005", 0},
        {"x5", 0, "x5", 0},
        {"none", 1, "none", APX_ERROR}, // no digit: a copy and the failure status
        {"", 1, "", APX_ERROR},
    };
    for (const Case &c : cases) {
        size_t needed = std::strlen(c.out) + 1;
        GuardedBuffer exact(needed);
        EXPECT_EQ(strutil_incrementNumber(exact.data(), c.text, c.n, exact.size), c.status) << c.text;
        EXPECT_EQ(exact.text(), c.out) << c.text;
        EXPECT_TRUE(exact.guardIntact());

        // Skips the empty text, whose small buffer would have size 0 and no terminator for text()
        // to stop at.
        if (needed > 1) {
            GuardedBuffer small(needed - 1);
            // Both failures return APX_ERROR and differ in the text left behind: too small a
            // buffer leaves "", while a text without digits, given enough room, leaves its copy.
            EXPECT_EQ(strutil_incrementNumber(small.data(), c.text, c.n, small.size), APX_ERROR) << c.text;
            EXPECT_EQ(small.text(), "") << c.text;
            EXPECT_TRUE(small.guardIntact());
        }
    }
    // With 64 bytes there is room for either result, so a failure below can only come from the
    // number. The run of zeros has more digits than the rejected one, yet its value is just 42.
    GuardedBuffer wide(64);
    EXPECT_EQ(strutil_incrementNumber(wide.data(), "n1234567890123456789", 1, wide.size), APX_ERROR);
    EXPECT_EQ(wide.text(), "") << "a run too long to count with";
    EXPECT_EQ(strutil_incrementNumber(wide.data(), "n000000000000000000000042", 1, wide.size), 0);
    EXPECT_EQ(wide.text(), "n000000000000000000000043") << "leading zeros keep the width, not the value";
}

TEST(Radix50Test, PackingAndUnpacking) {
    struct Case {
        const char *text;
        int count;
        std::vector<uint16_t> words;
        const char *decoded;
    };
    // Each word holds three characters as base-40 digits, the first one highest: "ABC" is 1 * 1600
    // + 2 * 40 + 3 = 1683. The cases fix the codes: space 0, letters from 1 to 26, '$' 27, '.' 28,
    // '_' 29, digits from 30 to 39.
    const Case cases[] = {
        {"ABC", 3, {1683}, "ABC"},
        {"A", 1, {1600}, "A  "},
        {"AB", 2, {1680}, "AB "},
        {"ABCD", 4, {1683, 6400}, "ABCD  "},
        {" $._", 4, {0 * 1600 + 27 * 40 + 28, 29 * 1600}, " $._  "},
        {"Z09", 3, {26 * 1600 + 30 * 40 + 39}, "Z09"},
        {"abc", 3, {0}, "   "},         // lower case packs as 0
        {"A#B", 3, {1600 + 2}, "A B"},  // so does any other character
        {"AB", 5, {1680, 0}, "AB    "}, // characters past the terminator as 0
        {"", 0, {}, ""},
    };
    for (const Case &c : cases) {
        uint16_t words[8] = {};
        // The return value is the number of words, the count divided by three and rounded up: 4
        // characters take 2 words, 0 take none.
        ASSERT_EQ(rad50_encode(c.count, c.text, words), static_cast<int>(c.words.size())) << c.text;
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(words[i], c.words[i]) << c.text << " word " << i;

        // Decoding yields whole words, so the buffer must be sized by the rounded count: 4
        // characters come back as 6 and need 7 bytes.
        size_t needed = std::strlen(c.decoded) + 1;
        GuardedBuffer out(needed);
        char *end = rad50_decode(c.count, words, out.data(), out.size);
        EXPECT_EQ(out.text(), c.decoded) << c.text;
        // On success the returned pointer is the terminator's position, from where a caller can go
        // on appending.
        EXPECT_EQ(end, out.data() + needed - 1);
        EXPECT_TRUE(out.guardIntact());

        GuardedBuffer small(needed - 1);
        EXPECT_EQ(rad50_decode(c.count, words, small.data(), small.size), nullptr) << c.text;
        if (small.size > 0) {
            EXPECT_EQ(small.text(), "");
        }
        EXPECT_TRUE(small.guardIntact());
    }
}

TEST(Radix50Test, WordsBeyondTheTableDecodeAsSpaces) {
    // Valid words end at 39 * 1600 + 39 * 40 + 39 = 63999. Above that only the first code can
    // leave the table, because the other two are remainders below 40; here they are 38, '8', and
    // 15, 'O'.
    const uint16_t words[] = {65535}; // 40 * 1600 + 38 * 40 + 15: the first code has no character
    char out[4];
    ASSERT_NE(rad50_decode(3, words, out, sizeof out), nullptr);
    EXPECT_STREQ(out, " 8O");
}

} // namespace
