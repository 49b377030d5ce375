/* The module's private heap (malloc and realloc with a live-block count and
 * the test switch that fails a chosen request) and the growing arrays of
 * shape records and vertex references and the scratch buffers on it. The module's own layers use
 * it; nothing that crosses to the host is allocated here. */
#include "module_heap.h"

#include <cstdlib>

namespace facetnorm {

namespace {
unsigned long requestsMade = 0;
unsigned long failingRequest = 0; // absolute request number; 0 = never
size_t liveBlocks = 0;

bool thisRequestFails() {
    ++requestsMade;
    if (failingRequest != 0 && requestsMade == failingRequest) {
        failingRequest = 0;
        return true;
    }
    return false;
}
} // namespace

void *allocatePrivate(size_t bytes) {
    if (thisRequestFails()) return nullptr;
    void *block = std::malloc(bytes ? bytes : 1);
    if (block) ++liveBlocks;
    return block;
}

void *reallocatePrivate(void *block, size_t bytes) {
    if (thisRequestFails()) return nullptr;
    void *moved = std::realloc(block, bytes ? bytes : 1);
    if (moved && !block) ++liveBlocks;
    return moved;
}

void freePrivate(void *block) {
    if (!block) return;
    std::free(block);
    --liveBlocks;
}

void failPrivateAllocationAfter(unsigned long nth) { failingRequest = nth == 0 ? 0 : requestsMade + nth; }

size_t livePrivateBlocks() { return liveBlocks; }

ShapeTable shapeTable;

int growBuffer(void **array, size_t *capacityBytes, size_t neededBytes) {
    if (neededBytes <= *capacityBytes) return 0;
    if (neededBytes > SIZE_MAX - kGrowthStep) return APX_NO_MEMORY;
    size_t rounded = (neededBytes + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    void *grown = reallocatePrivate(*array, rounded);
    if (!grown) return APX_NO_MEMORY;
    *array = grown;
    *capacityBytes = rounded;
    return 0;
}

namespace {

template <typename Record>
int appendRecord(Record *&array, size_t &count, size_t &capacityBytes, const Record &record) {
    if (count >= SIZE_MAX / sizeof(Record) - 1) return APX_NO_MEMORY;
    void *block = array;
    int status = growBuffer(&block, &capacityBytes, (count + 1) * sizeof(Record));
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

int reserveScratch(ScratchBuffer &scratch, size_t neededBytes) {
    void *block = scratch.bytes;
    int status = growBuffer(&block, &scratch.capacityBytes, neededBytes);
    scratch.bytes = static_cast<uint8_t *>(block);
    return status;
}

void releaseArrays(ShapeTable &table) {
    freePrivate(table.shapes);
    freePrivate(table.refs);
    freePrivate(table.linkageData.bytes);
    freePrivate(table.elementCopy.bytes);
    table = ShapeTable{};
}

} // namespace facetnorm
