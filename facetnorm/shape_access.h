/* Reading a shape element's vertex count and vertices, with the count
 * checked against the room the element really has. */
#ifndef FACETNORM_SHAPE_ACCESS_H
#define FACETNORM_SHAPE_ACCESS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "apxapi.h"

namespace facetnorm {

constexpr int kShapeType = APX_ELEMENT_SHAPE;

inline int elementTypeOf(const Element &element) {
    return (element.header.typeWord & APX_ELEMENT_TYPE_MASK) >> APX_ELEMENT_TYPE_SHIFT;
}

inline int vertexCountOf(const Element &element) {
    int16_t count;
    std::memcpy(&count, reinterpret_cast<const uint8_t *>(&element) + APX_SHAPE_VERTEX_COUNT_OFFSET,
                sizeof count);
    return count;
}

// Vertices that fit between byte 44 and the end of the element's body.
inline int vertexCapacityOf(const Element &element) {
    size_t size = static_cast<size_t>(element.header.elementWords) * 2;
    size_t bodyEnd = static_cast<size_t>(element.header.attributeWords) * 2;
    if (bodyEnd > size) bodyEnd = size;
    if (bodyEnd < APX_SHAPE_VERTICES_OFFSET) return 0;
    return static_cast<int>((bodyEnd - APX_SHAPE_VERTICES_OFFSET) / APX_SHAPE_VERTEX_BYTES);
}

// A shape whose vertex count makes sense: at least 2, and no more than the
// element holds.
inline bool hasUsableVertexCount(const Element &element) {
    int count = vertexCountOf(element);
    return count >= 2 && count <= vertexCapacityOf(element);
}

inline const IPoint3d *vertexOf(const Element &element, int32_t index) {
    return reinterpret_cast<const IPoint3d *>(reinterpret_cast<const uint8_t *>(&element) +
                                              APX_SHAPE_VERTICES_OFFSET +
                                              static_cast<size_t>(index) * APX_SHAPE_VERTEX_BYTES);
}

} // namespace facetnorm

#endif
