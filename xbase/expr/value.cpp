// Text forms of values and decoding of field contents into values.
#include "expr/value.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "date/julian.h"
#include "util/byte_order.h"

namespace xbase::expr {

namespace {

// The digits of `units` (a whole number of 10^-decimals) with the point put
// in, as "%.*f" prints units / 10^decimals: exact while units is below 2^52,
// where that quotient is the double nearest the decimal and prints back to
// the same digits. -1 beyond it (the caller prints it the long way).
int formatScaled(double units, bool negative, int decimals, char *out) {
    if (!(units < 4503599627370496.0)) return -1;
    uint64_t n = uint64_t(units);
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count <= decimals) digits[count++] = '0'; // a zero before the point
    int length = 0;
    if (negative) out[length++] = '-';
    // Digits were gathered lowest first, so they are written backwards. 5 with 2 decimals was
    // filled up to 5, 0, 0 and comes out as 0.05.
    for (int i = count - 1; i >= 0; --i) {
        out[length++] = digits[i];
        if (i == decimals && decimals > 0) out[length++] = '.';
    }
    out[length] = '\0';
    return length;
}

} // namespace

// The result has exactly width characters (at least 1): padded on the left, or all asterisks when
// the number is too wide, too large or not finite. Decimals are not dropped to make it fit.
std::string formatNumber(double value, int width, int decimals) {
    if (width < 1) width = 1;
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    if (!std::isfinite(value)) return std::string(size_t(width), '*');
    double scale = std::pow(10.0, decimals);
    double scaled = std::fabs(value) * scale;
    if (scaled > 1e18) return std::string(size_t(width), '*');
    // The 1e-9 lifts products that land just under a half: 1.005 * 100 is 100.49999999999999 in
    // binary and would otherwise give 1.00 instead of 1.01.
    double rounded = std::floor(scaled + 0.5 + 1e-9) / scale;
    // A value that rounds to zero loses its sign, so -0.004 with 2 decimals prints 0.00.
    if (value < 0 && rounded != 0) rounded = -rounded;
    char buffer[64];
    int n = formatScaled(std::floor(scaled + 0.5 + 1e-9), value < 0 && rounded != 0, decimals, buffer);
    if (n < 0) n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    if (n < 0 || n > width) return std::string(size_t(width), '*');
    std::string out(size_t(width - n), ' ');
    out.append(buffer, size_t(n));
    return out;
}

// Digits form one whole number and the point only counts places: 12.50 becomes 1250 with 2
// fraction digits, then 1250 / 100 = 12.5. Point and comma both serve as the decimal mark, so
// 1,234 reads as 1.234 and 1,234.5 is not a number.
double parseNumber(std::string_view text, bool *ok) {
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    size_t i = 0, end = text.size();
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\0')) --end;
    if (ok) *ok = true;
    if (i == end) return 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
        while (i < end && text[i] == ' ') ++i;
    }
    // Digits gather exactly, in an integer while it has room (the common
    // case, and cheap), then in a double (exact up to 15 digits); then one
    // scaling.
    uint32_t small = 0;
    double big = 0;
    bool inBig = false;
    int digits = 0, fractionDigits = 0, extraWholeDigits = 0;
    bool any = false;
    auto addDigit = [&](int digit) {
        // Below this bound small * 10 + 9 is at most 999999999 and fits 32 bits. The tenth
        // significant digit moves the value into the double.
        if (!inBig && small < 100000000u) {
            small = small * 10 + uint32_t(digit);
            // Leading zeros do not use up the 18 digits.
            if (small != 0) ++digits;
            return;
        }
        if (!inBig) {
            big = double(small);
            inBig = true;
        }
        big = big * 10 + digit;
        ++digits;
    };
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
        if (digits < 18) {
            addDigit(text[i] - '0');
        } else {
            // Whole digits past the eighteenth are dropped but keep their factor of ten; surplus
            // fraction digits are just skipped.
            ++extraWholeDigits;
        }
    }
    if (i < end && (text[i] == '.' || text[i] == ',')) {
        for (++i; i < end && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
            if (digits < 18) {
                addDigit(text[i] - '0');
                ++fractionDigits;
            }
        }
    }
    double value = inBig ? big : double(small);
    int exponent = extraWholeDigits - fractionDigits;
    if (any && i < end && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < end && (text[j] == '-' || text[j] == '+')) expNegative = text[j++] == '-';
        int e = 0;
        bool expDigits = false;
        // Stopping once e reaches 400 keeps it from overflowing; digits left over then make the
        // text not a number.
        while (j < end && text[j] >= '0' && text[j] <= '9' && e < 400) {
            e = e * 10 + (text[j] - '0');
            ++j;
            expDigits = true;
        }
        if (expDigits) {
            exponent += expNegative ? -e : e;
            i = j;
        }
    }
    // Refuses a text without digits, such as a lone sign, and one with anything left over, such as
    // 12A or 12E.
    if (!any || i != end) {
        if (ok) *ok = false;
        return 0;
    }
    // Powers of ten up to 1e18 are exact doubles, so dividing by one rounds just once; a factor
    // like 0.01 would bring in its own error.
    if (exponent < 0)
        value = -exponent <= 18 ? value / kPowers[-exponent] : value * std::pow(10.0, exponent);
    else if (exponent > 0)
        value = exponent <= 18 ? value * kPowers[exponent] : value * std::pow(10.0, exponent);
    // Catches overflow, and 0 times infinity, which is NaN.
    if (!std::isfinite(value)) value = 0;
    return negative ? -value : value;
}

