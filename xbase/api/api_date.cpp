// Date calls: Julian day numbers, formatting and reading by picture.
#include <cstring>

#include "date/date_picture.h"
#include "date/julian.h"
#include "xbase/xbase.h"

// The length is capped at 8, so the date may come straight from a record buffer without a
// terminator.
extern "C" long xbase_julianFromDate(const char *date) {
    if (!date) return 0;
    return xbase::julianFromDateText(std::string_view(date, strnlen(date, 8)));
}

// out must hold 9 bytes. It is filled before the range check, so it has a text even when an error
// is returned; day 0 is accepted although it lies outside the range.
extern "C" int xbase_dateFromJulian(long julian, char *out) {
    if (!out) return XBASE_ERR_ARGUMENT;
    std::string text = xbase::dateTextFromJulian(int32_t(julian));
    std::memcpy(out, text.data(), 8);
    out[8] = '\0';
    if (julian != 0 && (julian < xbase::kMinJulian || julian > xbase::kMaxJulian)) return XBASE_ERR_ARGUMENT;
    return 0;
}

extern "C" int xbase_dateFormat(const char *date, const char *picture, char *out, int outSize) {
    if (!out || outSize < 1) return XBASE_ERR_ARGUMENT;
    out[0] = '\0';
    if (!date) return XBASE_ERR_ARGUMENT;
    std::string pic = picture ? std::string(picture, strnlen(picture, 64)) : xbase::kDefaultDatePicture;
    std::string text = xbase::formatDate(std::string_view(date, strnlen(date, 8)), pic);
    // A text that does not fit is refused, not cut, and out keeps the "" set above.
    if (text.size() + 1 > size_t(outSize)) return XBASE_ERR_ARGUMENT;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

extern "C" int xbase_dateParse(const char *text, const char *picture, char *out) {
    if (!out) return XBASE_ERR_ARGUMENT;
    // Eight blanks and the terminator, so a null text leaves a blank date behind.
    std::memcpy(out, "        ", 9);
    if (!text) return XBASE_ERR_ARGUMENT;
    std::string pic = picture ? std::string(picture, strnlen(picture, 64)) : xbase::kDefaultDatePicture;
    std::string result;
    bool ok = xbase::parseDate(std::string_view(text, strnlen(text, 64)), pic, &result);
    // Copied whether or not the parse succeeded; the return value alone tells the two apart.
    std::memcpy(out, result.data(), 8);
    out[8] = '\0';
    return ok ? 0 : XBASE_ERR_ARGUMENT;
}
