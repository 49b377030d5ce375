/* The multibyte configuration: which byte values may stand at each byte
 * position of a multibyte character, and ten character classes, read at
 * every compile from the 'rtCf' resource (id -1) of the host's resource file
 * "tessacore.rsc" (found through the environment variable DQ). The string
 * scanner and the literal readers ask whether a byte begins a multibyte
 * character; the double-byte string library reads the rest. A missing or
 * damaged configuration leaves multibyte handling off, silently. */
#ifndef RESCOMP_MBCS_MULTIBYTE_CONFIG_H
#define RESCOMP_MBCS_MULTIBYTE_CONFIG_H

#include <cstddef>
#include <cstdint>

namespace rescomp {

constexpr uint32_t kMbcsConfigType = 0x72744366; // 'rtCf'
constexpr int32_t kMbcsConfigId = -1;
constexpr int kMbcsClassCount = 10;

// Offsets of the configuration resource (little-endian 32-bit fields).
enum : uint32_t {
    MBCS_OFFSET_FLAGS = 0,
    MBCS_OFFSET_ENABLE = 4,
    MBCS_OFFSET_KEPT_16 = 16,
    MBCS_OFFSET_KEPT_20 = 20,
    MBCS_OFFSET_JIS = 24,
    MBCS_OFFSET_POSITIONS = 28,
    MBCS_OFFSET_RANGES = 32,
    MBCS_RANGE_BYTES = 8 // low and high, both inclusive
};

struct MbcsRange {
    uint32_t low;
    uint32_t high;
};

struct MbcsRangeList {
    uint32_t count;
    MbcsRange *ranges; // null when count is 0
};

struct MbcsCharClass {
    char *text; // a zero-terminated string of single characters, or null
    MbcsRangeList include;
    MbcsRangeList exclude;
};

// The loaded configuration (N = positions; 0 when none is loaded).
struct MbcsConfig {
    uint32_t flags;
    uint32_t jisFlag;
    uint32_t positions;
    MbcsRangeList *positionRanges; // one list per byte position
    MbcsCharClass classes[kMbcsClassCount];
    bool classesRead;
};

// Loads the configuration for a compile: 0 when one was loaded, 1 when not;
// *enabled tells whether characters have two or more bytes.
int mbcs_init(bool *enabled);
// Reads a configuration from bytes (the copy of the resource); 0, or 1 for
// a damaged one (everything read is released, N is 0).
int mbcs_readConfig(const uint8_t *bytes, size_t size);
// Releases everything loaded; N becomes 0.
void mbcs_free();

// True when 0 <= position < N and value lies in one of its ranges.
bool mbcs_byteAllowedAt(int value, int position);
// True when low <= value <= high for one of the ranges (unsigned).
bool mbcs_inRanges(uint32_t count, const MbcsRange *ranges, uint32_t value);
// Rounds up to a multiple of 1, 2, 4 or 8.
uint32_t mbcs_alignUp(uint32_t value, uint32_t multiple);

// The loaded configuration, for the double-byte string library.
const MbcsConfig &mbcs_config();

} // namespace rescomp

#endif
