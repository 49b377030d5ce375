/* Out-of-memory at every allocation of one smoothing run: every host
 * allocation (through the host allocator's switch) and every request of the
 * module's own heap (through its test hook). While collecting, the run
 * answers -116, leaves the chain exactly as it was and leaks nothing; once
 * collected, it answers 0, leaks nothing, and only the vertex whose write
 * failed lacks its smoothed normal. */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/chain_builder.h"
#include "support/geometry_fixtures.h"
#include "support/module_fixture.h"

namespace facetnorm_test {
namespace {

constexpr double kAngle = 40 * M_PI / 180.0;

// A small mesh with shared corners, a complex element and an existing
// linkage, so that every path of the run allocates.
void buildMesh(Chain &chain) {
    std::vector<Corners> faces = randomTerrain(11, 3, 1000, 300);
    ElementDescriptor *cell = makeComplexHeader(APX_ELEMENT_CELL_HEADER);
    for (size_t i = 0; i < faces.size(); ++i) {
        ElementDescriptor *shape = makeShape(faces[i]);
        if (i == 1) attachNormalLinkage(&shape, 7, std::vector<Packed>(7, Packed{1, 2, 3}));
        if (i % 4 == 2)
            appendComponent(cell, shape);
        else
            append(chain, shape);
    }
    append(chain, cell);
}

struct ShapeResult {
    std::optional<NormalLinkage> linkage;
    Packed face;
};

std::vector<ShapeResult> results(ElementDescriptor *head) {
    std::vector<ShapeResult> out;
    for (ElementDescriptor *shape : shapesOf(head)) {
        DVector3d face{};
        apxElmdscr_extractNormal(&face, nullptr, shape, nullptr);
        out.push_back({readNormalLinkage(shape->element), pack(face.x, face.y, face.z)});
    }
    return out;
}

// The shape lost at most one vertex's normal (two slots for vertex 0):
// every slot is the clean run's, or the face normal where it differs.
::testing::AssertionResult atMostOneVertexLost(const ShapeResult &clean, const ShapeResult &failed) {
    if (!clean.linkage) {
        if (failed.linkage) return ::testing::AssertionFailure() << "a linkage appeared";
        return ::testing::AssertionSuccess();
    }
    if (!failed.linkage) return ::testing::AssertionSuccess(); // its only smoothed vertex failed
    if (failed.linkage->slots.size() != clean.linkage->slots.size())
        return ::testing::AssertionFailure() << "slot count differs";
    size_t differing = 0;
    for (size_t i = 0; i < clean.linkage->slots.size(); ++i) {
        if (failed.linkage->slots[i] == clean.linkage->slots[i]) continue;
        // The old linkage's marker stays when its in-place rewrite failed.
        bool face = failed.linkage->slots[i] == failed.face;
        bool marker = failed.linkage->slots[i] == (Packed{1, 2, 3});
        if (!face && !marker) return ::testing::AssertionFailure() << "slot " << i << " is neither";
        ++differing;
    }
    if (differing > 2) return ::testing::AssertionFailure() << differing << " slots differ";
    return ::testing::AssertionSuccess();
}

class SmoothingMemory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module().loaded()) << module().error();
        Chain chain;
        buildMesh(chain);
        unsigned long before = host::allocationCallCount();
        ASSERT_EQ(module().smoothShapes(&chain.head, kAngle), 0);
        hostAllocations_ = host::allocationCallCount() - before;
        clean_ = results(chain.head);
        ASSERT_GT(hostAllocations_, 10u);
    }
    const FacetNormModule &module() { return FacetNormModule::instance(); }

    // Smooths a fresh mesh with `arm` done just before the call and checks
    // the outcome against the clean run.
    void runWithFailure(const std::function<void()> &arm, const std::function<void()> &disarm,
                        const std::string &label, int &collectingFailures, int &laterFailures) {
        size_t liveBefore = host::liveBlockCount();
        unsigned long invalidFrees = host::invalidFreeCount();
        {
            Chain chain;
            buildMesh(chain);
            ChainSnapshot before = snapshot(chain.head);
            arm();
            int result = module().smoothShapes(&chain.head, kAngle);
            disarm();
            EXPECT_EQ(module().liveOwnAllocations(), 0u) << label;
            if (result == APX_NO_MEMORY) {
                ++collectingFailures;
                EXPECT_EQ(snapshot(chain.head), before) << label << ": chain changed";
            } else {
                ASSERT_EQ(result, 0) << label;
                EXPECT_TRUE(linksAreConsistent(chain.head)) << label;
                std::vector<ShapeResult> got = results(chain.head);
                ASSERT_EQ(got.size(), clean_.size()) << label;
                for (size_t k = 0; k < got.size(); ++k)
                    EXPECT_TRUE(atMostOneVertexLost(clean_[k], got[k])) << label << " shape " << k;
                ++laterFailures;
            }
        }
        EXPECT_EQ(host::liveBlockCount(), liveBefore) << label << ": leak";
        EXPECT_EQ(host::invalidFreeCount(), invalidFrees) << label;
    }

    unsigned long hostAllocations_ = 0;
    std::vector<ShapeResult> clean_;
};

TEST_F(SmoothingMemory, EveryHostAllocationFails) {
    int collecting = 0, later = 0;
    for (unsigned long nth = 1; nth <= hostAllocations_; ++nth)
        runWithFailure([nth] { host::failAllocationAfter(nth); }, [] { host::failAllocationAfter(0); },
                       "host allocation " + std::to_string(nth), collecting, later);
    EXPECT_GT(collecting, 0);
    EXPECT_GT(later, 0);
}

TEST_F(SmoothingMemory, EveryRequestOfTheModulesOwnHeapFails) {
    // Count the module's own requests of a clean run by failing ever later
    // ones until a run gets through untouched.
    int collecting = 0, later = 0;
    for (unsigned long nth = 1; nth <= 400; ++nth)
        runWithFailure([this, nth] { module().failOwnAllocationAfter(nth); },
                       [this] { module().failOwnAllocationAfter(0); }, "own request " + std::to_string(nth),
                       collecting, later);
    EXPECT_GT(collecting, 0);
    EXPECT_GT(later, 0);
}

} // namespace
} // namespace facetnorm_test
