// The 12-byte decimal form of numeric keys in .mdx files.
//
//   byte 0     0x34 + e, where value = 0.d1 d2 d3 ... x 10^e and d1 != 0
//              (so 10 gives 0x36 and 0.05 gives 0x33); zero is 0x34
//   byte 1     0x80 for a negative value, or-ed with 0x29 (the digit-count
//              and flag bits other writers leave for N(10) fields; readers
//              here ignore them)
//   bytes 2-11 the digits d1..d20, two per byte, high nibble first, zero
//              filled; 15 significant digits are written
// Keys compare by value: sign first, then exponent, then digits.
#ifndef XBASE_INDEX_MDX_NUMBER_H
#define XBASE_INDEX_MDX_NUMBER_H

#include <array>
#include <cstdint>
#include <span>

namespace xbase::index {

constexpr int kMdxNumberBytes = 12;

std::array<uint8_t, kMdxNumberBytes> mdxEncodeNumber(double value);
// REQUIRES: key.size() == kMdxNumberBytes.
double mdxDecodeNumber(std::span<const uint8_t> key);
int mdxCompareNumbers(std::span<const uint8_t> a, std::span<const uint8_t> b);

} // namespace xbase::index

#endif
