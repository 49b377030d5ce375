/* The module's heap: its own blocks for private work arrays and buffers
 * (the C runtime heap, never the host's), with a count of live blocks and a
 * switch that fails the nth request so tests can reach every failure path,
 * and the working data of one smoothing call that grows on it.
 *
 * The working data is the collected shapes and one reference per vertex, in
 * two arrays that grow in 512-byte steps, and two scratch buffers that every
 * vertex's linkage write reuses. The table is module-wide because
 * the sort's comparison reaches the vertex coordinates through it; one
 * smoothing runs at a time. The smoothing and the linkage writer use this;
 * it knows nothing of elements beyond the descriptors it records. */
#ifndef FACETNORM_MODULE_HEAP_H
#define FACETNORM_MODULE_HEAP_H

#include <cstddef>
#include <cstdint>

#include "apxapi.h"

namespace facetnorm {

void *allocatePrivate(size_t bytes);
// Like realloc: on failure the old block is untouched and null is returned.
void *reallocatePrivate(void *block, size_t bytes);
void freePrivate(void *block);

// Fail the nth allocate or reallocate request from now on (1 = the next);
// 0 switches failing off.
void failPrivateAllocationAfter(unsigned long nth);
size_t livePrivateBlocks();

// One collected shape.
struct ShapeRecord {
    DVector3d faceNormal;           // unit normal of the source shape
    ElementDescriptor *workingCopy; // duplicate that receives the linkage
    ElementDescriptor *source;      // the shape in the caller's chain
};

// One vertex of a collected shape (the closing vertex has none).
struct VertexRef {
    int32_t vertex; // index within the shape
    int32_t shape;  // index into the shape records
};

// A buffer that grows on request and is kept for the rest of the call.
struct ScratchBuffer {
    uint8_t *bytes = nullptr;
    size_t capacityBytes = 0;
};

struct ShapeTable {
    ShapeRecord *shapes = nullptr;
    size_t shapeCount = 0;
    size_t shapeCapacityBytes = 0;
    VertexRef *refs = nullptr;
    size_t refCount = 0;
    size_t refCapacityBytes = 0;
    ScratchBuffer linkageData; // a linkage's data, read or built
    ScratchBuffer elementCopy; // an element that receives a new linkage
};

extern ShapeTable shapeTable;

constexpr size_t kGrowthStep = 512;

// Makes *array hold at least `neededBytes`, rounded up to a multiple of
// 512; an array already large enough is left alone. On failure -116 is
// returned and the array is left as it was: the caller still needs the
// records in it to release the working copies, then frees both arrays.
int growBuffer(void **array, size_t *capacityBytes, size_t neededBytes);

// Append one record; 0, or -116 with the array unchanged.
int appendShapeRecord(ShapeTable &table, const ShapeRecord &record);
int appendVertexRef(ShapeTable &table, const VertexRef &ref);

// Makes the scratch buffer hold at least `neededBytes`; 0, or -116 with
// the buffer as it was.
int reserveScratch(ScratchBuffer &scratch, size_t neededBytes);

// Frees both arrays and the scratch buffers and empties the table (working
// copies untouched).
void releaseArrays(ShapeTable &table);

} // namespace facetnorm

#endif
