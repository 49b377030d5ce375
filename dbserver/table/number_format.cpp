/* Number texts for numeric fields. An integer part wider than the room
 * gives asterisks, never a shortened number. */
#include "table/number_format.h"

#include <cstring>

#include "apxapi.h"

namespace {
// Splits a number text into sign, integer part and fraction, works out how much room the width
// leaves for the integer part, and joins the pieces right-aligned. formatNumberField takes width
// and decimals from the field and returns a heap copy that its caller frees.
constexpr size_t kMaxFractionDigits = 20;
constexpr int32_t kMaxFieldWidth = 255;
} // namespace

std::string formatNumberText(int32_t width, int32_t decimals, const char *text, int negate) {
    if (width < 0) width = 0;
    if (width > kMaxFieldWidth) width = kMaxFieldWidth;
    if (decimals < 0) decimals = 0;
    const char *p = text ? text : "";
    while (*p == ' ') ++p;
    // A minus in the text and negate do not cancel out: "-5" with negate stays negative.
    bool negative = negate != 0;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    const char *point = std::strchr(p, '.');
    std::string integerPart = point ? std::string(p, static_cast<size_t>(point - p)) : std::string(p);
    std::string fraction = point ? std::string(point + 1) : std::string();
    if (fraction.size() > kMaxFractionDigits) fraction.resize(kMaxFractionDigits);

    // Width 8, decimals 2 and "-12.345": 8 - 3 - 1 leaves room for 4, so the result is two blanks
    // and "-12.34".
    int32_t room = width;
    if (decimals > 0) room -= decimals + 1;
    if (negative) room -= 1;
    // The negative case is tested first, since the cast would turn it into a huge size.
    if (room < 0 || integerPart.size() > static_cast<size_t>(room)) return std::string(static_cast<size_t>(width), '*');

    std::string out(static_cast<size_t>(room) - integerPart.size(), ' ');
    if (negative) out += '-';
    out += integerPart;
    if (decimals > 0) {
        // One resize both cuts and pads: with two decimals, "345" becomes "34" and "5" becomes
        // "50".
        fraction.resize(static_cast<size_t>(decimals), '0');
        out += '.';
        out += fraction;
    }
    return out;
}

char *formatNumberField(XbaseField *field, const char *text, int negate) {
    if (!field || !text) return nullptr;
    std::string formatted =
        formatNumberText(xbase_fieldLength(field), xbase_fieldDecimals(field), text, negate);
    auto *copy = static_cast<char *>(dlmSystem_apxMalloc(formatted.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, formatted.c_str(), formatted.size() + 1);
    return copy;
}
