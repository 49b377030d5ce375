/* The module against the independent oracle, on meshes where every packed
 * component must come within 1 of the oracle's: random terrains and
 * triangle soups, a pyramid, cylinders of k quads and a flat grid, at
 * several angles. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/geometry_fixtures.h"
#include "support/module_fixture.h"
#include "support/normal_oracle.h"

namespace facetnorm_test {
namespace {

constexpr double kDegree = M_PI / 180.0;

struct MeshCase {
    std::string name;
    std::vector<Corners> faces;
    double angleDegrees;
};

class AgainstOracle : public ::testing::TestWithParam<MeshCase> {};

TEST_P(AgainstOracle, EveryComponentWithinOne) {
    ASSERT_TRUE(FacetNormModule::instance().loaded()) << FacetNormModule::instance().error();
    const MeshCase &c = GetParam();
    Chain chain;
    appendShapes(chain, c.faces);
    ASSERT_EQ(shapesOf(chain.head).size(), c.faces.size());
    double angle = c.angleDegrees * kDegree;
    std::vector<ExpectedShape> expected = predictSmoothing(chain.head, angle);

    ASSERT_EQ(FacetNormModule::instance().smoothShapes(&chain.head, angle), 0);
    size_t checked = 0;
    EXPECT_EQ(compareWithOracle(chain.head, expected, &checked), "");
    EXPECT_TRUE(linksAreConsistent(chain.head));
    size_t linked = 0;
    for (const ExpectedShape &e : expected) linked += e.hasLinkage ? 1 : 0;
    RecordProperty("checked_slots", static_cast<int>(checked));
    RecordProperty("shapes_with_linkage", static_cast<int>(linked));
}

std::vector<MeshCase> meshCases() {
    std::vector<MeshCase> cases;
    for (double angle : {10.0, 35.0, 60.0, 120.0}) {
        std::string a = std::to_string(static_cast<int>(angle));
        cases.push_back({"Pyramid_" + a, pyramid(1000, 700), angle});
        cases.push_back({"FlatGrid_" + a, flatGrid(6, 250), angle});
        for (int k : {3, 8, 12, 16, 40})
            cases.push_back({"Cylinder" + std::to_string(k) + "_" + a, cylinder(k, 50000, 30000), angle});
        for (unsigned seed : {1u, 2u, 3u})
            cases.push_back(
                {"Terrain" + std::to_string(seed) + "_" + a, randomTerrain(seed, 12, 1000, 600), angle});
        for (unsigned seed : {4u, 5u})
            cases.push_back(
                {"Soup" + std::to_string(seed) + "_" + a, randomSoup(seed, 300, 40, 100000), angle});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Meshes, AgainstOracle, ::testing::ValuesIn(meshCases()),
                         [](const ::testing::TestParamInfo<MeshCase> &info) { return info.param.name; });

// The oracle itself on a case worked out by hand: a cylinder of 8 quads is
// smoothed at 50 degrees (neighbours 45 apart) but not at 40.
TEST(OracleSelfCheck, CylinderOfEightQuads) {
    Chain chain;
    appendShapes(chain, cylinder(8, 100000, 1000));
    for (const ExpectedShape &e : predictSmoothing(chain.head, 40 * kDegree)) EXPECT_FALSE(e.hasLinkage);
    std::vector<ExpectedShape> smoothed = predictSmoothing(chain.head, 50 * kDegree);
    ASSERT_EQ(smoothed.size(), 8u);
    // Quad 0 spans angles 0..45 degrees; its corners at angle 0 average the
    // normals at -22.5 and 22.5 degrees: the radial direction (1, 0, 0).
    ASSERT_TRUE(smoothed[0].hasLinkage);
    EXPECT_EQ(smoothed[0].slots[0], (Packed{32767, 0, 0}));
    EXPECT_EQ(smoothed[0].slots[4], smoothed[0].slots[0]);
}

} // namespace
} // namespace facetnorm_test
