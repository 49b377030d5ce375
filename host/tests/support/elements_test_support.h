// Helpers of the element tests: elements built in plain byte buffers and
// chains that free themselves.
#ifndef HOST_TESTS_ELEMENTS_TEST_SUPPORT_H
#define HOST_TESTS_ELEMENTS_TEST_SUPPORT_H

#include <cstring>
#include <vector>

#include "host_control.h"

namespace elements_test {

// An element in a byte buffer with room to grow to the element size limit.
struct ElementBuffer {
    // Zero-filled, so bytes that a create call does not write have a known value.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(APX_MAX_ELEMENT_BYTES + 64, 0);
    // Points into bytes, so it holds only while the buffer lives and the vector is not resized.
    Element *element() { return reinterpret_cast<Element *>(bytes.data()); }
    // The element without the unused rest of the buffer. elementWords counts 16-bit words, so a
    // value of 20 gives 40 bytes.
    std::vector<uint8_t> current() const {
        const auto *e = reinterpret_cast<const Element *>(bytes.data());
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2 * e->header.elementWords);
    }
};

inline ElementBuffer shapeBuffer(const std::vector<IPoint3d> &corners) {
    ElementBuffer buffer;
    apxElement_createShape(buffer.element(), buffer.bytes.size(), corners.data(),
                           static_cast<int>(corners.size()));
    return buffer;
}

// The caller owns the descriptor; putting it in an OwnedChain's head gets it freed.
inline ElementDescriptor *newShape(const std::vector<IPoint3d> &corners) {
    ElementBuffer buffer = shapeBuffer(corners);
    ElementDescriptor *dscr = nullptr;
    apxElmdscr_create(&dscr, buffer.element());
    return dscr;
}

// A square of side 10 whose first corner is (x, 0, 0): newSquare(30) spans 30 to 40, and firstX
// gives 30 back.
inline ElementDescriptor *newSquare(int32_t x) {
    return newShape({{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x, 10, 0}});
}

inline ElementDescriptor *newCell() {
    ElementBuffer buffer;
    apxElement_createComplexHeader(buffer.element(), buffer.bytes.size(), APX_ELEMENT_CELL_HEADER);
    ElementDescriptor *dscr = nullptr;
    apxElmdscr_create(&dscr, buffer.element());
    return dscr;
}

inline int32_t firstX(const ElementDescriptor *dscr) {
    int32_t x;
    // Copied bytewise because the offset is in bytes and need not suit an int32_t pointer.
    std::memcpy(&x, reinterpret_cast<const uint8_t *>(&dscr->element) + APX_SHAPE_VERTICES_OFFSET, 4);
    return x;
}

// Frees the whole chain from head when it goes out of scope. Copying is deleted because two owners
// would free the same chain twice.
struct OwnedChain {
    ElementDescriptor *head = nullptr;
    OwnedChain() = default;
    OwnedChain(const OwnedChain &) = delete;
    OwnedChain &operator=(const OwnedChain &) = delete;
    ~OwnedChain() { apxElmdscr_freeAll(&head); }
};

} // namespace elements_test

#endif
