/* facetnorm_bench: smooths curved grids of N x N quads (N = 32 .. 1024, or
 * the range given as two arguments, for a profiler) through the loaded
 * module and through the plain reference in the same run, and prints
 * vertex references per second, the growth of the time against m log m,
 * the module's time as a ratio of the reference's, and, last, the ratio at
 * the largest N over the ratio at the smallest. Each side's time is its
 * fastest of three rounds taken in turn. Every module result is checked
 * against the reference (within 1 per component) so the figures compare
 * equal work. */
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apx_facetnorm.h"
#include "apx_normal_linkage.h"
#include "curved_grid.h"
#include "elements/element_control.h"
#include "host_control.h"
#include "reference_smoothing.h"

namespace {

using Clock = std::chrono::steady_clock;

const double kAngle = 30 * M_PI / 180.0;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int16_t packedComponent(double unit) {
    return static_cast<int16_t>(apxCnv_roundDoubleToLong(kNormalComponentScale * unit));
}

// Slot k of the shape's normal linkage, or the packed face normal.
bool moduleSlot(ElementDescriptor *shape, int k, const std::array<int16_t, 3> &face,
                std::array<int16_t, 3> &out) {
    LinkageHeader *linkage = apxLinkage_extractFromElement(nullptr, &shape->element, kNormalLinkageId, 1,
                                                           &kNormalLinkageFormat, 0, 0);
    if (!linkage) {
        out = face;
        return true;
    }
    // A quad's linkage: four corners and the closing vertex.
    if (static_cast<size_t>(apxLinkage_dataSize(linkage)) < normalDataBytes(5)) return false;
    PackedNormal packed;
    size_t slotAt = normalSlotLinkageOffset(static_cast<size_t>(k));
    std::memcpy(&packed, reinterpret_cast<uint8_t *>(linkage) + slotAt, sizeof packed);
    out = {packed.x, packed.y, packed.z};
    return true;
}

// Compares the smoothed chain with the reference; counts mismatches.
size_t mismatches(ElementDescriptor *head, const PackedSlots &reference) {
    size_t bad = 0, f = 0;
    for (ElementDescriptor *shape = head; shape; shape = shape->next, ++f) {
        DVector3d n;
        apxElmdscr_extractNormal(&n, nullptr, shape, nullptr);
        std::array<int16_t, 3> face = {packedComponent(n.x), packedComponent(n.y), packedComponent(n.z)};
        for (int k = 0; k < 4; ++k) {
            std::array<int16_t, 3> got;
            const std::array<int16_t, 3> &want = reference[4 * f + static_cast<size_t>(k)];
            if (!moduleSlot(shape, k, face, got)) {
                ++bad;
                continue;
            }
            for (int c = 0; c < 3; ++c)
                if (std::abs(got[static_cast<size_t>(c)] - want[static_cast<size_t>(c)]) > 1) {
                    ++bad;
                    break;
                }
        }
    }
    return bad;
}

struct Timing {
    double moduleSeconds = 0;    // per run, the fastest round
    double referenceSeconds = 0; // per run, the fastest round
    size_t mismatched = 0;
};

// Seconds per run of the reference over `runs` runs; its result in `out`.
double timeReference(const GridMesh &mesh, int runs, PackedSlots &out) {
    Clock::time_point start = Clock::now();
    for (int r = 0; r < runs; ++r) out = referenceSmoothing(mesh, kAngle);
    return secondsSince(start) / runs;
}

// Seconds per run of the module over `runs` runs, each on a fresh chain
// (built and freed outside the timing); the first run's result is
// compared with the reference.
double timeModule(FacetNormSmoothShapesFunction smooth, const GridMesh &mesh, int runs,
                  const PackedSlots &reference, size_t &mismatched) {
    double total = 0;
    for (int r = 0; r < runs; ++r) {
        ElementDescriptor *head = gridChain(mesh);
        if (!head) {
            std::fprintf(stderr, "facetnorm_bench: no memory for the chain\n");
            std::exit(1);
        }
        Clock::time_point start = Clock::now();
        int result = smooth(&head, kAngle);
        total += secondsSince(start);
        if (result != 0) {
            std::fprintf(stderr, "facetnorm_bench: smoothing failed with %d\n", result);
            std::exit(1);
        }
        if (r == 0) mismatched = mismatches(head, reference);
        apxElmdscr_freeAll(&head);
    }
    return total / runs;
}

// Rounds of both sides, taken in turn; each side's fastest round counts,
// so a moment of load from elsewhere on the machine weighs on neither.
constexpr int kRounds = 3;

Timing measure(FacetNormSmoothShapesFunction smooth, int cells) {
    GridMesh mesh = curvedGrid(cells);
    size_t refs = 4 * mesh.quads.size();
    int runs = static_cast<int>(std::max<size_t>(1, (1u << 20) / refs));
    Timing timing;
    PackedSlots reference;
    for (int round = 0; round < kRounds; ++round) {
        double referenceSeconds = timeReference(mesh, runs, reference);
        double moduleSeconds = timeModule(smooth, mesh, runs, reference, timing.mismatched);
        if (round == 0 || referenceSeconds < timing.referenceSeconds)
            timing.referenceSeconds = referenceSeconds;
        if (round == 0 || moduleSeconds < timing.moduleSeconds) timing.moduleSeconds = moduleSeconds;
    }
    return timing;
}

// N from `text`, a power of two from 32 to 1024; `fallback` when absent.
int cellsArgument(const char *text, int fallback) {
    if (!text) return fallback;
    int cells = std::atoi(text);
    bool powerOfTwo = cells > 0 && (cells & (cells - 1)) == 0;
    return powerOfTwo && cells >= 32 && cells <= 1024 ? cells : fallback;
}

} // namespace

