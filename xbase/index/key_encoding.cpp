// Key encodings of the two index formats (see key_encoding.h).
#include "key_encoding.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "cdx_layout.h"
#include "mdx_layout.h"
#include "mdx_number.h"

namespace xbase::index {
namespace {

// Turns numbers, dates and text into the key bytes an index stores, turns stored bytes back, and
// orders two encoded keys. The public functions pick a helper by format: cdx doubles are
// rearranged so that a plain byte comparison sorts them, while mdx numbers and dates are compared
// by value. Nothing here keeps state between calls.
constexpr int kBinaryKeyBytes = 8;

std::vector<uint8_t> cdxEncodeDouble(double value) {
    // Negative zero has its own bit pattern and would otherwise sort below 0.0 as a different key.
    if (value == 0.0 || std::isnan(value)) value = 0.0; // one zero, NaN as zero
    uint64_t bits = std::bit_cast<uint64_t>(value);
    // For example 1.0 is 3FF0000000000000 and becomes BFF0000000000000, while -1.0 is
    // BFF0000000000000 and becomes 400FFFFFFFFFFFFF, which sorts lower.
    bits = (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
    std::vector<uint8_t> key(kBinaryKeyBytes);
    for (int i = 0; i < kBinaryKeyBytes; ++i)
        key[static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    return key;
}

double cdxDecodeDouble(std::span<const uint8_t> key) {
    if (key.size() != kBinaryKeyBytes) return 0.0;
    uint64_t bits = 0;
    for (uint8_t b : key) bits = (bits << 8) | b;
    // Encoding leaves the top bit set for values from zero up, so that bit tells which of the two
    // changes to undo.
    bits = (bits & 0x8000000000000000ull) ? (bits & ~0x8000000000000000ull) : ~bits;
    return std::bit_cast<double>(bits);
}

std::vector<uint8_t> mdxEncodeDouble(double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    std::vector<uint8_t> key(kBinaryKeyBytes);
    for (int i = 0; i < kBinaryKeyBytes; ++i)
        key[static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
    return key;
}

double mdxDecodeDouble(std::span<const uint8_t> key) {
    if (key.size() != kBinaryKeyBytes) return 0.0;
    uint64_t bits = 0;
    for (int i = kBinaryKeyBytes - 1; i >= 0; --i) bits = (bits << 8) | key[static_cast<size_t>(i)];
    return std::bit_cast<double>(bits);
}

int compareBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    // An empty span may hold a null pointer, which memcmp must not be given.
    int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
    // When one key is the beginning of the other, the shorter sorts first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareDoubles(double a, double b) {
    // Unordered NaN would otherwise compare equal to every number and break the sort order.
    if (std::isnan(a)) a = 0.0;
    if (std::isnan(b)) b = 0.0;
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

int maxCharacterKeyLength(IndexFormat format) {
    return format == IndexFormat::cdx ? kCdxMaxKeyLength : kMdxMaxKeyLength;
}

int keyLengthFor(IndexFormat format, KeyType type, int characters) {
    switch (type) {
    case KeyType::character:
        return characters;
    case KeyType::binary:
        return characters;
    case KeyType::numeric:
        return format == IndexFormat::cdx ? kBinaryKeyBytes : kMdxNumberBytes;
    case KeyType::date:
        return kBinaryKeyBytes;
    }
    return characters;
}

std::vector<uint8_t> encodeCharacterKey(std::string_view text, int keyLength) {
    // A negative length gives an empty key instead of a huge size. With length 5, AB gets three
    // blanks and ABCDEFG is cut to ABCDE.
    std::vector<uint8_t> key(keyLength > 0 ? static_cast<size_t>(keyLength) : 0, ' ');
    size_t n = text.size() < key.size() ? text.size() : key.size();
    if (n > 0) std::memcpy(key.data(), text.data(), n);
    return key;
}

std::vector<uint8_t> encodeNumericKey(IndexFormat format, double value) {
    if (format == IndexFormat::cdx) return cdxEncodeDouble(value);
    auto key = mdxEncodeNumber(value);
    return {key.begin(), key.end()};
}

std::vector<uint8_t> encodeDateKey(IndexFormat format, int32_t julianDay) {
    double value = static_cast<double>(julianDay);
    return format == IndexFormat::cdx ? cdxEncodeDouble(value) : mdxEncodeDouble(value);
}

double decodeNumericKey(IndexFormat format, std::span<const uint8_t> key) {
    if (format == IndexFormat::cdx) return cdxDecodeDouble(key);
    return key.size() == kMdxNumberBytes ? mdxDecodeNumber(key) : 0.0;
}

int32_t decodeDateKey(IndexFormat format, std::span<const uint8_t> key) {
    double value = format == IndexFormat::cdx ? cdxDecodeDouble(key) : mdxDecodeDouble(key);
    // The negated test also catches NaN, which fails both comparisons; lround has no specified
    // result for it.
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) return 0;
    return static_cast<int32_t>(std::lround(value));
}

std::string decodeCharacterKey(std::span<const uint8_t> key) {
    return std::string(reinterpret_cast<const char *>(key.data()), key.size());
}

int compareEncodedKeys(IndexFormat format, KeyType type, std::span<const uint8_t> a,
                       std::span<const uint8_t> b) {
    if (format == IndexFormat::cdx || type == KeyType::character || type == KeyType::binary)
        return compareBytes(a, b);
    // The value comparisons below need equal sizes; byte order still gives unequal keys a definite
    // result.
    if (a.size() != b.size()) return compareBytes(a, b);
    if (type == KeyType::numeric && a.size() == kMdxNumberBytes) return mdxCompareNumbers(a, b);
    return compareDoubles(mdxDecodeDouble(a), mdxDecodeDouble(b));
}

} // namespace xbase::index