// The shape picks the branch, not value.type, so the two must agree.
std::string textForm(const Value &value, const Shape &shape) {
    switch (shape.type) {
    case ValueType::character: {
        std::string out = value.text;
        out.resize(size_t(shape.width), ' ');
        for (char &c : out)
            if (c == '\0') c = ' ';
        return out;
    }
    case ValueType::numeric:
        return formatNumber(value.number, shape.width, shape.decimals);
    case ValueType::date:
        return dateTextFromJulian(value.julian);
    case ValueType::logical:
        return value.logical ? "T" : "F";
    }
    return std::string();
}

// Has to agree with fieldValue on the type of each letter: T, for example, is a 14-character text
// in both. On false the shape is left untouched.
bool fieldShape(const FieldDef &field, Shape *shape) {
    switch (field.type) {
    case 'C':
    case 'V':
    case 'Q':
    case '0':
    case 'T':
        *shape = {ValueType::character, int(field.type == 'T' ? 14 : field.length), 0};
        return true;
    case 'N':
    case 'F':
        *shape = {ValueType::numeric, int(field.length), field.decimals};
        return true;
    // The longest 32-bit integer, -2147483648, takes 11 places.
    case 'I':
        *shape = {ValueType::numeric, 11, 0};
        return true;
    case 'Y':
        *shape = {ValueType::numeric, 20, 4};
        return true;
    case 'B':
        if (field.length != 8) return false; // dBASE binary memo
        *shape = {ValueType::numeric, 20, field.decimals};
        return true;
    case 'D':
        *shape = {ValueType::date, 8, 0};
        return true;
    case 'L':
        *shape = {ValueType::logical, 1, 0};
        return true;
    default:
        return false; // memo, general, picture: not in expressions
    }
}

// Sets the type and the one member that goes with it; the others keep what the Value held before.
// The record must reach to the end of the field.
void fieldValue(const FieldDef &field, const uint8_t *record, Value *value) {
    const char *p = reinterpret_cast<const char *>(record + field.offset);
    switch (field.type) {
    case 'N':
    case 'F':
        value->type = ValueType::numeric;
        value->number = parseNumber(std::string_view(p, field.length));
        return;
    case 'I':
        value->type = ValueType::numeric;
        value->number = field.length == 4 ? double(int32_t(getLe32(record + field.offset))) : 0;
        return;
    case 'Y':
        value->type = ValueType::numeric;
        // Stored in ten-thousandths: 12345 is 1.2345, which matches the 4 decimals in fieldShape.
        value->number = field.length == 8 ? double(int64_t(getLe64(record + field.offset))) / 10000.0 : 0;
        return;
    case 'B': {
        value->type = ValueType::numeric;
        uint64_t bits = getLe64(record + field.offset);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        value->number = std::isfinite(d) ? d : 0;
        return;
    }
    case 'D': {
        value->type = ValueType::date;
        int32_t j = julianFromDateText(std::string_view(p, field.length < 8 ? field.length : 8));
        value->julian = j < 0 ? 0 : j;
        return;
    }
    case 'L':
        value->type = ValueType::logical;
        value->logical = *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
        return;
    case 'T': {
        // Day number and milliseconds, shown as CCYYMMDDhhmmss.
        value->type = ValueType::character;
        uint32_t day = field.length == 8 ? getLe32(record + field.offset) : 0;
        uint32_t ms = field.length == 8 ? getLe32(record + field.offset + 4) : 0;
        if (day == 0 && ms == 0) {
            value->text.assign(14, ' ');
            return;
        }
        // Fractions of a second are dropped: 45296789 ms is 45296 s, written 123456 for 12:34:56.
        // Two digits per part keep the text at 14 characters.
        uint32_t seconds = ms / 1000;
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02u%02u%02u", (seconds / 3600) % 100, seconds / 60 % 60,
                      seconds % 60);
        value->text = dateTextFromJulian(int32_t(day)) + clock;
        return;
    }
    default:
        value->type = ValueType::character;
        // NUL bytes are copied too; textForm turns them into blanks.
        value->text.assign(p, field.length);
        return;
    }
}

} // namespace xbase::expr
