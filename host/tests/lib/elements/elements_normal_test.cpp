// apxElmdscr_extractNormal: Newell's method, right-hand order, and the
// error with a zero normal for shapes that span no plane.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "elements_test_support.h"

namespace {

using namespace elements_test;

struct NormalCase {
    const char *name;
    std::vector<IPoint3d> corners;
    // Gives the direction only and may have any length; the test scales it to a unit vector before
    // comparing.
    DVector3d expected;
};

class ShapeNormal : public ::testing::TestWithParam<NormalCase> {};

TEST_P(ShapeNormal, IsTheUnitNewellNormal) {
    const NormalCase &c = GetParam();
    ElementDescriptor *dscr = newShape(c.corners);
    ASSERT_NE(dscr, nullptr);
    DVector3d normal;
    // The point and the last argument are optional and may be null.
    ASSERT_EQ(apxElmdscr_extractNormal(&normal, nullptr, dscr, nullptr), 0);
    double length =
        std::sqrt(c.expected.x * c.expected.x + c.expected.y * c.expected.y + c.expected.z * c.expected.z);
    EXPECT_NEAR(normal.x, c.expected.x / length, 1e-12);
    EXPECT_NEAR(normal.y, c.expected.y / length, 1e-12);
    EXPECT_NEAR(normal.z, c.expected.z / length, 1e-12);
    apxElmdscr_freeAll(&dscr);
}

// From -kBig to kBig is 4294967292, more than 32 bits can hold with a sign, so differences of
// coordinates must be formed in a wider type.
const int32_t kBig = INT32_MAX - 1;

// The two squares have the same corners in opposite order, which turns the normal round. For the
// tilted triangle the edges (100, 0, 0) and (0, 100, 50) give (0, -5000, 10000), the direction (0,
// -1, 2). In the concave L one corner turns the other way, so the sum over all edges has to
// decide.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeNormal,
    ::testing::Values(
        NormalCase{"CounterClockwiseSquare", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1}},
        NormalCase{"ClockwiseSquare", {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, {0, 0, -1}},
        NormalCase{"Wall", {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}}, {0, 1, 0}},
        NormalCase{"TiltedTriangle", {{0, 0, 0}, {100, 0, 0}, {0, 100, 50}}, {0, -1, 2}},
        // A non-planar quad: Newell gives the mean plane's normal.
        NormalCase{"WarpedQuad", {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}, {0, 10, 1}}, {0, 0, 1}},
        NormalCase{"ConcaveL",
                   {{0, 0, 5}, {20, 0, 5}, {20, 10, 5}, {10, 10, 5}, {10, 20, 5}, {0, 20, 5}},
                   {0, 0, 1}},
        NormalCase{"AtTheLimits",
                   {{-kBig, -kBig, 7}, {kBig, -kBig, 7}, {kBig, kBig, 7}, {-kBig, kBig, 7}},
                   {0, 0, 1}}),
    [](const ::testing::TestParamInfo<NormalCase> &info) { return std::string(info.param.name); });

TEST(ShapeNormalPoint, IsTheMeanOfTheCorners) {
    ElementDescriptor *dscr = newShape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    DVector3d normal;
    DPoint3d point;
    ASSERT_EQ(apxElmdscr_extractNormal(&normal, &point, dscr, nullptr), 0);
    // The closing vertex must not count: four corners give 20 / 4 = 5, while five vertices would
    // give 20 / 5 = 4.
    EXPECT_DOUBLE_EQ(point.x, 5.0);
    EXPECT_DOUBLE_EQ(point.y, 5.0);
    EXPECT_DOUBLE_EQ(point.z, 0.0);
    apxElmdscr_freeAll(&dscr);
}

struct DegenerateCase {
    const char *name;
    std::vector<IPoint3d> corners;
    int16_t countOverride; // 0: keep
};

class DegenerateShape : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateShape, AnswersAnErrorAndAZeroNormal) {
    const DegenerateCase &c = GetParam();
    ElementBuffer buffer = shapeBuffer(c.corners);
    // Written after the shape is built, so the sizes in the header stay valid. Create accepts the
    // element, and the wrong count is left for extractNormal to find.
    if (c.countOverride)
        std::memcpy(buffer.bytes.data() + APX_SHAPE_VERTEX_COUNT_OFFSET, &c.countOverride, 2);
    ElementDescriptor *dscr = nullptr;
    ASSERT_EQ(apxElmdscr_create(&dscr, buffer.element()), 0);
    // Starts at 9 to show that the zero normal is written even when the call fails.
    DVector3d normal = {9, 9, 9};
    EXPECT_EQ(apxElmdscr_extractNormal(&normal, nullptr, dscr, nullptr), APX_ERROR);
    EXPECT_EQ(normal.x, 0.0);
    EXPECT_EQ(normal.y, 0.0);
    EXPECT_EQ(normal.z, 0.0);
    apxElmdscr_freeAll(&dscr);
}

// The stored count includes the closing vertex, so a count of 2 leaves a single corner. Three
// corners are stored as four vertices, which puts a count of 5 past the end of the element. Going
// back and forth on one line encloses no area.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DegenerateShape,
    ::testing::Values(DegenerateCase{"Collinear", {{0, 0, 0}, {5, 5, 5}, {10, 10, 10}}, 0},
                      DegenerateCase{"OnePoint", {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, 0},
                      DegenerateCase{"OneCorner", {{0, 0, 0}, {1, 0, 0}}, 2},
                      DegenerateCase{"BackAndForth", {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}}, 0},
                      DegenerateCase{"CountBeyondTheElement", {{0, 0, 0}, {9, 0, 0}, {0, 9, 0}}, 5},
                      DegenerateCase{"NegativeCount", {{0, 0, 0}, {9, 0, 0}, {0, 9, 0}}, -4}),
    [](const ::testing::TestParamInfo<DegenerateCase> &info) { return std::string(info.param.name); });

TEST(ShapeNormalArguments, NonShapesAndNullsAreRefused) {
    ElementBuffer cellBuffer;
    // A complex header has no vertices of its own, so there is nothing to take a normal from.
    apxElement_createComplexHeader(cellBuffer.element(), cellBuffer.bytes.size(), APX_ELEMENT_CELL_HEADER);
    ElementDescriptor *cell = nullptr;
    apxElmdscr_create(&cell, cellBuffer.element());
    DVector3d normal;
    EXPECT_EQ(apxElmdscr_extractNormal(&normal, nullptr, cell, nullptr), APX_ERROR);
    EXPECT_EQ(apxElmdscr_extractNormal(&normal, nullptr, nullptr, nullptr), APX_ERROR);
    EXPECT_EQ(apxElmdscr_extractNormal(nullptr, nullptr, cell, nullptr), APX_ERROR);
    apxElmdscr_freeAll(&cell);
}

} // namespace
