/* The normal linkage (identifier 20899) that carries one packed unit
 * normal per vertex of a shape, and writing one vertex's normal into it.
 *
 * As handed to the host's append call (little-endian):
 *   0        header word 0x1000
 *   2        identifier 20899
 *   4        reserved, 0          <- the linkage data starts here
 *   6        count n: the shape's vertex count, closing vertex included
 *   8 + 6i   normal of vertex i: x, y, z as int16, 32767 x component
 * The data is 4 + 6n bytes; slot n-1 (the closing vertex) always equals
 * slot 0, and a vertex that was not smoothed holds the face normal. */
#ifndef FACETNORM_NORMAL_LINKAGE_H
#define FACETNORM_NORMAL_LINKAGE_H

#include <cstddef>
#include <cstdint>

#include "module_heap.h"

namespace facetnorm {

constexpr int kNormalLinkageId = 20899;
constexpr uint16_t kNormalLinkageHeaderWord = 0x1000;

struct PackedNormal {
    int16_t x;
    int16_t y;
    int16_t z;
};
static_assert(sizeof(PackedNormal) == 6);
static_assert(offsetof(PackedNormal, x) == 0 && offsetof(PackedNormal, y) == 2 && offsetof(PackedNormal, z) == 4);

// The fixed part of the linkage; slot i follows at byte 8 + 6i.
struct VertexNormalLinkageHead {
    uint16_t headerWord;  // 0
    uint16_t identifier;  // 2
    uint16_t reserved;    // 4
    uint16_t count;       // 6
};
static_assert(sizeof(VertexNormalLinkageHead) == 8);
static_assert(offsetof(VertexNormalLinkageHead, headerWord) == 0);
static_assert(offsetof(VertexNormalLinkageHead, identifier) == 2);
static_assert(offsetof(VertexNormalLinkageHead, reserved) == 4);
static_assert(offsetof(VertexNormalLinkageHead, count) == 6);

// Offsets within the linkage data (from byte 4 of the linkage).
constexpr size_t kDataCountOffset = 2;
constexpr size_t kDataFirstSlotOffset = 4;
constexpr size_t kSlotBytes = sizeof(PackedNormal);

constexpr size_t normalDataBytes(size_t vertexCount) { return kDataFirstSlotOffset + kSlotBytes * vertexCount; }

// The format word every linkage call of the module passes by address.
extern LinkageFormat normalLinkageFormat;

// 32767 x each component, rounded; negated when `negate`.
PackedNormal packNormal(const DVector3d &normal, bool negate);

// Stores `normal` as the normal of the vertex `ref` names, in the normal
// linkage of its shape's working copy: updates the slot of a linkage with
// the right count, otherwise writes a new linkage with the face normal in
// every other slot. Returns 0 or the failing host result; on failure the
// working copy is left as it was.
int setVertexNormal(ShapeTable &table, const VertexRef &ref, const DVector3d &normal);

} // namespace facetnorm

#endif
