/* The normal linkage (identifier 20899) that carries one packed unit
 * normal per vertex of a shape. The smoothing module writes it; the host's
 * renderer side (the smooth command) reads it. Both include this header.
 *
 * As handed to the host's append call (little-endian):
 *   0        header word 0x1000
 *   2        identifier 20899
 *   4        reserved, 0          <- the linkage data starts here
 *   6        count n: the shape's vertex count, closing vertex included
 *   8 + 6i   normal of vertex i: x, y, z as int16, 32767 x component
 * The data is 4 + 6n bytes; slot n-1 (the closing vertex) always equals
 * slot 0, and a vertex that was not smoothed holds the face normal. */
#ifndef APX_NORMAL_LINKAGE_H
#define APX_NORMAL_LINKAGE_H

#include <stddef.h>
#include <stdint.h>

#include "apx_linkage.h"

constexpr int kNormalLinkageId = 20899;
constexpr uint16_t kNormalLinkageHeaderWord = APX_LINKAGE_USER_DATA;
// A packed component is 32767 x the unit normal's component.
constexpr double kNormalComponentScale = 32767.0;

struct PackedNormal {
    int16_t x;
    int16_t y;
    int16_t z;
};
static_assert(sizeof(PackedNormal) == 6);
static_assert(offsetof(PackedNormal, x) == 0 && offsetof(PackedNormal, y) == 2 &&
              offsetof(PackedNormal, z) == 4);

// The fixed part of the linkage; slot i follows at byte 8 + 6i.
struct VertexNormalLinkageHead {
    uint16_t headerWord; // 0
    uint16_t identifier; // 2
    uint16_t reserved;   // 4
    uint16_t count;      // 6
};
static_assert(sizeof(VertexNormalLinkageHead) == 8);
static_assert(offsetof(VertexNormalLinkageHead, headerWord) == 0);
static_assert(offsetof(VertexNormalLinkageHead, identifier) == 2);
static_assert(offsetof(VertexNormalLinkageHead, reserved) == 4);
static_assert(offsetof(VertexNormalLinkageHead, count) == 6);

// Offsets within the linkage data (from byte 4 of the linkage).
constexpr size_t kNormalDataReservedOffset = 0;
constexpr size_t kNormalDataCountOffset = 2;
constexpr size_t kNormalDataFirstSlotOffset = 4;
constexpr size_t kNormalSlotBytes = sizeof(PackedNormal);
static_assert(offsetof(VertexNormalLinkageHead, reserved) ==
              APX_LINKAGE_HEADER_BYTES + kNormalDataReservedOffset);
static_assert(offsetof(VertexNormalLinkageHead, count) == APX_LINKAGE_HEADER_BYTES + kNormalDataCountOffset);
static_assert(sizeof(VertexNormalLinkageHead) == APX_LINKAGE_HEADER_BYTES + kNormalDataFirstSlotOffset);

// Bytes of data of a linkage with `vertexCount` slots.
constexpr size_t normalDataBytes(size_t vertexCount) {
    return kNormalDataFirstSlotOffset + kNormalSlotBytes * vertexCount;
}

// Where slot `slot` starts in the linkage data, and in the whole linkage
// (from its header word, as apxLinkage_extractFromElement returns it).
constexpr size_t normalSlotDataOffset(size_t slot) {
    return kNormalDataFirstSlotOffset + kNormalSlotBytes * slot;
}
constexpr size_t normalSlotLinkageOffset(size_t slot) {
    return APX_LINKAGE_HEADER_BYTES + normalSlotDataOffset(slot);
}
static_assert(normalSlotLinkageOffset(0) == sizeof(VertexNormalLinkageHead));
static_assert(normalSlotDataOffset(1) == 10 && normalDataBytes(5) == 34);

// Whole slots that `dataBytes` bytes of linkage data hold, whatever the
// count says.
constexpr size_t normalSlotsFitting(size_t dataBytes) {
    return dataBytes < kNormalDataFirstSlotOffset
               ? 0
               : (dataBytes - kNormalDataFirstSlotOffset) / kNormalSlotBytes;
}
static_assert(normalSlotsFitting(2) == 0 && normalSlotsFitting(9) == 0 && normalSlotsFitting(10) == 1);

// The format word the linkage calls take for this linkage.
constexpr LinkageFormat kNormalLinkageFormat = APX_LINKAGE_FORMAT(kNormalDataCountOffset, kNormalSlotBytes);

#endif
