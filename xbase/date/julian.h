// Julian day numbers and CCYYMMDD date texts.
//
// A date text is 8 characters CCYYMMDD; 8 blanks (or an empty text) is the
// blank date, whose day number is 0. An invalid text gives -1. Years run
// from 1 to 9999 in the proleptic Gregorian calendar.
#ifndef XBASE_DATE_JULIAN_H
#define XBASE_DATE_JULIAN_H

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

constexpr int32_t kBlankJulian = 0;
constexpr int32_t kBadJulian = -1;
constexpr int32_t kMinJulian = 1721426; // 0001-01-01
constexpr int32_t kMaxJulian = 5373484; // 9999-12-31

bool isValidDate(int year, int month, int day);
int32_t julianFromYmd(int year, int month, int day);
void ymdFromJulian(int32_t julian, int *year, int *month, int *day);

// CCYYMMDD (only the first 8 characters count) to a day number: 0 blank, -1 bad.
int32_t julianFromDateText(std::string_view text);
// Day number to CCYYMMDD; 0 (and anything out of range) gives 8 blanks.
std::string dateTextFromJulian(int32_t julian);

} // namespace xbase

#endif
