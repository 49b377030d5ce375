/* Element descriptors: making, linking, copying, replacing and freeing the
 * nodes of an element chain. Every descriptor is one host-heap block of the
 * 32-byte node and its element, so the allocator ledger sees them all. */
#include "apx_allocator.h"
#include "element_layout.h"

using namespace host::elements;

namespace {

constexpr size_t kNodeBytes = APX_ELEMENT_IN_DESCRIPTOR_OFFSET;

ElementDescriptor *allocateDescriptor(const Element *element) {
    size_t bytes = elementBytes(element);
    auto *dscr = static_cast<ElementDescriptor *>(dlmSystem_apxMalloc(kNodeBytes + bytes));
    if (!dscr) return nullptr;
    std::memset(dscr, 0, kNodeBytes);
    std::memcpy(&dscr->element, element, bytes);
    return dscr;
}

bool isLinked(const ElementDescriptor *dscr) { return dscr->next || dscr->previous || dscr->parent; }

// Points the neighbours, the parent and the components of `dscr` at it
// (after it moved or took another descriptor's place).
void relinkNeighbours(ElementDescriptor *dscr, const ElementDescriptor *oldAddress) {
    if (dscr->previous) dscr->previous->next = dscr;
    if (dscr->next) dscr->next->previous = dscr;
    if (dscr->parent && dscr->parent->firstComponent == oldAddress) dscr->parent->firstComponent = dscr;
    for (ElementDescriptor *c = dscr->firstComponent; c; c = c->next) c->parent = dscr;
}

void freeComponentsAndSelf(ElementDescriptor *dscr) {
    ElementDescriptor *component = dscr->firstComponent;
    while (component) {
        ElementDescriptor *next = component->next;
        freeComponentsAndSelf(component);
        component = next;
    }
    dlmSystem_apxFree(dscr);
}

// Copies dscr and its components; null (nothing left allocated) on failure.
ElementDescriptor *copyWithComponents(const ElementDescriptor *source) {
    ElementDescriptor *copy = allocateDescriptor(&source->element);
    if (!copy) return nullptr;
    copy->isComplexHeader = source->isComplexHeader;
    copy->filePosition = source->filePosition;
    copy->fileNumber = source->fileNumber;
    ElementDescriptor *last = nullptr;
    for (const ElementDescriptor *c = source->firstComponent; c; c = c->next) {
        ElementDescriptor *component = copyWithComponents(c);
        if (!component) {
            freeComponentsAndSelf(copy);
            return nullptr;
        }
        component->parent = copy;
        component->previous = last;
        if (last)
            last->next = component;
        else
            copy->firstComponent = component;
        last = component;
    }
    return copy;
}

// Whether the element's bytes lie in the descriptor's block (node and
// element), compared as addresses.
bool overlapsBlock(const Element *element, size_t bytes, const ElementDescriptor *dscr) {
    auto from = reinterpret_cast<uintptr_t>(element);
    auto blockFrom = reinterpret_cast<uintptr_t>(dscr);
    uintptr_t blockTo = blockFrom + kNodeBytes + elementBytes(&dscr->element);
    return from < blockTo && blockFrom < from + bytes;
}

// replaceElement for an element that lies in the descriptor's own block:
// it is copied aside before the block is resized.
int replaceWithOwnElement(ElementDescriptor **dscr, const Element *element, size_t bytes) {
    ElementDescriptor *old = *dscr;
    auto *copy = static_cast<uint8_t *>(dlmSystem_apxMalloc(bytes));
    if (!copy) return APX_NO_MEMORY;
    std::memcpy(copy, element, bytes);
    auto *moved = static_cast<ElementDescriptor *>(dlmSystem_apxRealloc(old, kNodeBytes + bytes));
    if (!moved) {
        dlmSystem_apxFree(copy);
        return APX_NO_MEMORY;
    }
    std::memcpy(&moved->element, copy, bytes);
    dlmSystem_apxFree(copy);
    relinkNeighbours(moved, old);
    *dscr = moved;
    return APX_SUCCESS;
}

} // namespace

