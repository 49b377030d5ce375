/* Dates between the server's values and fields: CCYYMMDD texts inside the
 * server, the engine's date picture for display and input, and date
 * arithmetic over Julian day numbers. */
#ifndef DBSERVER_BASE_DATES_H
#define DBSERVER_BASE_DATES_H

#include "base/value.h"
#include <cstddef>
#include <cstdint>

namespace dbserver {

constexpr size_t kDateTextSize = 9; // CCYYMMDD and its NUL

// A text value: empty gives 8 blanks, 8 characters are read by the engine's
// date picture, any other length by the picture "CCYY"; a date value is
// copied. 0, or 0x8000 for other types and texts that are no date.
int32_t valueToDateText(char *out, const SqlValue *value);

// Formats a CCYYMMDD date by the engine's date picture into out (size bytes).
int32_t dateToDisplayText(char *out, size_t size, const char *date);

// The operators of date arithmetic, numbered as the SQL tokens of + and -.
enum DateOperator : int32_t { DATE_ADD = 325, DATE_SUBTRACT = 326 };

// left + right or left - right (DATE_ADD or DATE_SUBTRACT), each operand a date
// (as its Julian day number) or an integer. resultType 4 gives an integer
// value, 2 a date value (host-heap CCYYMMDD text), any other leaves the
// result type 0. 0, or 0x8000 for other operand types or operators.
int32_t dateArithmetic(SqlValue *result, const SqlValue *left, const SqlValue *right, int32_t op,
                       int32_t resultType);

} // namespace dbserver

#endif
