// The 12-byte decimal form of .mdx numeric keys (see mdx_number.h).
#include "mdx_number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace xbase::index {
namespace {

// Converts doubles to 12-byte decimal keys and back, and orders such keys without converting them.
// Encoding goes through scientific notation text, built by hand for whole numbers and by snprintf
// for the rest, and then packs the digits two to a byte. Decoding rebuilds a decimal string for
// strtod. Zero is recognised by its digits alone, so decoding and comparing both ignore the
// exponent and sign of a key without digits.
constexpr uint8_t kExponentBias = 0x34;
constexpr uint8_t kNegative = 0x80;
constexpr uint8_t kDigitFlags = 0x29;
constexpr int kDigitCapacity = 20;
constexpr int kWrittenDigits = 15;

// Starts at byte 2 to leave out the exponent and the flags, which are nonzero even in an encoded
// zero.
bool allDigitsZero(std::span<const uint8_t> key) {
    for (size_t i = 2; i < kMdxNumberBytes; ++i)
        if (key[i] != 0) return false;
    return true;
}

int digitAt(std::span<const uint8_t> key, int i) {
    uint8_t b = key[2 + static_cast<size_t>(i / 2)];
    return (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
}

// -1 negative, 0 zero, 1 positive.
int signOf(std::span<const uint8_t> key) {
    if (allDigitsZero(key)) return 0;
    return (key[1] & kNegative) ? -1 : 1;
}

// A whole number of up to 15 digits as "%.14e" prints it (exact: such a
// number needs no rounding), without the cost of the formatted print.
bool wholeNumberDigits(double magnitude, char *text) {
    // Below 1e15 a whole double converts to an integer exactly and has at most 15 digits, so
    // nothing is rounded and digits[] has room.
    if (!(magnitude >= 1 && magnitude < 1e15) || magnitude != std::floor(magnitude)) return false;
    uint64_t n = uint64_t(magnitude);
    char digits[16];
    int count = 0;
    while (n != 0) {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    }
    char *p = text;
    *p++ = digits[count - 1];
    *p++ = '.';
    // The digits were collected lowest first, so they are read backwards and padded with zeros:
    // 120 becomes 1.20000000000000e+02.
    for (int i = 1; i < kWrittenDigits; ++i) *p++ = i < count ? digits[count - 1 - i] : '0';
    const int exponent = count - 1; // 0..14
    *p++ = 'e';
    *p++ = '+';
    *p++ = char('0' + exponent / 10);
    *p++ = char('0' + exponent % 10);
    *p = '\0';
    return true;
}

} // namespace

std::array<uint8_t, kMdxNumberBytes> mdxEncodeNumber(double value) {
    std::array<uint8_t, kMdxNumberBytes> key{};
    key[0] = kExponentBias;
    key[1] = kDigitFlags;
    // NaN and both zeros share this one key, so they compare as equal.
    if (std::isnan(value) || value == 0.0) return key;
    const bool negative = value < 0;
    double magnitude = std::fabs(value);
    // "d.dddddddddddddde+XX": 15 significant digits and the exponent.
    char text[40];
    if (std::isinf(magnitude)) magnitude = 9.99999999999999e200;
    if (!wholeNumberDigits(magnitude, text))
        std::snprintf(text, sizeof text, "%.*e", kWrittenDigits - 1, magnitude);
    const char *e = std::strchr(text, 'e');
    if (e == nullptr) return key;
    // The text has one digit before the point but the key has none, hence the extra 1: 12.5 prints
    // as 1.25e+01, gets exponent 2 and is stored as 0x36, 0x29, 0x12, 0x50.
    int exponent = std::atoi(e + 1) + 1;
    if (exponent < -static_cast<int>(kExponentBias)) return key; // too small: zero
    // 203 is the largest exponent that still fits the byte once the bias is added.
    if (exponent > 0xFF - kExponentBias) exponent = 0xFF - kExponentBias;
    key[0] = static_cast<uint8_t>(kExponentBias + exponent);
    key[1] = static_cast<uint8_t>(kDigitFlags | (negative ? kNegative : 0));
    int digit = 0;
    for (const char *p = text; p < e && digit < kDigitCapacity; ++p) {
        // Skips the decimal point.
        if (*p < '0' || *p > '9') continue;
        int d = *p - '0';
        key[2 + static_cast<size_t>(digit / 2)] |= static_cast<uint8_t>(digit % 2 == 0 ? d << 4 : d);
        ++digit;
    }
    return key;
}

double mdxDecodeNumber(std::span<const uint8_t> key) {
    if (key.size() != kMdxNumberBytes || allDigitsZero(key)) return 0.0;
    std::string text = (key[1] & kNegative) ? "-0." : "0.";
    for (int i = 0; i < kDigitCapacity; ++i) {
        int d = digitAt(key, i);
        // A nibble above 9 is read as 9, so strtod gets only decimal digits.
        text += static_cast<char>('0' + (d > 9 ? 9 : d));
    }
    text += "e" + std::to_string(static_cast<int>(key[0]) - kExponentBias);
    return std::strtod(text.c_str(), nullptr);
}

int mdxCompareNumbers(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    const int sa = signOf(a), sb = signOf(b);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    int order = 0;
    if (a[0] != b[0]) {
        order = a[0] < b[0] ? -1 : 1;
    } else {
        for (int i = 0; i < kDigitCapacity && order == 0; ++i) {
            int da = digitAt(a, i), db = digitAt(b, i);
            if (da != db) order = da < db ? -1 : 1;
        }
    }
    // Among negatives the larger magnitude is the smaller value: -5 has exponent byte 0x35 and -20
    // has 0x36, so the order -1 is turned into 1.
    return sa < 0 ? -order : order;
}

} // namespace xbase::index