extern "C" {

APX_EXPORT int apxElmdscr_create(ElementDescriptor **dscr, const Element *element) {
    if (!dscr) return APX_ERROR;
    *dscr = nullptr;
    if (!elementIsValid(element)) return APX_ERROR;
    ElementDescriptor *made = allocateDescriptor(element);
    if (!made) return APX_NO_MEMORY;
    made->isComplexHeader = isComplexHeaderType(elementType(element)) ? 1 : 0;
    *dscr = made;
    return APX_SUCCESS;
}

APX_EXPORT int apxElmdscr_appendElement(ElementDescriptor **head, ElementDescriptor *dscr) {
    if (!head || !dscr || isLinked(dscr) || *head == dscr) return APX_ERROR;
    if (!*head) {
        *head = dscr;
        return APX_SUCCESS;
    }
    ElementDescriptor *last = *head;
    while (last->next) last = last->next;
    last->next = dscr;
    dscr->previous = last;
    return APX_SUCCESS;
}

APX_EXPORT int apxElmdscr_appendComponent(ElementDescriptor *complexHeader, ElementDescriptor *component) {
    if (!complexHeader || !component || component == complexHeader || isLinked(component)) return APX_ERROR;
    if (!isComplexHeaderType(elementType(&complexHeader->element)) ||
        elementBytes(&complexHeader->element) < sizeof(ComplexElementHead))
        return APX_ERROR;
    ComplexElementHead head;
    std::memcpy(&head, &complexHeader->element, sizeof head);
    if (head.componentCount == UINT16_MAX) return APX_ERROR;
    ++head.componentCount;
    std::memcpy(&complexHeader->element, &head, sizeof head);

    complexHeader->isComplexHeader = 1;
    component->parent = complexHeader;
    component->element.header.typeWord |= APX_ELEMENT_COMPONENT_BIT;
    if (!complexHeader->firstComponent) {
        complexHeader->firstComponent = component;
        return APX_SUCCESS;
    }
    ElementDescriptor *last = complexHeader->firstComponent;
    while (last->next) last = last->next;
    last->next = component;
    component->previous = last;
    return APX_SUCCESS;
}

APX_EXPORT int apxElmdscr_duplicateSingle(ElementDescriptor **copy, const ElementDescriptor *source) {
    if (!copy) return APX_ERROR;
    *copy = nullptr;
    if (!source) return APX_ERROR;
    *copy = copyWithComponents(source);
    return *copy ? APX_SUCCESS : APX_NO_MEMORY;
}

APX_EXPORT void apxElmdscr_freeAll(ElementDescriptor **dscr) {
    if (!dscr) return;
    ElementDescriptor *current = *dscr;
    while (current) {
        ElementDescriptor *next = current->next;
        freeComponentsAndSelf(current);
        current = next;
    }
    *dscr = nullptr;
}

APX_EXPORT int apxElmdscr_replaceElement(ElementDescriptor **dscr, const Element *element) {
    if (!dscr || !*dscr || !elementIsValid(element)) return APX_ERROR;
    ElementDescriptor *old = *dscr;
    size_t bytes = elementBytes(element);
    // An element inside the descriptor's own block would move with it:
    // only then is it copied aside first.
    if (overlapsBlock(element, bytes, old)) return replaceWithOwnElement(dscr, element, bytes);
    auto *moved = static_cast<ElementDescriptor *>(dlmSystem_apxRealloc(old, kNodeBytes + bytes));
    if (!moved) return APX_NO_MEMORY;
    std::memcpy(&moved->element, element, bytes);
    relinkNeighbours(moved, old);
    *dscr = moved;
    return APX_SUCCESS;
}

APX_EXPORT int apxElmdscr_replaceDscr(ElementDescriptor **slot, ElementDescriptor *replacement) {
    if (!slot || !*slot || !replacement || replacement == *slot || isLinked(replacement)) return APX_ERROR;
    ElementDescriptor *old = *slot;
    replacement->next = old->next;
    replacement->previous = old->previous;
    replacement->parent = old->parent;
    uint16_t componentBit = old->element.header.typeWord & APX_ELEMENT_COMPONENT_BIT;
    replacement->element.header.typeWord = static_cast<uint16_t>(
        (replacement->element.header.typeWord & ~APX_ELEMENT_COMPONENT_BIT) | componentBit);
    relinkNeighbours(replacement, old);

    old->next = old->previous = old->parent = nullptr;
    freeComponentsAndSelf(old);
    *slot = replacement;
    return APX_SUCCESS;
}

} // extern "C"
