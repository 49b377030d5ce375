// Key encodings of the two index formats: values to key bytes and back.
//
// .cdx: character keys are the bytes blank padded; numeric and date keys
//   are 8 bytes, an IEEE double big-endian with the sign bit flipped (all
//   bits inverted for negatives), so byte order is numeric order. A date
//   is its Julian day number as a double (blank date: 0).
// .mdx: character keys as above; date keys are the Julian day number as an
//   8-byte little-endian double; numeric keys are the 12-byte decimal form
//   described in mdx_number.h. Both compare by value, not by bytes.
#ifndef XBASE_INDEX_KEY_ENCODING_H
#define XBASE_INDEX_KEY_ENCODING_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index_file.h"

namespace xbase::index {

// Longest character key a format takes (cdx 240, mdx 100).
int maxCharacterKeyLength(IndexFormat format);
// Encoded length of a key: characters gives the width for KeyType::character;
// numeric and date keys have a fixed length per format (cdx 8/8, mdx 12/8).
int keyLengthFor(IndexFormat format, KeyType type, int characters);

// Text truncated or blank padded to keyLength.
std::vector<uint8_t> encodeCharacterKey(std::string_view text, int keyLength);
std::vector<uint8_t> encodeNumericKey(IndexFormat format, double value);
std::vector<uint8_t> encodeDateKey(IndexFormat format, int32_t julianDay);

// Decoders for stored keys (wrong lengths decode as 0).
double decodeNumericKey(IndexFormat format, std::span<const uint8_t> key);
int32_t decodeDateKey(IndexFormat format, std::span<const uint8_t> key);
std::string decodeCharacterKey(std::span<const uint8_t> key); // bytes as text

// Order of two encoded keys of one type in one format: <0, 0, >0.
int compareEncodedKeys(IndexFormat format, KeyType type, std::span<const uint8_t> a,
                       std::span<const uint8_t> b);

} // namespace xbase::index

#endif
