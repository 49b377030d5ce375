// Dates: Julian day numbers, CCYYMMDD texts and pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "xbase/xbase.h"

namespace {

// Checks the date functions from tables of inputs and expected results: text to day number, day
// number to text, and both directions between a picture and CCYYMMDD. A blank date is a valid
// value with day number 0, kept apart from malformed text, which is refused. The failing calls are
// also checked for what they leave in the output buffer.
struct JulianCase {
    const char *date;
    long julian;
};

TEST(Dates, JulianDayNumbersOfTexts) {
    // 20000229 is 59 days after 20000101, which matches 2451604 - 2451545. Blank and empty texts
    // give 0; wrong length, impossible days such as 19990229, and eight zeros give -1.
    const JulianCase cases[] = {
        {"20000101", 2451545}, {"19960708", 2450273}, {"19700101", 2440588}, {"00010101", 1721426},
        {"99991231", 5373484}, {"20000229", 2451604}, {"        ", 0},       {"", 0},
        {"19990229", -1},      {"20001301", -1},      {"2000010", -1},       {"abcdefgh", -1},
        {"00000000", -1},      {"20000132", -1},      {"1900022 ", -1},
    };
    for (const JulianCase &c : cases) EXPECT_EQ(xbase_julianFromDate(c.date), c.julian) << c.date;
}

TEST(Dates, TextsOfJulianDayNumbersRoundTrip) {
    char out[9];
    // Starts at 1 January 1900 and covers about 130 years. A step of 37 days is longer than any
    // month, so no two samples in a row share one.
    for (long j = 2415021; j < 2415021 + 366 * 130; j += 37) {
        ASSERT_EQ(xbase_dateFromJulian(j, out), 0);
        EXPECT_EQ(xbase_julianFromDate(out), j) << out;
    }
    ASSERT_EQ(xbase_dateFromJulian(0, out), 0);
    EXPECT_STREQ(out, "        ");
    // The largest four-digit year ends at 5373484, so this number has no CCYYMMDD form; the output
    // is blanked.
    EXPECT_LT(xbase_dateFromJulian(99999999, out), 0);
    EXPECT_STREQ(out, "        ");
}

struct PictureCase {
    const char *text;
    const char *picture;
    const char *date; // expected CCYYMMDD, blanks when refused
    int status;       // 0 or negative
};

TEST(Dates, ParsingByPicture) {
    // Two-digit years turn at 50: 49 gives 2049, 50 gives 1950. A part the picture lacks becomes
    // 01, while a part missing from the text is refused.
    const PictureCase cases[] = {
        {"12/31/95", "MM/DD/YY", "19951231", 0},
        {"12-31-95", "MM/DD/YY", "19951231", 0},
        {"01/02/03", "MM/DD/YY", "20030102", 0},
        {"01/02/49", "MM/DD/YY", "20490102", 0},
        {"01/02/50", "MM/DD/YY", "19500102", 0},
        {"  /  /  ", "MM/DD/YY", "        ", 0},
        {"", "MM/DD/YY", "        ", 0},
        {"1995", "CCYY", "19950101", 0},
        {"19951231", "CCYYMMDD", "19951231", 0},
        {"31.12.1995", "DD.MM.CCYY", "19951231", 0},
        {"02/30/95", "MM/DD/YY", "        ", XBASE_ERR_ARGUMENT},
        {"13/01/95", "MM/DD/YY", "        ", XBASE_ERR_ARGUMENT},
        {"ab/cd/ef", "MM/DD/YY", "        ", XBASE_ERR_ARGUMENT},
        {"12/31", "MM/DD/YY", "        ", XBASE_ERR_ARGUMENT},
        {"abcd", "CCYY", "        ", XBASE_ERR_ARGUMENT},
    };
    for (const PictureCase &c : cases) {
        char out[9];
        EXPECT_EQ(xbase_dateParse(c.text, c.picture, out), c.status) << c.text << " " << c.picture;
        EXPECT_STREQ(out, c.date) << c.text << " " << c.picture;
    }
}

TEST(Dates, FormattingByPicture) {
    const struct {
        const char *date, *picture, *text;
    } cases[] = {
        {"19951231", "MM/DD/YY", "12/31/95"}, {"20030102", "MM/DD/YY", "01/02/03"},
        {"19951231", "CCYY", "1995"},         {"19951231", "DD.MM.CCYY", "31.12.1995"},
        {"19951231", "CCYYMMDD", "19951231"}, {"19950704", "MMM DD, CCYY", "Jul 04, 1995"},
        {"        ", "MM/DD/YY", "  /  /  "}, {"garbage!", "MM/DD/YY", "  /  /  "},
    };
    for (const auto &c : cases) {
        char out[32];
        ASSERT_EQ(xbase_dateFormat(c.date, c.picture, out, sizeof out), 0);
        EXPECT_STREQ(out, c.text) << c.date << " " << c.picture;
    }
    // Four bytes cannot hold eight characters and the terminator; the result is empty, not cut
    // short.
    char tiny[4];
    EXPECT_LT(xbase_dateFormat("19951231", "MM/DD/YY", tiny, sizeof tiny), 0);
    EXPECT_STREQ(tiny, "");
}

} // namespace
