/* smoothVertexGroup: the strict-cosine sum over one run of equal corners.
 * The comparison always uses the two face normals, never the running sum. */
#include "smooth_group.h"

#include "normal_linkage.h"

namespace facetnorm {

namespace {
// A sum of unit normals shorter than this has cancelled out: its direction
// is rounding noise.
constexpr double kCancelledSumLength = 1e-9;
} // namespace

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

} // namespace facetnorm
