/* A plain reference of the smoothing for the benchmark: face normals by
 * Newell's method, one record per corner sorted with std::sort, runs of
 * equal corners summed with the strict cosine test, packed like the
 * module's slots. No elements, no host calls. */
#ifndef BENCH_FACETNORM_REFERENCE_SMOOTHING_H
#define BENCH_FACETNORM_REFERENCE_SMOOTHING_H

#include <array>
#include <vector>

#include "curved_grid.h"

using PackedSlots = std::vector<std::array<int16_t, 3>>; // 4 per quad

PackedSlots referenceSmoothing(const GridMesh &mesh, double angle);

#endif
