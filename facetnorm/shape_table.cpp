/* The growing arrays of shape records and vertex references. */
#include "shape_table.h"

#include "private_memory.h"

namespace facetnorm {

// Starts empty through its member initialisers; the first append allocates the array.
ShapeTable shapeTable;

int growBuffer(void **array, size_t *capacityBytes, size_t neededBytes) {
    if (neededBytes <= *capacityBytes) return 0;
    // Rounding up adds at most 511, so this check keeps the sum below from wrapping to a tiny
    // size.
    if (neededBytes > SIZE_MAX - kGrowthStep) return APX_NO_MEMORY;
    // For example, 520 bytes give (520 + 511) / 512 = 2 steps, so 1024.
    size_t rounded = (neededBytes + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    void *grown = reallocatePrivate(*array, rounded);
    if (!grown) return APX_NO_MEMORY;
    *array = grown;
    *capacityBytes = rounded;
    return 0;
}

namespace {

// `record` must not refer into `array`, because growing may move the block before the copy is
// made.
template <typename Record>
int appendRecord(Record *&array, size_t &count, size_t &capacityBytes, const Record &record) {
    if (count >= SIZE_MAX / sizeof(Record) - 1) return APX_NO_MEMORY;
    void *block = array;
    int status = growBuffer(&block, &capacityBytes, (count + 1) * sizeof(Record));
    // Copied back before the status check: after a failure `block` still holds the old pointer.
    array = static_cast<Record *>(block);
    if (status != 0) return status;
    array[count++] = record;
    return 0;
}

} // namespace

int appendShapeRecord(ShapeTable &table, const ShapeRecord &record) {
    return appendRecord(table.shapes, table.shapeCount, table.shapeCapacityBytes, record);
}

int appendVertexRef(ShapeTable &table, const VertexRef &ref) {
    return appendRecord(table.refs, table.refCount, table.refCapacityBytes, ref);
}

void releaseArrays(ShapeTable &table) {
    freePrivate(table.shapes);
    freePrivate(table.refs);
    // Clears the freed pointers along with the counts and capacities, so a later append starts
    // from an empty array.
    table = ShapeTable{};
}

} // namespace facetnorm
