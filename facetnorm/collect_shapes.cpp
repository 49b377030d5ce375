/* collectShapes: the walk over the caller's chain. It visits every element:
 * a complex element's components before its successors, and after the last
 * component it climbs back through the parents to their successors, so no
 * shape of the chain is left out. Shapes whose vertex count is not usable
 * and shapes that span no plane are passed over, untouched. */
#include "collect_shapes.h"

#include <climits>

#include "shape_access.h"

namespace facetnorm {

namespace {

// The element after `dscr` in the walk; components first when `descend`.
ElementDescriptor *nextInWalk(ElementDescriptor *dscr, bool descend) {
    if (descend && dscr->firstComponent) return dscr->firstComponent;
    for (; dscr; dscr = dscr->parent)
        if (dscr->next) return dscr->next;
    return nullptr;
}

// Records one shape; 0 when it was recorded or passed over, -116 on failure.
int collectShape(ShapeTable &table, ElementDescriptor *source) {
    if (!hasUsableVertexCount(source->element)) return 0;
    DVector3d faceNormal;
    if (apxElmdscr_extractNormal(&faceNormal, nullptr, source, nullptr) != 0) return 0;
    if (table.shapeCount >= static_cast<size_t>(INT32_MAX)) return APX_NO_MEMORY;

    ElementDescriptor *copy = nullptr;
    if (apxElmdscr_duplicateSingle(&copy, source) != 0 || !copy) return APX_NO_MEMORY;
    if (appendShapeRecord(table, {faceNormal, copy, source}) != 0) {
        apxElmdscr_freeAll(&copy);
        return APX_NO_MEMORY;
    }
    int32_t shapeIndex = static_cast<int32_t>(table.shapeCount - 1);
    int closingVertex = vertexCountOf(source->element) - 1;
    for (int32_t v = 0; v < closingVertex; ++v)
        if (appendVertexRef(table, {v, shapeIndex}) != 0) return APX_NO_MEMORY;
    apxElmdscr_display(copy, 0, APX_DRAW_HIGHLIGHT);
    return 0;
}

} // namespace

void releaseWorkingCopies(ShapeTable &table) {
    for (size_t k = 0; k < table.shapeCount; ++k) apxElmdscr_freeAll(&table.shapes[k].workingCopy);
}

int collectShapes(ShapeTable &table, ElementDescriptor *head) {
    for (ElementDescriptor *dscr = head; dscr;) {
        bool isShape = elementTypeOf(dscr->element) == kShapeType;
        if (isShape && collectShape(table, dscr) != 0) {
            releaseWorkingCopies(table);
            releaseArrays(table);
            return APX_NO_MEMORY;
        }
        dscr = nextInWalk(dscr, !isShape);
    }
    return 0;
}

} // namespace facetnorm
