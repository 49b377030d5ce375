// Field contents to and from text and numbers.
#include "table/field_codec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "date/julian.h"
#include "expr/value.h"
#include "util/byte_order.h"
#include "xbase/xbase.h"

namespace xbase {
namespace {

// Converts fields between the raw bytes of a record buffer and text or numbers, switching on the
// type letter and checking the length of binary types. The functions work in place at the field's
// offset, so the caller's buffer must hold the whole record. Text for I, Y and B fields is parsed
// and handed to assignFieldDouble, while a number for a C field is formatted and handed back to
// assignFieldText. NULL bits are kept apart: assigning or blanking a field does not touch its bit.
bool isBinaryNumber(const FieldDef &f) {
    return (f.type == 'I' && f.length == 4) || (f.type == 'Y' && f.length == 8) ||
           (f.type == 'B' && f.length == 8);
}

std::string hexText(const uint8_t *p, size_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

std::string trimmed(std::string_view text) {
    size_t a = text.find_first_not_of(' ');
    // Text of blanks only must end here: substr would throw on npos.
    if (a == std::string_view::npos) return std::string();
    size_t b = text.find_last_not_of(' ');
    return std::string(text.substr(a, b - a + 1));
}

void putDouble(uint8_t *p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putLe64(p, bits);
}

// Gathers the digits of the text, whatever separates them, and reads them as CCYYMMDDhhmmss. The
// field becomes a 4-byte day number followed by 4 bytes of milliseconds since midnight. The caller
// has checked that the field is 8 bytes long.
int assignDatetime(const FieldDef &f, uint8_t *p, std::string_view text) {
    std::string t = trimmed(text);
    // Blank text stores eight zero bytes, which fieldText gives back as an empty string.
    if (t.empty()) {
        std::memset(p, 0, f.length);
        return 0;
    }
    std::string digits;
    for (char c : t)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() < 8) return XBASE_ERR_FIELD;
    int32_t day = julianFromDateText(digits.substr(0, 8));
    if (day <= 0) return XBASE_ERR_FIELD;
    int hh = 0, mm = 0, ss = 0;
    // A time part counts only when both its digits are there; parts left out stay 0, so
    // "2024-01-31 13:05" means 13:05:00.
    if (digits.size() >= 10) hh = std::stoi(digits.substr(8, 2));
    if (digits.size() >= 12) mm = std::stoi(digits.substr(10, 2));
    if (digits.size() >= 14) ss = std::stoi(digits.substr(12, 2));
    if (hh > 23 || mm > 59 || ss > 59) return XBASE_ERR_FIELD;
    // Nothing is written before this point, so a rejected text leaves the field as it was.
    putLe32(p, uint32_t(day));
    // 13:05:09 is 47109 seconds and is stored as 47109000.
    putLe32(p + 4, uint32_t(((hh * 60 + mm) * 60 + ss) * 1000));
    return 0;
}

} // namespace

// Type B depends on the table: a memo pointer in older tables, an 8-byte double in Visual FoxPro
// ones.
bool isMemoField(const FieldDef &f, bool vfp) {
    return f.type == 'M' || f.type == 'G' || f.type == 'P' || f.type == 'W' || (f.type == 'B' && !vfp);
}

// A 4-byte pointer is a little-endian number; other lengths hold decimal digits. Blanks and zero
// bytes are skipped, so a right-aligned "        12" gives 12, and a foreign character makes the
// result 0, meaning no memo.
uint32_t memoBlock(const FieldDef &f, const uint8_t *record) {
    const uint8_t *p = record + f.offset;
    if (f.length == 4) return getLe32(p);
    uint32_t block = 0;
    for (uint32_t i = 0; i < f.length; ++i) {
        if (p[i] >= '0' && p[i] <= '9') {
            // Keeps the next step inside 32 bits: 429496728 followed by a 9 gives 4294967289,
            // still below the limit of 4294967295.
            if (block > 429496728u) return 0;
            block = block * 10 + uint32_t(p[i] - '0');
        } else if (p[i] != ' ' && p[i] != 0) {
            return 0;
        }
    }
    return block;
}

void setMemoBlock(const FieldDef &f, uint8_t *record, uint32_t block) {
    uint8_t *p = record + f.offset;
    if (f.length == 4) {
        putLe32(p, block);
        return;
    }
    // The digits go at the right end over blanks: block 12 in a 10-byte field is eight blanks and
    // "12". Block 0 stays all blank, which memoBlock reads as 0.
    std::memset(p, ' ', f.length);
    if (block == 0) return;
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%u", block);
    if (n > 0 && uint32_t(n) <= f.length) std::memcpy(p + f.length - uint32_t(n), digits, size_t(n));
}

std::string fieldText(const FieldDef &f, const uint8_t *record) {
    const uint8_t *p = record + f.offset;
    char buffer[64];
    switch (f.type) {
    case 'I':
        // A length that does not suit the type leaves the switch, and the bytes are then returned
        // as plain text.
        if (f.length != 4) break;
        std::snprintf(buffer, sizeof buffer, "%ld", long(int32_t(getLe32(p))));
        return buffer;
    case 'Y':
        if (f.length != 8) break;
        // Y counts ten-thousandths: a stored 123400 becomes 12.34 and is written "12.3400".
        return trimmed(expr::formatNumber(double(int64_t(getLe64(p))) / 10000.0, 24, 4));
    case 'B':
        if (f.length != 8) break;
        return trimmed(expr::formatNumber(fieldDouble(f, record), 30, f.decimals));
    case 'T': {
        if (f.length != 8) break;
        uint32_t day = getLe32(p), ms = getLe32(p + 4);
        if (day == 0 && ms == 0) return std::string();
        uint32_t s = ms / 1000;
        std::snprintf(buffer, sizeof buffer, " %02u:%02u:%02u", (s / 3600) % 100, s / 60 % 60, s % 60);
        return dateTextFromJulian(int32_t(day)) + buffer;
    }
    case '0':
        return hexText(p, f.length);
    case 'M':
    case 'G':
    case 'P':
    case 'W':
        if (f.length == 4) {
            uint32_t block = getLe32(p);
            if (block == 0) return std::string();
            std::snprintf(buffer, sizeof buffer, "%u", block);
            return buffer;
        }
        break;
    default:
        break;
    }
    // The raw text keeps the field's full length; zero bytes become blanks so that C string users
    // do not see it cut short.
    std::string text(reinterpret_cast<const char *>(p), f.length);
    for (char &c : text)
        if (c == '\0') c = ' ';
    return text;
}

// Gives the same text as fieldText, but for the plain text types it fills the caller's string
// directly, so its capacity can be reused from record to record.
void fieldTextInto(const FieldDef &f, const uint8_t *record, std::string *out) {
    switch (f.type) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'V':
    case 'Q': {
        out->assign(reinterpret_cast<const char *>(record + f.offset), f.length);
        if (std::memchr(out->data(), 0, out->size()))
            for (char &c : *out)
                if (c == '\0') c = ' ';
        return;
    }
    default:
        *out = fieldText(f, record);
    }
}

