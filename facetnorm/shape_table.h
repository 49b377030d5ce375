/* The working data of one smoothing call: the collected shapes and one
 * reference per vertex, in two arrays that grow in 512-byte steps on the
 * module's private heap. The table is module-wide because the sort's
 * comparison reaches the vertex coordinates through it; one smoothing runs
 * at a time. */
#ifndef FACETNORM_SHAPE_TABLE_H
#define FACETNORM_SHAPE_TABLE_H

#include <cstddef>
#include <cstdint>

#include "apxapi.h"

namespace facetnorm {

// One collected shape.
struct ShapeRecord {
    DVector3d faceNormal;              // unit normal of the source shape
    ElementDescriptor *workingCopy;    // duplicate that receives the linkage
    ElementDescriptor *source;         // the shape in the caller's chain
};

// One vertex of a collected shape (the closing vertex has none).
struct VertexRef {
    int32_t vertex;  // index within the shape
    int32_t shape;   // index into the shape records
};

struct ShapeTable {
    ShapeRecord *shapes = nullptr;
    size_t shapeCount = 0;
    size_t shapeCapacityBytes = 0;
    VertexRef *refs = nullptr;
    size_t refCount = 0;
    size_t refCapacityBytes = 0;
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

// Frees both arrays and empties the table (working copies untouched).
void releaseArrays(ShapeTable &table);

} // namespace facetnorm

#endif