int main(int argc, char **argv) {
    int firstCells = cellsArgument(argc > 1 ? argv[1] : nullptr, 32);
    int lastCells = cellsArgument(argc > 2 ? argv[2] : nullptr, 1024);
    if (lastCells < firstCells) lastCells = firstCells;
    host::setAllocatorLedger(false); // test support, off as in the host program
    host::LoadedModule module;
    std::string error;
    if (!host::loadModule(std::string(TESSA_MODULE_DIR) + "/facetnorm.so", module, error)) {
        std::fprintf(stderr, "facetnorm_bench: %s\n", error.c_str());
        return 1;
    }
    auto smooth = reinterpret_cast<FacetNormSmoothShapesFunction>(
        host::moduleSymbol(module, "facetNormDlm_smoothShapes"));
    if (!smooth) return 1;
    host::recordDisplays(false);

    std::printf("%6s %9s %10s %12s %14s %12s %8s %8s %8s %6s\n", "N", "shapes", "refs m", "module ms",
                "module refs/s", "reference ms", "ratio", "growth", "mlogm", "diff");
    double previousModule = 0, previousM = 0, firstRatio = 0, lastRatio = 0;
    for (int cells = firstCells; cells <= lastCells; cells *= 2) {
        Timing t = measure(smooth, cells);
        double m = 4.0 * cells * cells;
        double growth = previousModule > 0 ? t.moduleSeconds / previousModule : 0;
        double expected = previousM > 0 ? (m * std::log2(m)) / (previousM * std::log2(previousM)) : 0;
        std::printf("%6d %9d %10.0f %12.2f %14.3g %12.2f %8.2f %8.2f %8.2f %6zu\n", cells, cells * cells, m,
                    1e3 * t.moduleSeconds, m / t.moduleSeconds, 1e3 * t.referenceSeconds,
                    t.moduleSeconds / t.referenceSeconds, growth, expected, t.mismatched);
        std::fflush(stdout);
        lastRatio = t.moduleSeconds / t.referenceSeconds;
        if (cells == firstCells) firstRatio = lastRatio;
        previousModule = t.moduleSeconds;
        previousM = m;
    }
    std::printf("ratio: module time / reference time; growth: time / time at N/2; mlogm: the growth m log m "
                "predicts; diff: slots more than 1 from the reference\n");
    std::printf("ratio at N=%d / ratio at N=%d: %.2f\n", lastCells, firstCells, lastRatio / firstRatio);
    host::unloadModule(module);
    return 0;
}
