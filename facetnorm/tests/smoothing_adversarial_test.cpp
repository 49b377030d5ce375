/* The module against the independent oracle on inputs that are hard for
 * the sort of the vertex references: many references at one corner (fans
 * stacked on one another, the same square many times over), and chains
 * whose corners come in ascending, descending or up-then-down order. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/geometry_fixtures.h"
#include "support/module_fixture.h"
#include "support/normal_oracle.h"

namespace facetnorm_test {
namespace {

constexpr double kDegree = M_PI / 180.0;

struct AdversarialCase {
    std::string name;
    std::vector<Corners> faces;
    double angleDegrees;
};

class AdversarialInput : public ::testing::TestWithParam<AdversarialCase> {};

TEST_P(AdversarialInput, AgreesWithTheOracle) {
    ASSERT_TRUE(FacetNormModule::instance().loaded()) << FacetNormModule::instance().error();
    const AdversarialCase &c = GetParam();
    Chain chain;
    appendShapes(chain, c.faces);
    ASSERT_EQ(shapesOf(chain.head).size(), c.faces.size());
    double angle = c.angleDegrees * kDegree;
    std::vector<ExpectedShape> expected = predictSmoothing(chain.head, angle);

    ASSERT_EQ(FacetNormModule::instance().smoothShapes(&chain.head, angle), 0);
    EXPECT_EQ(compareWithOracle(chain.head, expected), "");
    EXPECT_TRUE(linksAreConsistent(chain.head));
}

std::vector<Corners> repeated(const std::vector<Corners> &faces, int times) {
    std::vector<Corners> out;
    for (int t = 0; t < times; ++t) out.insert(out.end(), faces.begin(), faces.end());
    return out;
}

std::vector<Corners> reversed(std::vector<Corners> faces) {
    std::reverse(faces.begin(), faces.end());
    return faces;
}

// The first half in its order, the second half reversed.
std::vector<Corners> upThenDown(std::vector<Corners> faces) {
    std::reverse(faces.begin() + static_cast<std::ptrdiff_t>(faces.size() / 2), faces.end());
    return faces;
}

std::vector<AdversarialCase> adversarialCases() {
    std::vector<AdversarialCase> cases;
    for (double angle : {35.0, 60.0}) {
        std::string a = std::to_string(static_cast<int>(angle));
        cases.push_back({"StackedFans_" + a, repeated(fan(90, 40000, 9000), 8), angle});
        cases.push_back({"OneSquareManyTimes_" + a, repeated({squareXY(5, 5, 1000)}, 300), angle});
        std::vector<Corners> dome = domeGrid(48, 1000);
        cases.push_back({"AscendingDome_" + a, dome, angle});
        cases.push_back({"DescendingDome_" + a, reversed(dome), angle});
        cases.push_back({"UpThenDownDome_" + a, upThenDown(dome), angle});
        std::vector<Corners> terrain = randomTerrain(7, 40, 1000, 700);
        cases.push_back({"AscendingTerrain_" + a, terrain, angle});
        cases.push_back({"DescendingTerrain_" + a, reversed(terrain), angle});
        cases.push_back({"FlatGridTwice_" + a, repeated(flatGrid(40, 250), 2), angle});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Inputs, AdversarialInput, ::testing::ValuesIn(adversarialCases()),
                         [](const ::testing::TestParamInfo<AdversarialCase> &info) {
                             return info.param.name;
                         });

} // namespace
} // namespace facetnorm_test
