// Gregorian calendar dates to and from Julian day numbers.
#include "date/julian.h"

namespace xbase {

// Checks calendar dates and converts them between year, month and day, Julian day numbers and
// CCYYMMDD text. The conversions are integer arithmetic on years that begin in March, which puts
// the leap day at the year's end. julianFromYmd and ymdFromJulian do not check their input, so the
// text functions validate the date or the day's range before calling them.
bool isValidDate(int year, int month, int day) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    int last = kDays[month - 1];
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && leap) last = 29;
    return day <= last;
}

int32_t julianFromYmd(int year, int month, int day) {
    // a is 1 for January and February, which count as months 10 and 11 of the year before. For
    // 2000-01-01, y = 6799 and m = 10, and the result is 2451545.
    int a = (14 - month) / 12;
    int y = year + 4800 - a;
    int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void ymdFromJulian(int32_t julian, int *year, int *month, int *day) {
    int a = julian + 32044;
    // b counts centuries, d the years within one, e the days since 1 March: 2451545 gives b = 67,
    // d = 99, e = 306 and m = 10, which is 2000-01-01.
    int b = (4 * a + 3) / 146097;
    int c = a - 146097 * b / 4;
    int d = (4 * c + 3) / 1461;
    int e = c - 1461 * d / 4;
    int m = (5 * e + 2) / 153;
    *day = e - (153 * m + 2) / 5 + 1;
    *month = m + 3 - 12 * (m / 10);
    *year = 100 * b + d - 4800 + m / 10;
}

int32_t julianFromDateText(std::string_view text) {
    if (text.size() > 8) text = text.substr(0, 8);
    bool blank = true;
    for (char c : text)
        if (c != ' ') blank = false;
    if (blank) return kBlankJulian;
    if (text.size() != 8) return kBadJulian;
    int value[8];
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9') return kBadJulian;
        value[i] = text[i] - '0';
    }
    int year = value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3];
    int month = value[4] * 10 + value[5];
    int day = value[6] * 10 + value[7];
    // Without this, 20230231 would pass as 3 March.
    if (!isValidDate(year, month, day)) return kBadJulian;
    return julianFromYmd(year, month, day);
}

std::string dateTextFromJulian(int32_t julian) {
    // The range also keeps the year within the four digits written below.
    if (julian < kMinJulian || julian > kMaxJulian) return std::string(8, ' ');
    int year, month, day;
    ymdFromJulian(julian, &year, &month, &day);
    char out[9];
    out[0] = char('0' + year / 1000);
    out[1] = char('0' + year / 100 % 10);
    out[2] = char('0' + year / 10 % 10);
    out[3] = char('0' + year % 10);
    out[4] = char('0' + month / 10);
    out[5] = char('0' + month % 10);
    out[6] = char('0' + day / 10);
    out[7] = char('0' + day % 10);
    return std::string(out, 8);
}

} // namespace xbase
