/* Test meshes. Random ones come from a seeded generator, so every run and
 * every failure is reproducible. */
#include "support/geometry_fixtures.h"

#include <cmath>
#include <random>

namespace facetnorm_test {

// Makes meshes as lists of corner lists in integer design units, and turns them into chains with
// one shape per face. Faces that share a point get exactly equal integer corners, because the
// point comes from one variable, table or formula; grouping corners by their coordinates depends
// on that. The order of faces in a list becomes their order in the chain.
void appendShapes(Chain &chain, const std::vector<Corners> &faces) {
    for (const Corners &face : faces) append(chain, makeShape(face));
}

Corners squareXY(int32_t x, int32_t y, int32_t side) {
    return {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}};
}

std::vector<Corners> pyramid(int32_t half, int32_t height) {
    IPoint3d apex = {0, 0, height};
    IPoint3d a = {-half, -half, 0}, b = {half, -half, 0}, c = {half, half, 0}, d = {-half, half, 0};
    // The base runs a, d, c, b, against the order of the sides, so its normal points down and away
    // from the solid.
    return {{a, b, apex}, {b, c, apex}, {c, d, apex}, {d, a, apex}, {a, d, c, b}};
}

std::vector<Corners> cylinder(int k, int32_t radius, int32_t height) {
    std::vector<IPoint3d> ring;
    for (int i = 0; i < k; ++i) {
        double t = 2 * M_PI * i / k;
        ring.push_back({static_cast<int32_t>(std::lround(radius * std::cos(t))),
                        static_cast<int32_t>(std::lround(radius * std::sin(t))), 0});
    }
    std::vector<Corners> faces;
    for (int i = 0; i < k; ++i) {
        // The index wraps, so the last quad ends on ring[0] and the side closes; with k = 4 and
        // radius 100 the ring is (100, 0), (0, 100), (-100, 0), (0, -100). The two ends stay open.
        IPoint3d p = ring[static_cast<size_t>(i)], q = ring[static_cast<size_t>((i + 1) % k)];
        faces.push_back({p, q, {q.x, q.y, height}, {p.x, p.y, height}});
    }
    return faces;
}

std::vector<Corners> flatGrid(int cells, int32_t side) {
    std::vector<Corners> faces;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) faces.push_back(squareXY(i * side, j * side, side));
    return faces;
}

std::vector<Corners> domeGrid(int cells, int32_t side) {
    double height = 0.3 * side * cells;
    auto point = [&](int i, int j) {
        // The sines are 0 on the border and 1 in the middle: with 4 cells of side 100, height is
        // 120, point(1, 1) gets 120 x 0.5 = 60 and point(2, 2) gets 120.
        double z = height * std::sin(M_PI * i / cells) * std::sin(M_PI * j / cells);
        return IPoint3d{i * side, j * side, static_cast<int32_t>(std::lround(z))};
    };
    std::vector<Corners> faces;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            faces.push_back({point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)});
    return faces;
}

std::vector<Corners> fan(int count, int32_t radius, int32_t height) {
    std::vector<IPoint3d> rim;
    for (int i = 0; i < count; ++i) {
        double t = 2 * M_PI * i / count;
        rim.push_back({static_cast<int32_t>(std::lround(radius * std::cos(t))),
                       static_cast<int32_t>(std::lround(radius * std::sin(t))), 0});
    }
    std::vector<Corners> faces;
    for (int i = 0; i < count; ++i)
        faces.push_back(
            {rim[static_cast<size_t>(i)], rim[static_cast<size_t>((i + 1) % count)], {0, 0, height}});
    return faces;
}

std::vector<Corners> randomTerrain(unsigned seed, int cells, int32_t side, int32_t relief) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> height(-relief, relief);
    std::vector<int32_t> z(static_cast<size_t>((cells + 1) * (cells + 1)));
    // The heights are drawn before the split choices below, from the same generator; another order
    // of draws would give another mesh for the same seed.
    for (int32_t &h : z) h = height(random);
    auto point = [&](int i, int j) {
        return IPoint3d{i * side, j * side, z[static_cast<size_t>(i * (cells + 1) + j)]};
    };
    std::vector<Corners> faces;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            IPoint3d a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
            if (random() % 3 == 0) {
                faces.push_back({a, b, c});
                faces.push_back({a, c, d});
            } else {
                faces.push_back({a, b, c, d});
            }
        }
    return faces;
}

std::vector<Corners> randomSoup(unsigned seed, int triangles, int poolSize, int32_t extent) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> coordinate(-extent, extent);
    std::vector<IPoint3d> pool(static_cast<size_t>(poolSize));
    for (IPoint3d &p : pool) p = {coordinate(random), coordinate(random), coordinate(random)};
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    std::vector<Corners> faces;
    while (faces.size() < static_cast<size_t>(triangles)) {
        IPoint3d a = pool[pick(random)], b = pool[pick(random)], c = pool[pick(random)];
        // Keep clearly non-degenerate triangles only.
        double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // The cross product's length is twice the area, so a triangle with an area below extent /
        // 2 is drawn again, as is one that picked the same pool point twice. The pool needs three
        // points that span a large enough triangle, or the loop does not end.
        if (std::sqrt(nx * nx + ny * ny + nz * nz) < 1.0 * extent) continue;
        faces.push_back({a, b, c});
    }
    return faces;
}

} // namespace facetnorm_test
