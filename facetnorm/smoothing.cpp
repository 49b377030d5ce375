/* smoothShapes: collect the shapes, sort their vertex references by
 * corner, smooth every run of two or more equal corners, then replace each
 * shape of the chain by its working copy. */
#include "smooth_shapes.h"

#include <cmath>

#include "collect_shapes.h"
#include "smooth_group.h"
#include "vertex_order.h"

namespace facetnorm {

namespace {

void smoothEqualCorners(ShapeTable &table, double cosLimit) {
    size_t runStart = 0;
    while (runStart < table.refCount) {
        size_t runEnd = runStart + 1;
        while (runEnd < table.refCount && sameCorner(table, table.refs[runStart], table.refs[runEnd])) ++runEnd;
        if (runEnd - runStart >= 2)
            smoothVertexGroup(table, &table.refs[runStart], &table.refs[runEnd - 1], cosLimit);
        runStart = runEnd;
    }
}

void replaceShapesByWorkingCopies(ShapeTable &table, ElementDescriptor **head) {
    for (size_t k = 0; k < table.shapeCount; ++k) {
        ShapeRecord &record = table.shapes[k];
        apxElmdscr_display(record.workingCopy, 0, APX_DRAW_NORMAL);
        ElementDescriptor **slot = record.source == *head ? head : &record.source;
        if (apxElmdscr_replaceDscr(slot, record.workingCopy) != 0) apxElmdscr_freeAll(&record.workingCopy);
    }
}

} // namespace

int smoothShapes(ElementDescriptor **head, double angle) {
    double cosLimit = std::cos(angle);
    ShapeTable &table = shapeTable;
    table = ShapeTable{};
    if (collectShapes(table, *head) != 0) return APX_NO_MEMORY;
    if (table.shapeCount == 0) {
        releaseArrays(table);
        return 0;
    }
    sortVertexRefs();
    smoothEqualCorners(table, cosLimit);
    replaceShapesByWorkingCopies(table, head);
    releaseArrays(table);
    return 0;
}

} // namespace facetnorm
