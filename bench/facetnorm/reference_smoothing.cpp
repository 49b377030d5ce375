/* The reference smoothing: sort, group, sum. */
#include "reference_smoothing.h"

#include <algorithm>
#include <cmath>

namespace {

// Computes a smoothed normal for every quad corner by sorting corners by position and summing the
// face normals that meet at each point. Slots start as the plain face normals, and a corner's slot
// is replaced only when another face at its point lies within the angle.
struct Vec {
    double x, y, z;
};

// The face and corner lead back to slot 4 * face + corner after sorting has moved the record.
struct CornerRecord {
    IPoint3d point;
    int face;
    int corner;
};

// Compares the position alone, so corners at one point become neighbours, in no particular order
// among themselves.
bool cornerLess(const CornerRecord &a, const CornerRecord &b) {
    if (a.point.x != b.point.x) return a.point.x < b.point.x;
    if (a.point.y != b.point.y) return a.point.y < b.point.y;
    return a.point.z < b.point.z;
}

bool samePoint(const IPoint3d &a, const IPoint3d &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Works relative to the first corner, which keeps the products small. A flat square of side 1000,
// counter-clockwise from above, sums to z = 2,000,000, twice its area, so the unit normal is +z.
// The quad must have an area, since the length divides.
Vec faceNormal(const GridMesh &mesh, const std::array<int, 4> &quad) {
    Vec n = {0, 0, 0};
    const IPoint3d &origin = mesh.points[static_cast<size_t>(quad[0])];
    for (size_t k = 0; k < 4; ++k) {
        const IPoint3d &p = mesh.points[static_cast<size_t>(quad[k])];
        const IPoint3d &q = mesh.points[static_cast<size_t>(quad[(k + 1) % 4])];
        double ay = p.y - origin.y, az = p.z - origin.z, ax = p.x - origin.x;
        double by = q.y - origin.y, bz = q.z - origin.z, bx = q.x - origin.x;
        n.x += (ay - by) * (az + bz);
        n.y += (az - bz) * (ax + bx);
        n.z += (ax - bx) * (ay + by);
    }
    double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / length, n.y / length, n.z / length};
}

// The scale fits a unit component into int16_t: 0.5 becomes 16384, or -16384 when negated.
std::array<int16_t, 3> pack(const Vec &v, bool negate) {
    double s = negate ? -32767.0 : 32767.0;
    return {static_cast<int16_t>(std::lround(s * v.x)), static_cast<int16_t>(std::lround(s * v.y)),
            static_cast<int16_t>(std::lround(s * v.z))};
}

double dot(const Vec &a, const Vec &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

PackedSlots referenceSmoothing(const GridMesh &mesh, double angle) {
    double cosLimit = std::cos(angle);
    std::vector<Vec> normals;
    normals.reserve(mesh.quads.size());
    for (const auto &quad : mesh.quads) normals.push_back(faceNormal(mesh, quad));

    PackedSlots slots(4 * mesh.quads.size());
    std::vector<CornerRecord> corners;
    corners.reserve(slots.size());
    for (size_t f = 0; f < mesh.quads.size(); ++f) {
        std::array<int16_t, 3> face = pack(normals[f], false);
        for (int k = 0; k < 4; ++k) {
            slots[4 * f + static_cast<size_t>(k)] = face;
            corners.push_back({mesh.points[static_cast<size_t>(mesh.quads[f][static_cast<size_t>(k)])],
                               static_cast<int>(f), k});
        }
    }
    std::sort(corners.begin(), corners.end(), cornerLess);

    for (size_t start = 0; start < corners.size();) {
        size_t end = start + 1;
        while (end < corners.size() && samePoint(corners[start].point, corners[end].point)) ++end;
        // A run of one corner skips this loop and keeps its face normal.
        for (size_t p = start; end - start > 1 && p < end; ++p) {
            const Vec &np = normals[static_cast<size_t>(corners[p].face)];
            Vec sum = np;
            bool any = false;
            for (size_t q = start; q < end; ++q) {
                const Vec &nq = normals[static_cast<size_t>(corners[q].face)];
                // Tests against the corner's own face, not the running sum, so corners at one
                // point can end up with different normals. At 30 degrees the limit is about 0.866:
                // a face turned by 20 degrees (0.940) joins, one turned by 40 (0.766) does not.
                if (q == p || !(dot(np, nq) > cosLimit)) continue;
                sum = {sum.x + nq.x, sum.y + nq.y, sum.z + nq.z};
                any = true;
            }
            double length = std::sqrt(dot(sum, sum));
            // Opposite normals can cancel to almost nothing, which leaves no direction to
            // normalise.
            if (!any || length <= 1e-9) continue;
            Vec unit = {sum.x / length, sum.y / length, sum.z / length};
            slots[4 * static_cast<size_t>(corners[p].face) + static_cast<size_t>(corners[p].corner)] =
                pack(unit, dot(unit, np) < 0);
        }
        start = end;
    }
    return slots;
}
