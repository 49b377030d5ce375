/* Building element chains for the tests through the host's calls, and
 * reading them back straight from the bytes of the documented layout
 * (links, shape vertices, the normal linkage), through the records of
 * hostapi/ and independently of the module. */
#ifndef FACETNORM_TESTS_CHAIN_BUILDER_H
#define FACETNORM_TESTS_CHAIN_BUILDER_H

#include <cstdint>
#include <optional>
#include <vector>

#include "apx_normal_linkage.h"
#include "apxapi.h"

namespace facetnorm_test {

struct Packed {
    int x, y, z;
    bool operator==(const Packed &) const = default;
};

// A chain that frees itself.
class Chain {
public:
    Chain() = default;
    ~Chain() { apxElmdscr_freeAll(&head); }
    Chain(const Chain &) = delete;
    Chain &operator=(const Chain &) = delete;
    ElementDescriptor *head = nullptr;
};

// New unlinked descriptors (null on failure).
ElementDescriptor *makeShape(const std::vector<IPoint3d> &corners);
ElementDescriptor *makeComplexHeader(int type);
// A line string (type 4): a body of a 16-bit count and its points.
ElementDescriptor *makeLineString(const std::vector<IPoint3d> &points);

void append(Chain &chain, ElementDescriptor *dscr);
void appendComponent(ElementDescriptor *header, ElementDescriptor *component);

// Every descriptor of the chain in walk order: an element, its components
// (depth first), then its successors.
std::vector<ElementDescriptor *> walk(ElementDescriptor *head);
std::vector<ElementDescriptor *> shapesOf(ElementDescriptor *head);

// Whether every link of the chain agrees with its neighbours and parents.
bool linksAreConsistent(ElementDescriptor *head);

// The element bytes of a descriptor.
std::vector<uint8_t> elementBytes(const ElementDescriptor *dscr);
int vertexCount(const Element &element);
IPoint3d vertex(const Element &element, int index);
// Sets the shape's 16-bit vertex count.
void setVertexCount(Element &element, int16_t count);

struct NormalLinkage {
    int count = 0;
    std::vector<Packed> slots; // as many as fit the linkage's length
};
// The first normal linkage of the element, parsed from its attribute area.
std::optional<NormalLinkage> readNormalLinkage(const Element &element);
// Number of linkages with the identifier.
int countLinkages(const Element &element, int identifier);

// Attaches a normal linkage with the given count and slots through the
// host's append call (on a grown copy of the element).
bool attachNormalLinkage(ElementDescriptor **dscr, int count, const std::vector<Packed> &slots);

// The packed form of a unit normal: 32767 x, rounded halves away from 0.
Packed pack(double x, double y, double z);

// Everything that tells whether a chain was changed: for each descriptor
// in walk order, its address, links and element bytes.
struct ChainSnapshot {
    std::vector<ElementDescriptor *> descriptors;
    std::vector<std::vector<uint8_t>> elements;
    std::vector<std::vector<ElementDescriptor *>> links;
    bool operator==(const ChainSnapshot &) const = default;
};
ChainSnapshot snapshot(ElementDescriptor *head);

} // namespace facetnorm_test

#endif
