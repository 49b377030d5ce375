// Key encodings of both formats: order of encoded keys equals value order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "index/key_encoding.h"
#include "index/mdx_number.h"

namespace xbase::index {
namespace {

// Strictly ascending, because the tests compare each value with its right neighbour: a new value
// must go in its place, and a duplicate would fail. Both signs, zero, fractions and very different
// sizes are there, as each can upset an encoding in its own way.
const std::vector<double> kOrderedNumbers = {-1e15, -123456.789, -1000, -10.5, -10, -1,   -0.5,       -0.05,
                                             -1e-9, 0,           1e-9,  0.05,  0.5, 1,    9.99,       10,
                                             10.5,  15,          20,    99.5,  100, 1000, 123456.789, 1e15};

// Each neighbouring pair is compared in both directions, and each left-hand key with itself, so a
// comparison that is right one way only is caught too.
TEST(IndexKeyEncoding, NumericKeysSortAsNumbers) {
    for (IndexFormat format : {IndexFormat::cdx, IndexFormat::mdx}) {
        for (size_t i = 0; i + 1 < kOrderedNumbers.size(); ++i) {
            auto a = encodeNumericKey(format, kOrderedNumbers[i]);
            auto b = encodeNumericKey(format, kOrderedNumbers[i + 1]);
            EXPECT_LT(compareEncodedKeys(format, KeyType::numeric, a, b), 0)
                << kOrderedNumbers[i] << " vs " << kOrderedNumbers[i + 1];
            EXPECT_GT(compareEncodedKeys(format, KeyType::numeric, b, a), 0);
            EXPECT_EQ(compareEncodedKeys(format, KeyType::numeric, a, a), 0);
        }
    }
}

// Plain byte order is promised for .cdx only: there -1 begins with 0x40 and 0 with 0x80. In .mdx,
// 20 begins 36 29 and -20 begins 36 A9, so bytes alone would put -20 last and compareEncodedKeys
// has to do the work.
TEST(IndexKeyEncoding, CdxNumericKeysSortAsBytes) {
    for (size_t i = 0; i + 1 < kOrderedNumbers.size(); ++i) {
        auto a = encodeNumericKey(IndexFormat::cdx, kOrderedNumbers[i]);
        auto b = encodeNumericKey(IndexFormat::cdx, kOrderedNumbers[i + 1]);
        EXPECT_TRUE(std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end()));
    }
}

TEST(IndexKeyEncoding, NumericKeysDecodeBack) {
    for (IndexFormat format : {IndexFormat::cdx, IndexFormat::mdx}) {
        for (double v : kOrderedNumbers) {
            auto key = encodeNumericKey(format, v);
            EXPECT_EQ(key.size(), format == IndexFormat::cdx ? 8u : 12u);
            // This comparison allows a difference of a few units in the last place, so it does not
            // demand identical bits.
            EXPECT_DOUBLE_EQ(decodeNumericKey(format, key), v);
        }
    }
}

// Exact bytes pin the stored form. An encoder and decoder changed together would still pass the
// round trip, but would no longer fit existing files.
struct KnownBytes {
    IndexFormat format;
    double value;
    std::vector<uint8_t> bytes;
};

TEST(IndexKeyEncoding, KnownEncodings) {
    const std::vector<KnownBytes> cases = {
        // Dates as Julian day numbers: 1996-07-04 (2450269), the first
        // order date in a sample .cdx, and 1996-07-08.
        {IndexFormat::cdx, 2450269.0, {0xC1, 0x42, 0xB1, 0xAE, 0x80, 0, 0, 0}},
        {IndexFormat::cdx, 2450273.0, {0xC1, 0x42, 0xB1, 0xB0, 0x80, 0, 0, 0}},
        {IndexFormat::cdx, 0.0, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {IndexFormat::cdx, -1.0, {0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // N(10,0) keys written by another program.
        {IndexFormat::mdx, 10.0, {0x36, 0x29, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {IndexFormat::mdx, 15.0, {0x36, 0x29, 0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {IndexFormat::mdx, 20.0, {0x36, 0x29, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Our choices for what the samples do not show.
        {IndexFormat::mdx, -20.0, {0x36, 0xA9, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {IndexFormat::mdx, 0.05, {0x33, 0x29, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {IndexFormat::mdx, 123.45, {0x37, 0x29, 0x12, 0x34, 0x50, 0, 0, 0, 0, 0, 0, 0}},
        {IndexFormat::mdx, 0.0, {0x34, 0x29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) EXPECT_EQ(encodeNumericKey(c.format, c.value), c.bytes) << c.value;
}

// Day 0 is the blank date. It must sort before any real day and decode back to 0, in both formats.
TEST(IndexKeyEncoding, DatesRoundTripAndSort) {
    for (IndexFormat format : {IndexFormat::cdx, IndexFormat::mdx}) {
        auto blank = encodeDateKey(format, 0);
        auto early = encodeDateKey(format, 2415021);
        auto late = encodeDateKey(format, 2460000);
        EXPECT_LT(compareEncodedKeys(format, KeyType::date, blank, early), 0);
        EXPECT_LT(compareEncodedKeys(format, KeyType::date, early, late), 0);
        EXPECT_EQ(decodeDateKey(format, late), 2460000);
        EXPECT_EQ(decodeDateKey(format, blank), 0);
    }
    // .mdx dates are little-endian doubles.
    auto key = encodeDateKey(IndexFormat::mdx, 2450273);
    // Copied into the machine's own double, so this check presumes a little-endian machine. Using
    // memcpy avoids reading a byte buffer through a double pointer.
    double value;
    std::memcpy(&value, key.data(), 8);
    EXPECT_EQ(value, 2450273.0);
}

// Short text is filled with blanks and long text is cut without an error. Decoding keeps the
// blanks, so a caller that wants the bare text must strip them.
TEST(IndexKeyEncoding, CharacterKeysArePaddedOrCut) {
    EXPECT_EQ(encodeCharacterKey("AB", 4), (std::vector<uint8_t>{'A', 'B', ' ', ' '}));
    EXPECT_EQ(encodeCharacterKey("ABCDEF", 3), (std::vector<uint8_t>{'A', 'B', 'C'}));
    EXPECT_EQ(decodeCharacterKey(encodeCharacterKey("x", 2)), "x ");
}

// The length passed in matters for character keys only: 17 stays 17, while a numeric 10 becomes 8
// or 12 by format.
TEST(IndexKeyEncoding, KeyLengths) {
    EXPECT_EQ(maxCharacterKeyLength(IndexFormat::cdx), 240);
    EXPECT_EQ(maxCharacterKeyLength(IndexFormat::mdx), 100);
    EXPECT_EQ(keyLengthFor(IndexFormat::cdx, KeyType::numeric, 10), 8);
    EXPECT_EQ(keyLengthFor(IndexFormat::mdx, KeyType::numeric, 10), 12);
    EXPECT_EQ(keyLengthFor(IndexFormat::mdx, KeyType::date, 8), 8);
    EXPECT_EQ(keyLengthFor(IndexFormat::cdx, KeyType::character, 17), 17);
}

} // namespace
} // namespace xbase::index
