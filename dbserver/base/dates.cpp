/* Date texts and date arithmetic. */
#include "base/dates.h"

#include <cstring>

#include "apxapi.h"
#include "base/engine_services.h"

namespace dbserver {

namespace {

// Eight blanks and the NUL fill exactly kDateTextSize bytes, so this text can be copied whole with
// that size.
constexpr char kBlankDate[] = "        ";
constexpr char kYearPicture[] = "CCYY";

// Turns an operand into a day count: a date becomes its Julian day number, with a null text
// counting as day 0, and an integer stands for itself. A null operand or another type gives false
// and leaves *day alone.
bool dayNumber(const SqlValue *value, long *day) {
    if (!value) return false;
    if (value->type == VALUE_DATE) {
        *day = value->cell.text ? xbase_julianFromDate(value->cell.text) : 0;
        return true;
    }
    if (value->type == VALUE_INTEGER) {
        *day = value->cell.number;
        return true;
    }
    return false;
}

} // namespace

int32_t valueToDateText(char *out, const SqlValue *value) {
    if (!out || !value) return STATUS_FAILURE;
    if (value->type == VALUE_DATE) {
        const char *text = value->cell.text ? value->cell.text : kBlankDate;
        // Stored dates are copied without a check, cut at 8 bytes and filled with blanks, so
        // "2024" leaves as "2024" and four blanks. The caller's buffer must hold kDateTextSize
        // bytes.
        size_t n = strnlen(text, kDateTextSize - 1);
        std::memcpy(out, text, n);
        std::memset(out + n, ' ', kDateTextSize - 1 - n);
        out[kDateTextSize - 1] = '\0';
        return STATUS_OK;
    }
    if (value->type != VALUE_CHARACTER) return STATUS_FAILURE;
    const char *text = value->cell.text ? value->cell.text : "";
    size_t length = std::strlen(text);
    if (length == 0) {
        std::memcpy(out, kBlankDate, kDateTextSize);
        return STATUS_OK;
    }
    // The length counts every character, blanks included: "01/31/24" has 8 and takes the engine's
    // picture, "01/31/2024" has 10 and takes kYearPicture.
    const char *picture = length == 8 ? engineSettings()->datePicture : kYearPicture;
    return xbase_dateParse(text, picture, out) == 0 ? STATUS_OK : STATUS_FAILURE;
}

int32_t dateToDisplayText(char *out, size_t size, const char *date) {
    if (!out || size == 0 || !date) return STATUS_FAILURE;
    return xbase_dateFormat(date, engineSettings()->datePicture, out, static_cast<int>(size)) == 0
               ? STATUS_OK
               : STATUS_FAILURE;
}

int32_t dateArithmetic(SqlValue *result, const SqlValue *left, const SqlValue *right, int32_t op,
                       int32_t resultType) {
    if (!result) return STATUS_FAILURE;
    long leftDay = 0;
    long rightDay = 0;
    // Operands and operator are checked before the result is touched, so these failures leave
    // *result as it was.
    if (!dayNumber(left, &leftDay) || !dayNumber(right, &rightDay)) return STATUS_FAILURE;
    long day;
    // A date less a date gives the days between them, so 31 January less 1 January is 30; a date
    // plus 30 gives a later day number.
    if (op == DATE_ADD)
        day = leftDay + rightDay;
    else if (op == DATE_SUBTRACT)
        day = leftDay - rightDay;
    else
        return STATUS_FAILURE;

    // Clearing sets type 0, which stays when resultType is neither integer nor date. A text
    // already held by *result is overwritten, not released.
    std::memset(result, 0, sizeof *result);
    if (resultType == VALUE_INTEGER) {
        result->type = VALUE_INTEGER;
        result->cell.number = static_cast<int32_t>(day);
    } else if (resultType == VALUE_DATE) {
        auto *text = static_cast<char *>(dlmSystem_apxMalloc(kDateTextSize));
        if (!text) return STATUS_FAILURE;
        if (xbase_dateFromJulian(day, text) != 0) {
            // Until the result takes the text over, this method owns it; on failure it is released
            // and *result stays cleared.
            dlmSystem_apxFree(text);
            return STATUS_FAILURE;
        }
        text[kDateTextSize - 1] = '\0';
        result->type = VALUE_DATE;
        result->cell.text = text;
    }
    return STATUS_OK;
}

} // namespace dbserver
