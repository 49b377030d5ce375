/* Chain building and byte-level reading for the tests. */
#include "support/chain_builder.h"

#include <cmath>
#include <cstring>

namespace facetnorm_test {

namespace {

uint16_t word(const uint8_t *at) {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

const uint8_t *bytes(const Element &element) { return reinterpret_cast<const uint8_t *>(&element); }

} // namespace

ElementDescriptor *makeShape(const std::vector<IPoint3d> &corners) {
    std::vector<uint8_t> buffer(APX_MAX_ELEMENT_BYTES);
    auto *element = reinterpret_cast<Element *>(buffer.data());
    if (apxElement_createShape(element, buffer.size(), corners.data(), static_cast<int>(corners.size())) != 0)
        return nullptr;
    ElementDescriptor *dscr = nullptr;
    apxElmdscr_create(&dscr, element);
    return dscr;
}

ElementDescriptor *makeComplexHeader(int type) {
    std::vector<uint8_t> buffer(64);
    auto *element = reinterpret_cast<Element *>(buffer.data());
    if (apxElement_createComplexHeader(element, buffer.size(), type) != 0) return nullptr;
    ElementDescriptor *dscr = nullptr;
    apxElmdscr_create(&dscr, element);
    return dscr;
}

ElementDescriptor *makeLineString(const std::vector<IPoint3d> &points) {
    size_t size = 44 + 12 * points.size();
    std::vector<uint8_t> buffer(size, 0);
    ElementHeader header{};
    header.typeWord = APX_ELEMENT_LINE_STRING << APX_ELEMENT_TYPE_SHIFT;
    header.elementWords = static_cast<uint16_t>(size / 2);
    header.attributeWords = static_cast<uint16_t>(size / 2);
    std::memcpy(buffer.data(), &header, sizeof header);
    uint16_t count = static_cast<uint16_t>(points.size());
    std::memcpy(buffer.data() + 40, &count, 2);
    std::memcpy(buffer.data() + 44, points.data(), 12 * points.size());
    ElementDescriptor *dscr = nullptr;
    apxElmdscr_create(&dscr, reinterpret_cast<Element *>(buffer.data()));
    return dscr;
}

void append(Chain &chain, ElementDescriptor *dscr) { apxElmdscr_appendElement(&chain.head, dscr); }

void appendComponent(ElementDescriptor *header, ElementDescriptor *component) {
    apxElmdscr_appendComponent(header, component);
}

namespace {
void walkInto(ElementDescriptor *dscr, std::vector<ElementDescriptor *> &out) {
    for (; dscr; dscr = dscr->next) {
        out.push_back(dscr);
        walkInto(dscr->firstComponent, out);
    }
}

bool siblingsConsistent(ElementDescriptor *first, ElementDescriptor *parent) {
    if (first && first->previous) return false;
    for (ElementDescriptor *d = first; d; d = d->next) {
        if (d->parent != parent) return false;
        if (d->next && d->next->previous != d) return false;
        if (!siblingsConsistent(d->firstComponent, d)) return false;
    }
    return true;
}
} // namespace

std::vector<ElementDescriptor *> walk(ElementDescriptor *head) {
    std::vector<ElementDescriptor *> out;
    walkInto(head, out);
    return out;
}

std::vector<ElementDescriptor *> shapesOf(ElementDescriptor *head) {
    std::vector<ElementDescriptor *> shapes;
    for (ElementDescriptor *d : walk(head))
        if (apxElement_getType(&d->element) == APX_ELEMENT_SHAPE) shapes.push_back(d);
    return shapes;
}

bool linksAreConsistent(ElementDescriptor *head) { return siblingsConsistent(head, nullptr); }

std::vector<uint8_t> elementBytes(const ElementDescriptor *dscr) {
    const uint8_t *start = bytes(dscr->element);
    return std::vector<uint8_t>(start, start + 2 * static_cast<size_t>(dscr->element.header.elementWords));
}

int vertexCount(const Element &element) {
    int16_t count;
    std::memcpy(&count, bytes(element) + 40, 2);
    return count;
}

IPoint3d vertex(const Element &element, int index) {
    IPoint3d point;
    std::memcpy(&point, bytes(element) + 44 + 12 * static_cast<size_t>(index), 12);
    return point;
}

void setVertexCount(Element &element, int16_t count) {
    std::memcpy(reinterpret_cast<uint8_t *>(&element) + 40, &count, 2);
}

namespace {
// Calls `visit(offset, lengthBytes, identifier)` for each linkage.
template <typename Visit>
void forEachLinkage(const Element &element, Visit visit) {
    size_t end = 2 * static_cast<size_t>(element.header.elementWords);
    size_t offset = 2 * static_cast<size_t>(element.header.attributeWords);
    while (offset + 4 <= end) {
        size_t length = 2 * static_cast<size_t>(word(bytes(element) + offset) & 0x0FFF);
        if (length < 4 || offset + length > end) return;
        if (!visit(offset, length, word(bytes(element) + offset + 2))) return;
        offset += length;
    }
}
} // namespace

std::optional<NormalLinkage> readNormalLinkage(const Element &element) {
    std::optional<NormalLinkage> found;
    forEachLinkage(element, [&](size_t offset, size_t length, int identifier) {
        if (identifier != kNormalLinkageId) return true;
        const uint8_t *data = bytes(element) + offset + 4;
        NormalLinkage linkage;
        linkage.count = length >= 8 ? word(data + 2) : -1;
        for (size_t at = 4; at + 6 <= length - 4; at += 6) {
            int16_t v[3];
            std::memcpy(v, data + at, 6);
            linkage.slots.push_back({v[0], v[1], v[2]});
        }
        found = linkage;
        return false;
    });
    return found;
}

int countLinkages(const Element &element, int identifier) {
    int count = 0;
    forEachLinkage(element, [&](size_t, size_t, int id) {
        if (id == identifier) ++count;
        return true;
    });
    return count;
}

bool attachNormalLinkage(ElementDescriptor **dscr, int count, const std::vector<Packed> &slots) {
    std::vector<uint8_t> data(4 + 6 * slots.size());
    uint16_t reserved = 0, storedCount = static_cast<uint16_t>(count);
    std::memcpy(data.data(), &reserved, 2);
    std::memcpy(data.data() + 2, &storedCount, 2);
    for (size_t i = 0; i < slots.size(); ++i) {
        int16_t v[3] = {static_cast<int16_t>(slots[i].x), static_cast<int16_t>(slots[i].y),
                        static_cast<int16_t>(slots[i].z)};
        std::memcpy(data.data() + 4 + 6 * i, v, 6);
    }
    std::vector<uint8_t> copy = elementBytes(*dscr);
    copy.resize(copy.size() + 8 + data.size());
    // The format counts the slots actually present, whatever count says.
    std::vector<uint8_t> formatted = data;
    uint16_t present = static_cast<uint16_t>(slots.size());
    std::memcpy(formatted.data() + 2, &present, 2);
    LinkageFormat format = APX_LINKAGE_FORMAT(2, 6);
    LinkageHeader header = {APX_LINKAGE_USER_DATA, kNormalLinkageId};
    auto *element = reinterpret_cast<Element *>(copy.data());
    if (apxLinkage_appendToElement(element, &header, formatted.data(), 1, &format) != 0) return false;
    // Put the claimed count back into the stored linkage.
    LinkageHeader *stored =
        apxLinkage_extractFromElement(nullptr, element, kNormalLinkageId, 1, &format, 0, 0);
    if (!stored) return false;
    std::memcpy(reinterpret_cast<uint8_t *>(stored) + 6, &storedCount, 2);
    return apxElmdscr_replaceElement(dscr, element) == 0;
}

Packed pack(double x, double y, double z) {
    return {static_cast<int>(std::round(32767.0 * x)), static_cast<int>(std::round(32767.0 * y)),
            static_cast<int>(std::round(32767.0 * z))};
}

ChainSnapshot snapshot(ElementDescriptor *head) {
    ChainSnapshot s;
    for (ElementDescriptor *d : walk(head)) {
        s.descriptors.push_back(d);
        s.elements.push_back(elementBytes(d));
        s.links.push_back({d->next, d->previous, d->parent, d->firstComponent});
    }
    return s;
}

} // namespace facetnorm_test
