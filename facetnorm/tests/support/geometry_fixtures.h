/* Meshes for the tests, as chains of shapes: squares, pyramids, cylinders,
 * grids and random meshes in design units. */
#ifndef FACETNORM_TESTS_GEOMETRY_FIXTURES_H
#define FACETNORM_TESTS_GEOMETRY_FIXTURES_H

#include <cstdint>
#include <vector>

#include "support/chain_builder.h"

namespace facetnorm_test {

using Corners = std::vector<IPoint3d>;

// Appends one shape per face.
void appendShapes(Chain &chain, const std::vector<Corners> &faces);

// An axis-aligned square in the z = 0 plane from (x, y), counter-clockwise.
Corners squareXY(int32_t x, int32_t y, int32_t side);

// A square pyramid: four sloped triangles and the base, outward normals.
std::vector<Corners> pyramid(int32_t half, int32_t height);
// The side of a cylinder of k quads around the z axis.
std::vector<Corners> cylinder(int k, int32_t radius, int32_t height);
// A flat grid of cells x cells squares.
std::vector<Corners> flatGrid(int cells, int32_t side);
// A grid of cells x cells quads over a smooth dome (height 0.3 x the
// width), row by row: its corners come in nearly ascending order.
std::vector<Corners> domeGrid(int cells, int32_t side);
// Triangles around one apex: `count` of them on a circle of `radius`, the
// apex `height` above its centre.
std::vector<Corners> fan(int count, int32_t radius, int32_t height);
// A grid of quads (some split into triangles) over random heights.
std::vector<Corners> randomTerrain(unsigned seed, int cells, int32_t side, int32_t relief);
// Random triangles whose corners come from a small pool of points.
std::vector<Corners> randomSoup(unsigned seed, int triangles, int poolSize, int32_t extent);

} // namespace facetnorm_test

#endif
