/* Chain building and byte-level reading for the tests. */
#include "support/chain_builder.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace facetnorm_test {

namespace {

// Builds single elements in byte buffers, has the host's calls turn them into descriptors, links
// those into chains, and decodes results from raw memory. Counts, vertices and linkage fields are
// read with memcpy, so their offsets need no alignment. shapesOf and snapshot rest on the visiting
// order of walk. The linkage readers share one loop over the attribute area, which runs from
// attributeWords to elementWords, both counted in 16-bit words and doubled to get bytes.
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

// Writes the element by hand: the head over the start of a zeroed buffer, then the points in one
// block at the vertex offset. The size in 16-bit words must fit uint16_t, because the casts drop
// higher bits.
ElementDescriptor *makeLineString(const std::vector<IPoint3d> &points) {
    size_t size = APX_LINE_STRING_VERTICES_OFFSET + APX_LINE_STRING_VERTEX_BYTES * points.size();
    std::vector<uint8_t> buffer(size, 0);
    LineStringElementHead head{};
    head.header.typeWord = APX_ELEMENT_LINE_STRING << APX_ELEMENT_TYPE_SHIFT;
    head.header.elementWords = static_cast<uint16_t>(size / 2);
    // Equal to elementWords, so the attribute area is empty and forEachLinkage stops before its
    // first step.
    head.header.attributeWords = static_cast<uint16_t>(size / 2);
    head.vertexCount = static_cast<uint16_t>(points.size());
    std::memcpy(buffer.data(), &head, sizeof head);
    std::memcpy(buffer.data() + APX_LINE_STRING_VERTICES_OFFSET, points.data(),
                APX_LINE_STRING_VERTEX_BYTES * points.size());
    ElementDescriptor *dscr = nullptr;
    apxElmdscr_create(&dscr, reinterpret_cast<Element *>(buffer.data()));
    return dscr;
}

void append(Chain &chain, ElementDescriptor *dscr) { apxElmdscr_appendElement(&chain.head, dscr); }

void appendComponent(ElementDescriptor *header, ElementDescriptor *component) {
    apxElmdscr_appendComponent(header, component);
}

namespace {
// Recursion goes down through components while the loop moves along siblings, so a header A with
// components B and C, followed by D, comes out as A, B, C, D.
void walkInto(ElementDescriptor *dscr, std::vector<ElementDescriptor *> &out) {
    for (; dscr; dscr = dscr->next) {
        out.push_back(dscr);
        walkInto(dscr->firstComponent, out);
    }
}

// The first sibling must have no previous, every sibling must name the given parent, and every
// successor must point back; recursion applies the same to components. The top level is checked
// against a null parent, and an empty list passes.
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

// Read as signed, so a count of -1 set through setVertexCount comes back as -1 rather than 65535.
int vertexCount(const Element &element) {
    int16_t count;
    std::memcpy(&count, bytes(element) + APX_SHAPE_VERTEX_COUNT_OFFSET, sizeof count);
    return count;
}

IPoint3d vertex(const Element &element, int index) {
    IPoint3d point;
    size_t at = APX_SHAPE_VERTICES_OFFSET + APX_SHAPE_VERTEX_BYTES * static_cast<size_t>(index);
    std::memcpy(&point, bytes(element) + at, sizeof point);
    return point;
}

// Changes the count alone; the header's sizes and the vertices stay, so the count can disagree
// with the body.
void setVertexCount(Element &element, int16_t count) {
    std::memcpy(reinterpret_cast<uint8_t *>(&element) + APX_SHAPE_VERTEX_COUNT_OFFSET, &count, sizeof count);
}

namespace {
// Calls `visit(offset, lengthBytes, identifier)` for each linkage.
template <typename Visit>
void forEachLinkage(const Element &element, Visit visit) {
    size_t end = 2 * static_cast<size_t>(element.header.elementWords);
    size_t offset = 2 * static_cast<size_t>(element.header.attributeWords);
    while (offset + APX_LINKAGE_HEADER_BYTES <= end) {
        const uint8_t *linkage = bytes(element) + offset;
        size_t length = 2 * static_cast<size_t>(word(linkage + offsetof(LinkageHeader, headerWord)) &
                                                APX_LINKAGE_LENGTH_MASK);
        // A length of 0 would never advance the offset, and a length past the end would lead the
        // visitor beyond the element, so the walk stops at either without visiting that linkage.
        if (length < APX_LINKAGE_HEADER_BYTES || offset + length > end) return;
        if (!visit(offset, length, word(linkage + offsetof(LinkageHeader, identifier)))) return;
        offset += length;
    }
}
} // namespace

std::optional<NormalLinkage> readNormalLinkage(const Element &element) {
    std::optional<NormalLinkage> found;
    forEachLinkage(element, [&](size_t offset, size_t length, int identifier) {
        if (identifier != kNormalLinkageId) return true;
        const uint8_t *data = bytes(element) + offset + APX_LINKAGE_HEADER_BYTES;
        size_t dataBytes = length - APX_LINKAGE_HEADER_BYTES;
        NormalLinkage linkage;
        // A stored 16-bit count is read as unsigned and cannot be -1, so that value marks data too
        // short to hold one.
        linkage.count = dataBytes >= kNormalDataFirstSlotOffset ? word(data + kNormalDataCountOffset) : -1;
        // The number of slots comes from the linkage's length and not from its count, so a count
        // that disagrees with the data stays visible to the test.
        for (size_t slot = 0; slot < normalSlotsFitting(dataBytes); ++slot) {
            PackedNormal v;
            std::memcpy(&v, data + normalSlotDataOffset(slot), sizeof v);
            linkage.slots.push_back({v.x, v.y, v.z});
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

// Appends the linkage with a truthful count, then overwrites that count in place: a count of 9
// with 4 slots is appended as 4 and patched to 9. The work is done on a copy and the descriptor is
// replaced last, so a failed append or extraction leaves the descriptor as it was.
bool attachNormalLinkage(ElementDescriptor **dscr, int count, const std::vector<Packed> &slots) {
    std::vector<uint8_t> data(normalDataBytes(slots.size()));
    uint16_t reserved = 0, storedCount = static_cast<uint16_t>(count);
    std::memcpy(data.data() + kNormalDataReservedOffset, &reserved, sizeof reserved);
    std::memcpy(data.data() + kNormalDataCountOffset, &storedCount, sizeof storedCount);
    for (size_t i = 0; i < slots.size(); ++i) {
        PackedNormal v = {static_cast<int16_t>(slots[i].x), static_cast<int16_t>(slots[i].y),
                          static_cast<int16_t>(slots[i].z)};
        std::memcpy(data.data() + normalSlotDataOffset(i), &v, sizeof v);
    }
    std::vector<uint8_t> copy = elementBytes(*dscr);
    // Room for the linkage's header and data, and a spare header's worth.
    copy.resize(copy.size() + 2 * APX_LINKAGE_HEADER_BYTES + data.size());
    // The format counts the slots actually present, whatever count says.
    std::vector<uint8_t> formatted = data;
    uint16_t present = static_cast<uint16_t>(slots.size());
    std::memcpy(formatted.data() + kNormalDataCountOffset, &present, sizeof present);
    LinkageHeader header = {kNormalLinkageHeaderWord, kNormalLinkageId};
    auto *element = reinterpret_cast<Element *>(copy.data());
    if (apxLinkage_appendToElement(element, &header, formatted.data(), 1, &kNormalLinkageFormat) != 0)
        return false;
    // Put the claimed count back into the stored linkage.
    LinkageHeader *stored =
        apxLinkage_extractFromElement(nullptr, element, kNormalLinkageId, 1, &kNormalLinkageFormat, 0, 0);
    if (!stored) return false;
    std::memcpy(reinterpret_cast<uint8_t *>(stored) + offsetof(VertexNormalLinkageHead, count), &storedCount,
                sizeof storedCount);
    return apxElmdscr_replaceElement(dscr, element) == 0;
}

Packed pack(double x, double y, double z) {
    // Halves go away from zero: with the scale of 32767, 0.5 becomes 16383.5 and is stored as
    // 16384, and -0.5 as -16384.
    return {static_cast<int>(std::round(kNormalComponentScale * x)),
            static_cast<int>(std::round(kNormalComponentScale * y)),
            static_cast<int>(std::round(kNormalComponentScale * z))};
}

// Element bytes are copied, so later edits to the chain do not reach an earlier snapshot, and
// comparing one from before a call with one from after shows the change.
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
