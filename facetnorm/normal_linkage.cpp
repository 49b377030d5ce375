/* setVertexNormal and packNormal. An existing linkage is read into a buffer
 * sized from the linkage's own length, and its count is trusted only when
 * the slots it claims fit in that length. A new linkage is built on a copy
 * of the element (the old linkage removed there, not in the working copy),
 * so a failed append leaves the working copy as it was. */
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

enum class Update { Done, Failed, Rebuild };

// Rewrites the slots of an existing linkage whose count is vertexCount.
Update updateExistingLinkage(LinkageHeader *linkage, Element &element, int vertex, int vertexCount,
                             const PackedNormal &packed, int &status) {
    size_t dataBytes = static_cast<size_t>(apxLinkage_dataSize(linkage));
    if (dataBytes < kNormalDataFirstSlotOffset) return Update::Rebuild;
    PrivateBuffer buffer(dataBytes);
    if (!buffer) {
        status = APX_NO_MEMORY;
        return Update::Failed;
    }
    auto *data = static_cast<uint8_t *>(buffer.get());
    apxLinkage_extractFromElement(data, &element, kNormalLinkageId, 1, &kNormalLinkageFormat, 0, 0);
    size_t count = readWord(data + kNormalDataCountOffset);
    if (count != static_cast<size_t>(vertexCount) || normalDataBytes(count) > dataBytes)
        return Update::Rebuild;
    writeVertexSlots(data, vertex, vertexCount, packed);
    status = apxCnv_bufferToFileFormat(0, reinterpret_cast<uint8_t *>(linkage) + APX_LINKAGE_HEADER_BYTES,
                                       &kNormalLinkageFormat, data, 1);
    return Update::Done;
}

// Writes a new linkage (replacing an existing one) into a copy of the
// element and puts the copy into the working copy's descriptor.
int writeNewLinkage(ShapeRecord &record, bool replaceExisting, int vertex, int vertexCount,
                    const PackedNormal &packed) {
    size_t dataBytes = normalDataBytes(static_cast<size_t>(vertexCount));
    PrivateBuffer dataBuffer(dataBytes);
    if (!dataBuffer) return APX_NO_MEMORY;
    auto *data = static_cast<uint8_t *>(dataBuffer.get());
    uint16_t reserved = 0, count = static_cast<uint16_t>(vertexCount);
    std::memcpy(data + kNormalDataReservedOffset, &reserved, sizeof reserved);
    std::memcpy(data + kNormalDataCountOffset, &count, sizeof count);
    PackedNormal face = packNormal(record.faceNormal, false);
    for (int i = 0; i < vertexCount; ++i) writeSlot(data, static_cast<size_t>(i), face);
    writeVertexSlots(data, vertex, vertexCount, packed);

    Element &element = record.workingCopy->element;
    size_t elementBytes = static_cast<size_t>(apxElement_size(&element));
    PrivateBuffer elementBuffer(elementBytes + APX_LINKAGE_HEADER_BYTES + dataBytes);
    if (!elementBuffer) return APX_NO_MEMORY;
    auto *copy = static_cast<Element *>(elementBuffer.get());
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

    LinkageHeader *existing =
        apxLinkage_extractFromElement(nullptr, &element, kNormalLinkageId, 1, &kNormalLinkageFormat, 0, 0);
    if (existing) {
        int status = 0;
        Update update = updateExistingLinkage(existing, element, ref.vertex, vertexCount, packed, status);
        if (update != Update::Rebuild) return status;
    }
    return writeNewLinkage(record, existing != nullptr, ref.vertex, vertexCount, packed);
}

} // namespace facetnorm
