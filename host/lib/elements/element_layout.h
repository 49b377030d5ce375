/* The host's own helpers over the element layout of apx_element.h: sizes,
 * validity and unaligned 16-bit access. Used by the element, descriptor and
 * linkage calls of the stand-in; modules see only hostapi/. */
#ifndef HOST_ELEMENT_LAYOUT_H
#define HOST_ELEMENT_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "apx_element.h"

namespace host::elements {

constexpr size_t kHeaderBytes = sizeof(ElementHeader);

inline const uint8_t *bytesOf(const Element *element) { return reinterpret_cast<const uint8_t *>(element); }
inline uint8_t *bytesOf(Element *element) { return reinterpret_cast<uint8_t *>(element); }

inline uint16_t readWord(const uint8_t *at) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
inline void writeWord(uint8_t *at, uint16_t value) { std::memcpy(at, &value, sizeof value); }

inline size_t elementBytes(const Element *element) {
    return static_cast<size_t>(element->header.elementWords) * 2;
}
inline size_t attributeStart(const Element *element) {
    return static_cast<size_t>(element->header.attributeWords) * 2;
}
inline int elementType(const Element *element) {
    return (element->header.typeWord & APX_ELEMENT_TYPE_MASK) >> APX_ELEMENT_TYPE_SHIFT;
}

// A header whose size and attribute offset describe a possible element.
inline bool elementIsValid(const Element *element) {
    if (!element) return false;
    size_t size = elementBytes(element);
    size_t attributes = attributeStart(element);
    return size >= kHeaderBytes && size <= APX_MAX_ELEMENT_BYTES && attributes >= kHeaderBytes &&
           attributes <= size;
}

inline bool isComplexHeaderType(int type) {
    return type == APX_ELEMENT_CELL_HEADER || type == APX_ELEMENT_COMPLEX_CHAIN ||
           type == APX_ELEMENT_COMPLEX_SHAPE;
}

// Vertices a shape's body has room for (0 when the body is too short).
inline size_t shapeVertexCapacity(const Element *element) {
    size_t bodyEnd = attributeStart(element);
    if (bodyEnd > elementBytes(element)) bodyEnd = elementBytes(element);
    if (bodyEnd < APX_SHAPE_VERTICES_OFFSET) return 0;
    return (bodyEnd - APX_SHAPE_VERTICES_OFFSET) / APX_SHAPE_VERTEX_BYTES;
}

inline int16_t shapeVertexCount(const Element *element) {
    int16_t count;
    std::memcpy(&count, bytesOf(element) + APX_SHAPE_VERTEX_COUNT_OFFSET, sizeof count);
    return count;
}

inline IPoint3d shapeVertex(const Element *element, size_t index) {
    IPoint3d point;
    std::memcpy(&point, bytesOf(element) + APX_SHAPE_VERTICES_OFFSET + index * APX_SHAPE_VERTEX_BYTES,
                sizeof point);
    return point;
}

} // namespace host::elements

#endif
