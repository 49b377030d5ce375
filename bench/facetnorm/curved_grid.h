/* The benchmark's mesh: an N x N grid of quads over a smooth dome, as
 * plain arrays and as a chain of shape elements. */
#ifndef BENCH_FACETNORM_CURVED_GRID_H
#define BENCH_FACETNORM_CURVED_GRID_H

#include <array>
#include <vector>

#include "apxapi.h"

struct GridMesh {
    std::vector<IPoint3d> points;          // (N + 1)^2 grid points
    std::vector<std::array<int, 4>> quads; // counter-clockwise corner indices
};

GridMesh curvedGrid(int cells);

// One shape per quad, in quad order; null on failure.
ElementDescriptor *gridChain(const GridMesh &mesh);

#endif
