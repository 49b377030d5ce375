// Fixed-width little- and big-endian integers over byte buffers.
#ifndef XBASE_UTIL_BYTE_ORDER_H
#define XBASE_UTIL_BYTE_ORDER_H

#include <cstdint>

namespace xbase {

// Reads and writes integers one byte at a time with shifts, so the result depends neither on the
// host's byte order nor on the alignment of p. The caller must provide as many bytes as the width
// in the name.
inline uint16_t getLe16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t getLe32(const uint8_t *p) {
    // Each byte is widened before the shift, as shifting a promoted int by 24 could reach its sign
    // bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t getLe64(const uint8_t *p) { return uint64_t(getLe32(p)) | (uint64_t(getLe32(p + 4)) << 32); }
inline uint32_t getBe32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t getBe16(const uint8_t *p) { return uint16_t((p[0] << 8) | p[1]); }

inline void putLe16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void putLe64(uint8_t *p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void putBe32(uint8_t *p, uint32_t v) {
    // The shifts run 24, 16, 8, 0, so 0x01020304 is stored as 01 02 03 04.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}
inline void putBe16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

} // namespace xbase

#endif
