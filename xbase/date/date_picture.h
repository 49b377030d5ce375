// Date pictures: formatting CCYYMMDD dates for display and reading typed
// dates back.
//
// A picture is a text in which runs of C, Y, M and D stand for date parts
// and every other character is copied: CC century, YY year in the century,
// YYYY (or CCYY) the whole year, MM month, MMM or longer the month's name
// cut to the run, DD day. Examples: "MM/DD/YY", "CCYY", "DD.MM.CCYY".
//
// Two-digit years (a picture with YY and no CC): 00..49 are 2000..2049 and
// 50..99 are 1950..1999, so "12/31/95" reads as 19951231.
#ifndef XBASE_DATE_DATE_PICTURE_H
#define XBASE_DATE_DATE_PICTURE_H

#include <string>
#include <string_view>

namespace xbase {

constexpr const char *kDefaultDatePicture = "MM/DD/YY";

// Formats a CCYYMMDD text; a blank or invalid date gives the picture with
// its date letters turned into blanks.
std::string formatDate(std::string_view ccyymmdd, std::string_view picture);

// Reads `text` by `picture`. Parts the picture lacks default to month 1,
// day 1. A text of blanks (and separators) is the blank date. Returns false
// for a text that does not match or gives no valid date.
bool parseDate(std::string_view text, std::string_view picture, std::string *ccyymmdd);

} // namespace xbase

#endif
