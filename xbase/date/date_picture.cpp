// Formatting and reading dates by picture.
#include "date/date_picture.h"

#include <cctype>

#include "date/julian.h"

namespace xbase {
namespace {

// Converts CCYYMMDD dates to display text and typed text back, both by walking the picture one run
// of equal date letters at a time. Formatting goes through a day number, so a bad date is noticed
// before any part is printed, and puts out as many characters as the picture has. Reading collects
// the parts in whatever order the picture puts them and settles the year and validity after the
// last run.
const char *const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

bool isDateLetter(char c) { return c == 'C' || c == 'Y' || c == 'M' || c == 'D'; }

size_t runLength(std::string_view s, size_t i) {
    size_t j = i;
    while (j < s.size() && s[j] == s[i]) ++j;
    return j - i;
}

// Fills from the right and drops digits that do not fit: in two digits, 1995 gives "95" and 5
// gives "05".
void appendDigits(std::string &out, int value, size_t digits) {
    std::string text(digits, '0');
    for (size_t k = digits; k-- > 0;) {
        text[k] = char('0' + value % 10);
        value /= 10;
    }
    out += text;
}

} // namespace

std::string formatDate(std::string_view ccyymmdd, std::string_view picture) {
    int32_t julian = julianFromDateText(ccyymmdd);
    // Blank (0) and bad (-1) both fail here. Month then stays 0, so the month - 1 lookup below
    // must stay behind the !valid branch.
    bool valid = julian > 0;
    int year = 0, month = 0, day = 0;
    if (valid) ymdFromJulian(julian, &year, &month, &day);
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        char c = picture[i];
        if (!isDateLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t n = runLength(picture, i);
        i += n;
        if (!valid) {
            out.append(n, ' ');
            continue;
        }
        switch (c) {
        case 'C':
            // "CCYY" prints the whole year; a lone CC prints the century.
            if (i < picture.size() && picture[i] == 'Y' && runLength(picture, i) == 2) {
                // The n + 2 digits cover both runs, so the Y run is skipped as well; otherwise
                // 1995 would come out as "199595".
                appendDigits(out, year, n + 2);
                i += 2;
            } else {
                appendDigits(out, year / 100, n);
            }
            break;
        case 'Y':
            appendDigits(out, n >= 4 ? year : year % 100, n >= 4 ? n : n);
            break;
        case 'M':
            if (n <= 2) {
                appendDigits(out, month, n);
            } else {
                std::string name = kMonthNames[month - 1];
                // Cuts or pads to the run: March gives "Mar" for MMM and gets one trailing blank
                // for six M's.
                name.resize(n, ' ');
                out += name;
            }
            break;
        case 'D':
            appendDigits(out, day, n);
            break;
        }
    }
    return out;
}

bool parseDate(std::string_view text, std::string_view picture, std::string *ccyymmdd) {
    *ccyymmdd = std::string(8, ' ');
    // Blank entry has to be caught first: under MM/DD/YY, a text with only the two slashes would
    // fail the digit test below.
    bool allBlank = true;
    for (size_t i = 0; i < text.size(); ++i) {
        char p = i < picture.size() ? picture[i] : ' ';
        if (text[i] != ' ' && (isDateLetter(p) || text[i] != p)) allBlank = false;
    }
    if (allBlank) return true;

    int century = -1, yearInCentury = -1, fullYear = -1, month = 1, day = 1;
    for (size_t i = 0; i < picture.size();) {
        char c = picture[i];
        if (!isDateLetter(c)) {
            ++i;
            continue;
        }
        size_t n = runLength(picture, i);
        if (c == 'M' && n > 2) return false; // month names are not read back
        if (i + n > text.size()) return false;
        int value = 0;
        for (size_t k = i; k < i + n; ++k) {
            char t = text[k];
            if (t == ' ' && k + 1 < i + n) t = '0'; // " 5" reads as 05
            if (!std::isdigit(static_cast<unsigned char>(t))) return false;
            value = value * 10 + (t - '0');
        }
        switch (c) {
        case 'C':
            // The loop above took CC alone and let a leading blank pass; this rereads all four
            // places and wants a digit in each, so " 995" fails.
            if (n == 2 && i + n < picture.size() && picture[i + n] == 'Y' && runLength(picture, i + n) == 2) {
                // CCYY: read the four digits as one year.
                size_t end = i + 4;
                if (end > text.size()) return false;
                int y = 0;
                for (size_t k = i; k < end; ++k) {
                    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
                    y = y * 10 + (text[k] - '0');
                }
                fullYear = y;
                i = end;
                // i already stands past both runs, so the i += n below must not run.
                continue;
            }
            century = value;
            break;
        case 'Y':
            if (n >= 4)
                fullYear = value;
            else
                yearInCentury = value;
            break;
        case 'M':
            month = value;
            break;
        case 'D':
            day = value;
            break;
        }
        i += n;
    }
    // A whole year wins, then CC and YY from separate runs, such as 19 and 95 for 1995. A picture
    // with no year, or with CC alone, gives no date.
    int year;
    if (fullYear >= 0)
        year = fullYear;
    else if (century >= 0 && yearInCentury >= 0)
        year = century * 100 + yearInCentury;
    else if (yearInCentury >= 0)
        year = yearInCentury < 50 ? 2000 + yearInCentury : 1900 + yearInCentury;
    else
        return false;
    // Stops 02/30 or month 0 here, since julianFromYmd does no checking of its own.
    if (!isValidDate(year, month, day)) return false;
    *ccyymmdd = dateTextFromJulian(julianFromYmd(year, month, day));
    return true;
}

} // namespace xbase