double fieldDouble(const FieldDef &f, const uint8_t *record) {
    const uint8_t *p = record + f.offset;
    switch (f.type) {
    case 'I':
        return f.length == 4 ? double(int32_t(getLe32(p))) : 0;
    case 'Y':
        return f.length == 8 ? double(int64_t(getLe64(p))) / 10000.0 : 0;
    case 'B': {
        if (f.length != 8) return 0;
        uint64_t bits = getLe64(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Infinity and NaN read as 0, so fieldLong never has to convert them from a B field.
        return std::isfinite(d) ? d : 0;
    }
    default:
        return expr::parseNumber(std::string_view(reinterpret_cast<const char *>(p), f.length));
    }
}

// Clamps to the 32-bit range even where long is wider, and does so before the cast, which is
// undefined for a double out of range. Fractions are cut toward zero: -2.7 gives -2.
long fieldLong(const FieldDef &f, const uint8_t *record) {
    double d = fieldDouble(f, record);
    if (d >= 2147483647.0) return 2147483647L;
    if (d <= -2147483648.0) return -2147483647L - 1;
    return long(d);
}

void blankField(const FieldDef &f, uint8_t *record) {
    bool binary = isBinaryNumber(f) || f.type == 'T' || f.type == '0' ||
                  (f.length == 4 && (f.type == 'M' || f.type == 'G' || f.type == 'P' || f.type == 'W'));
    std::memset(record + f.offset, binary ? 0 : ' ', f.length);
}

int assignFieldText(const FieldDef &f, uint8_t *record, std::string_view text) {
    uint8_t *p = record + f.offset;
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    switch (f.type) {
    case 'C':
    case 'V':
    case 'Q': {
        size_t n = text.size() < f.length ? text.size() : f.length;
        std::memcpy(p, text.data(), n);
        std::memset(p + n, ' ', f.length - n);
        return 0;
    }
    case 'N':
    case 'F': {
        std::string t = trimmed(text);
        // The length is checked after trimming, so outer blanks do not count. The check also keeps
        // the unsigned subtraction below from wrapping. Asterisks still return 0, so the return
        // code does not reveal the overflow.
        if (t.size() > f.length) {
            std::memset(p, '*', f.length);
            return 0;
        }
        std::memset(p, ' ', f.length - t.size());
        std::memcpy(p + f.length - t.size(), t.data(), t.size());
        return 0;
    }
    case 'D': {
        size_t n = text.size() < 8 ? text.size() : 8;
        std::memset(p, ' ', f.length);
        std::memcpy(p, text.data(), n);
        return 0;
    }
    case 'L':
        *p = text.empty() ? ' ' : static_cast<uint8_t>(text[0]);
        return 0;
    case 'I':
    case 'Y':
    case 'B': {
        if (!isBinaryNumber(f)) return XBASE_ERR_FIELD;
        bool ok = false;
        double v = expr::parseNumber(text, &ok);
        if (!ok) return XBASE_ERR_FIELD;
        return assignFieldDouble(f, record, v);
    }
    case 'T':
        if (f.length != 8) return XBASE_ERR_FIELD;
        return assignDatetime(f, p, text);
    default:
        return XBASE_ERR_FIELD;
    }
}

int assignFieldDouble(const FieldDef &f, uint8_t *record, double value) {
    uint8_t *p = record + f.offset;
    // Comes before the switch because llround has no usable result for infinity or NaN.
    if (!std::isfinite(value)) return XBASE_ERR_FIELD;
    switch (f.type) {
    case 'N':
    case 'F': {
        std::string text = expr::formatNumber(value, int(f.length), f.decimals);
        // Copies the full field length, so formatNumber must return at least that many characters.
        std::memcpy(p, text.data(), f.length);
        return 0;
    }
    case 'I':
        if (f.length != 4 || value > 2147483647.0 || value < -2147483648.0) return XBASE_ERR_FIELD;
        putLe32(p, uint32_t(int32_t(std::llround(value))));
        return 0;
    case 'Y': {
        // The limit keeps the scaled value in 64 bits: 9.2e14 times 10000 is 9.2e18, and the
        // largest int64 is about 9.22e18.
        if (f.length != 8 || std::fabs(value) > 9.2e14) return XBASE_ERR_FIELD;
        putLe64(p, uint64_t(int64_t(std::llround(value * 10000.0))));
        return 0;
    }
    case 'B':
        if (f.length != 8) return XBASE_ERR_FIELD;
        putDouble(p, value);
        return 0;
    case 'C': {
        std::string text = expr::formatNumber(value, 20, 0);
        return assignFieldText(f, record, trimmed(text));
    }
    default:
        return XBASE_ERR_FIELD;
    }
}

int assignFieldLong(const FieldDef &f, uint8_t *record, long value) {
    // These types take the digits as text: 12 in a C field of length 4 becomes "12  ", and an L
    // field keeps just the first character.
    if (f.type == 'C' || f.type == 'L' || f.type == 'D') {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%ld", value);
        return assignFieldText(f, record, digits);
    }
    return assignFieldDouble(f, record, double(value));
}

bool fieldIsNull(const DbfFile &table, const FieldDef &f, const uint8_t *record) {
    const FieldDef *flags = table.nullFlagsField();
    // A table without a flags field, a field without a bit, or a bit beyond the flags field counts
    // as not null; setFieldNull ignores the same cases.
    if (!flags || f.nullBit < 0 || uint32_t(f.nullBit) >= flags->length * 8) return false;
    // Bits are numbered from the low end of each byte: bit 10 is bit 2 of the second flag byte.
    return (record[flags->offset + uint32_t(f.nullBit) / 8] >> (f.nullBit % 8)) & 1;
}

void setFieldNull(const DbfFile &table, const FieldDef &f, uint8_t *record, bool isNull) {
    const FieldDef *flags = table.nullFlagsField();
    if (!flags || f.nullBit < 0 || uint32_t(f.nullBit) >= flags->length * 8) return;
    uint8_t &byte = record[flags->offset + uint32_t(f.nullBit) / 8];
    uint8_t mask = uint8_t(1u << (f.nullBit % 8));
    byte = isNull ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
}

} // namespace xbase
