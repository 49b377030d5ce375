/* setVertexNormal and packNormal. An existing linkage is read, in one
 * extract call, into a scratch buffer with room for any linkage an element
 * can hold, and its count is trusted only when the slots it claims fit in
 * the linkage's own length. A new linkage is built on a copy of the element
 * (the old linkage removed there, not in the working copy), so a failed
 * append leaves the working copy as it was. The scratch buffers live in the
 * shape table and are reused by every vertex of the call. */
#include "normal_linkage.h"

#include <cstring>

#include "module_heap.h"
#include "shape_access.h"

namespace facetnorm {

namespace {

void writeSlot(uint8_t *data, size_t slot, const PackedNormal &packed) {
    std::memcpy(data + normalSlotDataOffset(slot), &packed, sizeof packed);
}

// Slot v, and the closing vertex's slot with vertex 0.
void writeVertexSlots(uint8_t *data, int vertex, int vertexCount, const PackedNormal &packed) {
    writeSlot(data, static_cast<size_t>(vertex), packed);
    if (vertex == 0) writeSlot(data, static_cast<size_t>(vertexCount - 1), packed);
}

uint16_t readWord(const uint8_t *at) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Room for the data of any linkage of an element: an element holds at most
// APX_MAX_ELEMENT_BYTES.
constexpr size_t kLinkageReadBytes = APX_MAX_ELEMENT_BYTES;

// Whether the linkage read into `data` (dataBytes long) holds vertexCount
// slots and says so.
bool linkageHoldsSlots(const uint8_t *data, size_t dataBytes, int vertexCount) {
    if (dataBytes < kNormalDataFirstSlotOffset) return false;
    size_t count = readWord(data + kNormalDataCountOffset);
    return count == static_cast<size_t>(vertexCount) && normalDataBytes(count) <= dataBytes;
}

// Writes a new linkage (replacing an existing one) into a copy of the
// element and puts the copy into the working copy's descriptor. The data
// and the copy are built in the table's scratch buffers.
int writeNewLinkage(ShapeTable &table, ShapeRecord &record, bool replaceExisting, int vertex, int vertexCount,
                    const PackedNormal &packed) {
    size_t dataBytes = normalDataBytes(static_cast<size_t>(vertexCount));
    if (reserveScratch(table.linkageData, dataBytes) != 0) return APX_NO_MEMORY;
    uint8_t *data = table.linkageData.bytes;
    uint16_t reserved = 0, count = static_cast<uint16_t>(vertexCount);
    std::memcpy(data + kNormalDataReservedOffset, &reserved, sizeof reserved);
    std::memcpy(data + kNormalDataCountOffset, &count, sizeof count);
    PackedNormal face = packNormal(record.faceNormal, false);
    for (int i = 0; i < vertexCount; ++i) writeSlot(data, static_cast<size_t>(i), face);
    writeVertexSlots(data, vertex, vertexCount, packed);

    Element &element = record.workingCopy->element;
    size_t elementBytes = static_cast<size_t>(apxElement_size(&element));
    if (reserveScratch(table.elementCopy, elementBytes + APX_LINKAGE_HEADER_BYTES + dataBytes) != 0)
        return APX_NO_MEMORY;
    auto *copy = reinterpret_cast<Element *>(table.elementCopy.bytes);
    std::memcpy(copy, &element, elementBytes);
    if (replaceExisting) apxLinkage_deleteFromElement(copy, kNormalLinkageId, 1, &kNormalLinkageFormat, 0, 0);

    LinkageHeader header = {kNormalLinkageHeaderWord, static_cast<uint16_t>(kNormalLinkageId)};
    int status = apxLinkage_appendToElement(copy, &header, data, 1, &kNormalLinkageFormat);
    if (status != 0) return status;
    return apxElmdscr_replaceElement(&record.workingCopy, copy);
}

} // namespace

PackedNormal packNormal(const DVector3d &normal, bool negate) {
    double scale = negate ? -kNormalComponentScale : kNormalComponentScale;
    return {static_cast<int16_t>(apxCnv_roundDoubleToLong(scale * normal.x)),
            static_cast<int16_t>(apxCnv_roundDoubleToLong(scale * normal.y)),
            static_cast<int16_t>(apxCnv_roundDoubleToLong(scale * normal.z))};
}

int setVertexNormal(ShapeTable &table, const VertexRef &ref, const DVector3d &normal) {
    ShapeRecord &record = table.shapes[ref.shape];
    Element &element = record.workingCopy->element;
    int vertexCount = vertexCountOf(element);
    bool negate = apxVec_dotProduct(&normal, &record.faceNormal) < 0;
    PackedNormal packed = packNormal(normal, negate);

    if (reserveScratch(table.linkageData, kLinkageReadBytes) != 0) return APX_NO_MEMORY;
    uint8_t *data = table.linkageData.bytes;
    LinkageHeader *existing =
        apxLinkage_extractFromElement(data, &element, kNormalLinkageId, 1, &kNormalLinkageFormat, 0, 0);
    if (existing) {
        size_t dataBytes = static_cast<size_t>(apxLinkage_dataSize(existing));
        if (linkageHoldsSlots(data, dataBytes, vertexCount)) {
            writeVertexSlots(data, ref.vertex, vertexCount, packed);
            return apxCnv_bufferToFileFormat(0,
                                             reinterpret_cast<uint8_t *>(existing) + APX_LINKAGE_HEADER_BYTES,
                                             &kNormalLinkageFormat, data, 1);
        }
    }
    return writeNewLinkage(table, record, existing != nullptr, ref.vertex, vertexCount, packed);
}

} // namespace facetnorm
