/* Number texts for numeric fields. An integer part wider than the room
 * gives asterisks, never a shortened number. */

#include "base/number_text.h"

#include <cstdio>
#include <cstring>

#include "apxapi.h"
#include "base/dates.h"
#include "base/debug.h"
#include "base/text.h"

namespace dbserver {

namespace {
constexpr size_t kMaxFractionDigits = 20;
constexpr int32_t kMaxFieldWidth = 255;
} // namespace

// Works on the characters and never converts to a floating value, so digits are kept exactly. For
// width 8, decimals 2 and "-12.345" the room is 8 - 3 - 1 = 4: two blanks, "-", "12", "." and "34"
// give "  -12.34", again 8 characters.
std::string formatNumberText(int32_t width, int32_t decimals, const char *text, int negate) {
    if (width < 0) width = 0;
    if (width > kMaxFieldWidth) width = kMaxFieldWidth;
    if (decimals < 0) decimals = 0;
    const char *p = text ? text : "";
    while (*p == ' ') ++p;
    // The sign and negate do not cancel out: "-5" with negate set is still written as -5.
    bool negative = negate != 0;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    const char *point = std::strchr(p, '.');
    std::string integerPart = point ? std::string(p, static_cast<size_t>(point - p)) : std::string(p);
    std::string fraction = point ? std::string(point + 1) : std::string();
    // Digits after the twentieth are dropped here, so a field with more decimals than that ends in
    // zeros.
    if (fraction.size() > kMaxFractionDigits) fraction.resize(kMaxFractionDigits);

    int32_t room = width;
    if (decimals > 0) room -= decimals + 1;
    if (negative) room -= 1;
    // Negative room must be tested first, since the cast would turn it into a huge size. With
    // width 5 and decimals 2 the room is 2, so "1234" gives "*****" while "12" just fits.
    if (room < 0 || integerPart.size() > static_cast<size_t>(room))
        return std::string(static_cast<size_t>(width), '*');

    std::string out(static_cast<size_t>(room) - integerPart.size(), ' ');
    if (negative) out += '-';
    out += integerPart;
    if (decimals > 0) {
        // One resize does both jobs: with 2 decimals "129" is cut to "12" and "5" is filled up to
        // "50".
        fraction.resize(static_cast<size_t>(decimals), '0');
        out += '.';
        out += fraction;
    }
    return out;
}

// Unlike formatNumberText, which reads a null text as empty, this returns null for it. The caller
// owns the returned block and releases it with dlmSystem_apxFree.
char *formatNumberField(XbaseField *field, const char *text, int negate) {
    if (!field || !text) return nullptr;
    std::string formatted =
        formatNumberText(xbase_fieldLength(field), xbase_fieldDecimals(field), text, negate);
    auto *copy = static_cast<char *>(dlmSystem_apxMalloc(formatted.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, formatted.c_str(), formatted.size() + 1);
    return copy;
}

/* --- Values and fields as texts. */
int32_t valueToString(char **out, const SqlValue *value) {
    if (!out || !value) return STATUS_FAILURE;
    char number[32];
    const char *text = nullptr;
    // A text value with a null pointer gives an empty copy, not a failure. Numbers are built in
    // the local buffer, so they too must be copied before returning.
    switch (value->type) {
    case VALUE_CHARACTER:
    case VALUE_DATE:
    case VALUE_DECIMAL:
        text = value->cell.text ? value->cell.text : "";
        break;
    case VALUE_INTEGER:
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(value->cell.number));
        text = number;
        break;
    case VALUE_LOGICAL:
        std::snprintf(number, sizeof number, "%d", static_cast<int>(value->cell.number));
        text = number;
        break;
    default:
        // An unsupported type leaves *out unchanged, whereas running out of memory sets it to
        // null.
        sqlDebugPrint("attempt to get string value for unsupported type\n");
        return STATUS_FAILURE;
    }
    *out = dupString(text);
    return *out ? STATUS_OK : STATUS_FAILURE;
}

char *fieldDisplayText(XbaseTable *table, const char *name) {
    // An absent table, name or field all reach fieldDisplayTextOf as a null handle, which answers
    // null.
    return fieldDisplayTextOf(table && name ? xbase_fieldByName(table, name) : nullptr);
}

namespace {

// A host-heap copy of a field whose text is its stored bytes (character,
// number, logical), NULs read as blanks as the field text reads them.
char *storedBytesCopy(XbaseField *field) {
    int length = xbase_fieldLength(field);
    if (length < 0) return nullptr;
    const char *bytes = xbase_fieldBytes(field);
    auto *copy = static_cast<char *>(dlmSystem_apxMalloc(static_cast<size_t>(length) + 1));
    if (!copy) return nullptr;
    // Stored bytes carry no terminator to rely on, so the field length bounds the copy and the NUL
    // is added afterwards.
    std::memcpy(copy, bytes, static_cast<size_t>(length));
    // A NUL inside the field would end the text early for its readers; as a blank it keeps the
    // full field width.
    for (int i = 0; i < length; ++i)
        if (copy[i] == '\0') copy[i] = ' ';
    copy[length] = '\0';
    return copy;
}

} // namespace

char *fieldDisplayTextOf(XbaseField *field) {
    if (!field) return nullptr;
    // These types are copied from the record bytes at full width, blanks included; the remaining
    // types go through the engine's field text.
    switch (xbase_fieldType(field)) {
    case 'C':
    case 'N':
    case 'F':
    case 'L':
        return storedBytesCopy(field);
    default:
        break;
    }
    const char *text = xbase_fieldText(field);
    if (!text) return nullptr;
    if (xbase_fieldType(field) == 'D') {
        char date[kDateTextSize];
        // The date is cut to 8 characters and terminated in a local buffer, because
        // dateToDisplayText expects a plain CCYYMMDD text.
        size_t n = strnlen(text, kDateTextSize - 1);
        std::memcpy(date, text, n);
        date[n] = '\0';
        char display[64];
        // A date the engine cannot format gives null, not the stored characters.
        if (dateToDisplayText(display, sizeof display, date) != STATUS_OK) return nullptr;
        return dupString(display);
    }
    return dupString(text);
}

} // namespace dbserver
