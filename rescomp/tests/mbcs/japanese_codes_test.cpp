// The JIS X 0208 and Shift-JIS pair conversions against the C library's
// iconv: every row and cell pair from 0x21 to 0x7E that iconv converts
// between EUC-JP (the pair with its high bits set) and SHIFT_JIS, both ways;
// and the EUC-JP routines copying.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>

#include "mbcs/japanese_codes.h"

using namespace rescomp;

namespace {

// Owns one conversion descriptor for its lifetime. Callers check ok() before they convert.
class Iconv {
public:
    Iconv(const char *to, const char *from) : handle_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(handle_);
    }
    // iconv_open reports failure with the value -1 cast to the handle type, not with null. The
    // destructor uses the same test so that it closes only a descriptor that was opened.
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    // The converted bytes of one character, or empty when iconv refuses it.
    std::string convert(const std::string &input) {
        // A call with null arguments puts the descriptor back into its initial state, so a refused
        // character cannot influence the next one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a pointer to non-const input and moves it along, hence the local copy.
        std::string in = input;
        char out[16];
        char *inAt = in.data();
        size_t inLeft = in.size();
        char *outAt = out;
        size_t outLeft = sizeof out;
        // Input left over also counts as refused, so a result stands for the whole character.
        if (iconv(handle_, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return {};
        return std::string(out, static_cast<size_t>(outAt - out));
    }

private:
    iconv_t handle_;
};

std::string pair(int first, int second) {
    // The braces build a string of two characters. With parentheses the first value would be taken
    // as a repeat count.
    return std::string{static_cast<char>(first), static_cast<char>(second)};
}

TEST(JapaneseCodesTest, EveryJisPairAgreesWithIconvBothWays) {
    Iconv eucToSjis("SHIFT_JIS", "EUC-JP");
    Iconv sjisToEuc("EUC-JP", "SHIFT_JIS");
    ASSERT_TRUE(eucToSjis.ok() && sjisToEuc.ok()) << "iconv has no EUC-JP or SHIFT_JIS";
    int compared = 0;
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            int first = row, second = cell;
            mbcs_jisToShiftJis(&first, &second);
            // The 94 rows share lead bytes in pairs, which needs 47 of them: 31 from 0x81 to 0x9F
            // and 16 from 0xE0 to 0xEF.
            ASSERT_TRUE(first >= 0x81 && first <= 0xEF && first != 0xA0 && !(first > 0x9F && first < 0xE0))
                << std::hex << row << ' ' << cell << " -> " << first;
            // One lead byte serves two rows of 94 cells. The 188 trail bytes are 0x40 to 0xFC
            // without 0x7F.
            ASSERT_TRUE(second >= 0x40 && second <= 0xFC && second != 0x7F) << std::hex << row << ' ' << cell;
            // The conversions work in place, so the way back uses copies; first and second are
            // still needed for the comparison with iconv.
            int backFirst = first, backSecond = second;
            mbcs_shiftJisToJis(&backFirst, &backSecond);
            // The round trip is checked for all 94 * 94 pairs, including those iconv does not
            // know.
            EXPECT_EQ(backFirst, row) << std::hex << first << ' ' << second;
            EXPECT_EQ(backSecond, cell) << std::hex << first << ' ' << second;

            // Setting the high bits turns JIS 24 22 into EUC-JP A4 A2.
            std::string euc = pair(row | 0x80, cell | 0x80);
            std::string sjis = eucToSjis.convert(euc);
            if (sjis.empty()) continue; // a pair iconv does not know
            // The counter keeps the test from passing when iconv refuses nearly everything.
            ++compared;
            EXPECT_EQ(sjis, pair(first, second)) << std::hex << "JIS " << row << ' ' << cell;
            EXPECT_EQ(sjisToEuc.convert(pair(first, second)), euc)
                << std::hex << "JIS " << row << ' ' << cell;
        }
    }
    // JIS X 0208 has 6879 characters; iconv must have known most of them.
    EXPECT_GT(compared, 6800);
}

TEST(JapaneseCodesTest, TheRowBoundariesOfTheLeadBytes) {
    struct Case {
        int row, cell, lead, trail;
    };
    // Rows 0x21 and 0x22 share lead 0x81: the odd row takes trails 0x40 to 0x9E, the even row 0x9F
    // to 0xFC. Cells 0x5F and 0x60 become 0x7E and 0x80, skipping 0x7F. From row 0x5E to 0x5F the
    // lead jumps from 0x9F to 0xE0.
    const Case cases[] = {
        {0x21, 0x21, 0x81, 0x40}, {0x21, 0x5F, 0x81, 0x7E}, {0x21, 0x60, 0x81, 0x80},
        {0x21, 0x7E, 0x81, 0x9E}, {0x22, 0x21, 0x81, 0x9F}, {0x22, 0x7E, 0x81, 0xFC},
        {0x5E, 0x7E, 0x9F, 0xFC}, {0x5F, 0x21, 0xE0, 0x40}, {0x7E, 0x7E, 0xEF, 0xFC},
    };
    for (const Case &c : cases) {
        int first = c.row, second = c.cell;
        mbcs_jisToShiftJis(&first, &second);
        EXPECT_EQ(first, c.lead) << std::hex << c.row << ' ' << c.cell;
        EXPECT_EQ(second, c.trail) << std::hex << c.row << ' ' << c.cell;
        mbcs_shiftJisToJis(&first, &second);
        EXPECT_EQ(first, c.row);
        EXPECT_EQ(second, c.cell);
    }
}

// Both routines are expected to copy the bytes unchanged, so one loop checks them through a common
// function pointer type.
TEST(JapaneseCodesTest, EucRoutinesCopyWithinTheLength) {
    using Routine = int (*)(char *, const char *, int);
    for (Routine routine : {mbcs_eucToShiftJis, mbcs_shiftJisToEuc}) {
        char out[8];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(routine(out, "\xA4\xA2x", 8), 0);
        EXPECT_STREQ(out, "\xA4\xA2x");

        std::memset(out, '#', sizeof out);
        // The length includes the terminator: 4 leaves room for three characters and the zero.
        EXPECT_EQ(routine(out, "abcdefgh", 4), 0);
        EXPECT_STREQ(out, "abc") << "cut to the length, terminated";
        EXPECT_EQ(out[4], '#');

        std::memset(out, '#', sizeof out);
        EXPECT_EQ(routine(out, "abc", 0), 0);
        EXPECT_EQ(out[0], '#') << "no room, nothing written";

        char same[] = "same";
        // Source and destination may be the same buffer; 5 is the four letters and their
        // terminator.
        EXPECT_EQ(routine(same, same, 5), 0);
        EXPECT_STREQ(same, "same");
    }
}

} // namespace
