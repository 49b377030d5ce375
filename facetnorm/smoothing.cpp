/* smoothShapes: collect the shapes, sort their vertex references by
 * corner, smooth every run of two or more equal corners, then replace each
 * shape of the chain by its working copy.
 *
 * The collection walks the caller's chain and visits every element: a
 * complex element's components before its successors, and after the last
 * component it climbs back through the parents to their successors, so no
 * shape of the chain is left out. Shapes whose vertex count is not usable
 * and shapes that span no plane are passed over, untouched.
 *
 * Corners are ordered by the x, then y, then z coordinate of the vertex in
 * its shape's working copy. Coordinates are compared with <, never by
 * subtraction, so values near the ends of the 32-bit range cannot overflow
 * into the wrong order.
 *
 * At one corner, the strict-cosine sum: the comparison always uses the two
 * face normals, never the running sum.
 *
 * The smoothing export calls this; it reaches the host only through
 * hostapi and leaves the linkage's bytes to normal_linkage.cpp. */
#include "smoothing.h"

#include <climits>
#include <cmath>

#include "module_heap.h"
#include "normal_linkage.h"
#include "shape_access.h"

namespace facetnorm {

namespace {

// A sum of unit normals shorter than this has cancelled out: its direction
// is rounding noise.
constexpr double kCancelledSumLength = 1e-9;

// --- Collecting the shapes of the chain into the shape table ---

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

// Frees the working copies recorded in the table.
void releaseWorkingCopies(ShapeTable &table) {
    for (size_t k = 0; k < table.shapeCount; ++k) apxElmdscr_freeAll(&table.shapes[k].workingCopy);
}

// Walks every element of the chain from `head` (components of complex
// elements, then the successors of every element) and, for each usable
// shape, records a working copy, its face normal and a reference per
// vertex. Returns 0, or -116 with every working copy made so far released
// and both arrays freed; the chain is not changed either way.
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

// --- The order of vertex references by corner ---

const IPoint3d &cornerOf(const ShapeTable &table, const VertexRef &ref) {
    return *vertexOf(table.shapes[ref.shape].workingCopy->element, ref.vertex);
}

int compareCoordinate(int32_t a, int32_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

// The sort's comparison (reads the module-wide shape table).
int compareVertexRefs(const void *left, const void *right, void *) {
    const IPoint3d &a = cornerOf(shapeTable, *static_cast<const VertexRef *>(left));
    const IPoint3d &b = cornerOf(shapeTable, *static_cast<const VertexRef *>(right));
    if (int order = compareCoordinate(a.x, b.x)) return order;
    if (int order = compareCoordinate(a.y, b.y)) return order;
    return compareCoordinate(a.z, b.z);
}

// Both references name a vertex at the same design coordinates.
bool sameCorner(const ShapeTable &table, const VertexRef &a, const VertexRef &b) {
    const IPoint3d &p = cornerOf(table, a);
    const IPoint3d &q = cornerOf(table, b);
    return p.x == q.x && p.y == q.y && p.z == q.z;
}

// Sorts the references of the module-wide shape table (the comparison
// reads its coordinates through it); 0 or 1 of them need no sort.
void sortVertexRefs() {
    if (shapeTable.refCount < 2) return;
    apxUtil_dlmQuickSort(shapeTable.refs, shapeTable.refs + (shapeTable.refCount - 1), sizeof(VertexRef),
                         compareVertexRefs, nullptr);
}

// --- Averaging the face normals of the shapes that meet at one corner ---

// For every reference p of the run first..last (all at one corner): the
// sum of p's face normal and the face normals q of the others for which
// dot(p, q) > cosLimit, normalised and stored as p's vertex normal. A
// vertex with no such neighbour, or whose sum has no length (faces that
// cancel), keeps its face normal.
void smoothVertexGroup(ShapeTable &table, const VertexRef *first, const VertexRef *last, double cosLimit) {
    for (const VertexRef *p = first; p <= last; ++p) {
        const DVector3d &faceP = table.shapes[p->shape].faceNormal;
        DVector3d sum = faceP;
        bool any = false;
        for (const VertexRef *q = first; q <= last; ++q) {
            if (q == p) continue;
            const DVector3d &faceQ = table.shapes[q->shape].faceNormal;
            if (apxVec_dotProduct(&faceP, &faceQ) > cosLimit) {
                apxVec_addPoint(&sum, &sum, &faceQ);
                any = true;
            }
        }
        if (!any) continue;
        if (apxVec_normalize(&sum, &sum) <= kCancelledSumLength) continue;
        // A failed write leaves this vertex without its normal; the run goes on.
        setVertexNormal(table, *p, sum);
    }
}

// --- The run ---

void smoothEqualCorners(ShapeTable &table, double cosLimit) {
    size_t runStart = 0;
    while (runStart < table.refCount) {
        size_t runEnd = runStart + 1;
        while (runEnd < table.refCount && sameCorner(table, table.refs[runStart], table.refs[runEnd]))
            ++runEnd;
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
