/* Elements: their size and type, and building new shapes and complex
 * headers in a caller's buffer. */
#include <algorithm>

#include "element_layout.h"

using namespace host::elements;

namespace {

void clearHeader(ElementHeader &header, int type, size_t bytes) {
    std::memset(&header, 0, sizeof header);
    header.typeWord = static_cast<uint16_t>((type << APX_ELEMENT_TYPE_SHIFT) & APX_ELEMENT_TYPE_MASK);
    header.elementWords = static_cast<uint16_t>(bytes / 2);
    header.attributeWords = static_cast<uint16_t>(bytes / 2);
}

void setRange(ElementHeader &header, const IPoint3d *points, int count) {
    IPoint3d low = points[0], high = points[0];
    for (int i = 1; i < count; ++i) {
        low.x = std::min(low.x, points[i].x);
        low.y = std::min(low.y, points[i].y);
        low.z = std::min(low.z, points[i].z);
        high.x = std::max(high.x, points[i].x);
        high.y = std::max(high.y, points[i].y);
        high.z = std::max(high.z, points[i].z);
    }
    header.rangeLow = low;
    header.rangeHigh = high;
}

} // namespace

extern "C" {

APX_EXPORT int apxElement_size(const Element *element) {
    return element ? static_cast<int>(elementBytes(element)) : 0;
}

APX_EXPORT int apxElement_getType(const Element *element) { return element ? elementType(element) : 0; }

APX_EXPORT int apxElement_createShape(Element *element, size_t bufferBytes, const IPoint3d *corners,
                                      int cornerCount) {
    if (!element || !corners || cornerCount < 2) return APX_ERROR;
    size_t vertexCount = static_cast<size_t>(cornerCount) + 1;
    size_t bytes = APX_SHAPE_VERTICES_OFFSET + vertexCount * APX_SHAPE_VERTEX_BYTES;
    if (bytes > APX_MAX_ELEMENT_BYTES || bytes > bufferBytes) return APX_ERROR;

    ShapeElementHead head;
    clearHeader(head.header, APX_ELEMENT_SHAPE, bytes);
    setRange(head.header, corners, cornerCount);
    head.vertexCount = static_cast<int16_t>(vertexCount);
    head.reserved = 0;
    uint8_t *out = bytesOf(element);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + APX_SHAPE_VERTICES_OFFSET, corners,
                static_cast<size_t>(cornerCount) * APX_SHAPE_VERTEX_BYTES);
    std::memcpy(out + APX_SHAPE_VERTICES_OFFSET + static_cast<size_t>(cornerCount) * APX_SHAPE_VERTEX_BYTES,
                &corners[0], APX_SHAPE_VERTEX_BYTES);
    return APX_SUCCESS;
}

APX_EXPORT int apxElement_createComplexHeader(Element *element, size_t bufferBytes, int type) {
    if (!element || !isComplexHeaderType(type) || bufferBytes < sizeof(ComplexElementHead)) return APX_ERROR;
    ComplexElementHead head;
    clearHeader(head.header, type, sizeof head);
    head.componentCount = 0;
    head.reserved = 0;
    std::memcpy(element, &head, sizeof head);
    return APX_SUCCESS;
}

} // extern "C"
