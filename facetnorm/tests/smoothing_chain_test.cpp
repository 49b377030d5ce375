/* How the smoothing walks and changes the caller's chain: shapes inside
 * complex elements and after other elements are all smoothed, the head
 * variable follows a replaced first shape, and existing normal linkages are
 * updated or replaced. */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "elements/element_control.h"
#include "support/chain_builder.h"
#include "support/geometry_fixtures.h"
#include "support/module_fixture.h"
#include "support/normal_oracle.h"

namespace facetnorm_test {
namespace {

constexpr double kDegree = M_PI / 180.0;
const Packed kUp = {0, 0, 32767};

class SmoothingChain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FacetNormModule::instance().loaded()) << FacetNormModule::instance().error();
    }
    int smooth(Chain &chain, double angle) {
        return FacetNormModule::instance().smoothShapes(&chain.head, angle);
    }
};

// Four coplanar squares around the corner (100, 100, 0); every one of them
// gets a linkage when all four are found.
std::vector<Corners> fourSquares() {
    return {squareXY(0, 0, 100), squareXY(100, 0, 100), squareXY(0, 100, 100), squareXY(100, 100, 100)};
}

TEST_F(SmoothingChain, HeadVariableFollowsTheReplacedFirstShape) {
    Chain chain;
    appendShapes(chain, fourSquares());
    ElementDescriptor *oldHead = chain.head;
    ASSERT_EQ(smooth(chain, 30 * kDegree), 0);
    EXPECT_NE(chain.head, oldHead);
    EXPECT_EQ(apxElement_getType(&chain.head->element), APX_ELEMENT_SHAPE);
    EXPECT_TRUE(linksAreConsistent(chain.head));
    EXPECT_EQ(shapesOf(chain.head).size(), 4u);
    for (ElementDescriptor *shape : shapesOf(chain.head)) EXPECT_TRUE(readNormalLinkage(shape->element));
}

// line, cell {line, square, cell {square}}, square, complex chain {line},
// square: every square shares the corner (100, 100, 0).
TEST_F(SmoothingChain, ShapesInsideComplexElementsAndAfterOthersAreAllSmoothed) {
    std::vector<Corners> squares = fourSquares();
    Chain chain;
    append(chain, makeLineString({{0, 0, 0}, {5, 5, 5}}));
    ElementDescriptor *cell = makeComplexHeader(APX_ELEMENT_CELL_HEADER);
    appendComponent(cell, makeLineString({{1, 1, 1}, {2, 2, 2}}));
    ElementDescriptor *firstInCell = makeShape(squares[0]);
    appendComponent(cell, firstInCell);
    ElementDescriptor *inner = makeComplexHeader(APX_ELEMENT_CELL_HEADER);
    ElementDescriptor *innerShape = makeShape(squares[1]);
    appendComponent(inner, innerShape);
    appendComponent(cell, inner);
    append(chain, cell);
    append(chain, makeShape(squares[2]));
    ElementDescriptor *complexChain = makeComplexHeader(APX_ELEMENT_COMPLEX_CHAIN);
    appendComponent(complexChain, makeLineString({{3, 3, 3}, {4, 4, 4}}));
    append(chain, complexChain);
    append(chain, makeShape(squares[3]));

    ASSERT_EQ(smooth(chain, 30 * kDegree), 0);
    std::vector<ElementDescriptor *> shapes = shapesOf(chain.head);
    ASSERT_EQ(shapes.size(), 4u);
    for (ElementDescriptor *shape : shapes) {
        std::optional<NormalLinkage> linkage = readNormalLinkage(shape->element);
        ASSERT_TRUE(linkage) << "a shape of the chain was left out";
        for (const Packed &slot : linkage->slots) EXPECT_EQ(slot, kUp);
    }
    EXPECT_TRUE(linksAreConsistent(chain.head));
    EXPECT_NE(inner->firstComponent, innerShape) << "the replaced only component is the header's first";
    EXPECT_EQ(inner->firstComponent, shapes[1]);
    EXPECT_EQ(shapes[1]->parent, inner);
    EXPECT_EQ(shapes[0]->parent, cell);
    EXPECT_NE(shapes[0], firstInCell);
}

// Square A, with a linkage attached before smoothing, and its coplanar
// neighbour B on A's edge x = 100 (A's vertices 1 and 2).
struct ExistingLinkageCase {
    const char *name;
    int count;        // count written into the linkage
    int slotsPresent; // slots really stored
    bool rewrittenInPlace;
};

class ExistingLinkage : public SmoothingChain, public ::testing::WithParamInterface<ExistingLinkageCase> {};

TEST_P(ExistingLinkage, IsUpdatedOrReplaced) {
    const ExistingLinkageCase &c = GetParam();
    const Packed marker = {1, 2, 3};
    Chain chain;
    ElementDescriptor *a = makeShape(squareXY(0, 0, 100));
    ASSERT_TRUE(
        attachNormalLinkage(&a, c.count, std::vector<Packed>(static_cast<size_t>(c.slotsPresent), marker)));
    append(chain, a);
    append(chain, makeShape(squareXY(100, 0, 100)));
    size_t sizeBefore = static_cast<size_t>(apxElement_size(&a->element));

    ASSERT_EQ(smooth(chain, 30 * kDegree), 0);
    ElementDescriptor *smoothed = shapesOf(chain.head)[0];
    EXPECT_EQ(countLinkages(smoothed->element, kNormalLinkageId), 1);
    std::optional<NormalLinkage> linkage = readNormalLinkage(smoothed->element);
    ASSERT_TRUE(linkage);
    EXPECT_EQ(linkage->count, 5);
    ASSERT_EQ(linkage->slots.size(), 5u);
    EXPECT_EQ(linkage->slots[1], kUp);
    EXPECT_EQ(linkage->slots[2], kUp);
    // Slots that were not smoothed: kept when rewritten in place, else the
    // face normal.
    Packed other = c.rewrittenInPlace ? marker : kUp;
    EXPECT_EQ(linkage->slots[0], other);
    EXPECT_EQ(linkage->slots[3], other);
    EXPECT_EQ(linkage->slots[4], other);
    if (c.rewrittenInPlace) {
        EXPECT_EQ(static_cast<size_t>(apxElement_size(&smoothed->element)), sizeBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExistingLinkage,
                         ::testing::Values(ExistingLinkageCase{"SameCount", 5, 5, true},
                                           ExistingLinkageCase{"OtherCount", 7, 7, false},
                                           ExistingLinkageCase{"SmallerCount", 3, 3, false},
                                           // Claims five slots but holds two: never written past its end.
                                           ExistingLinkageCase{"CountBeyondItsLength", 5, 2, false},
                                           ExistingLinkageCase{"NoSlotsAtAll", 5, 0, false}),
                         [](const ::testing::TestParamInfo<ExistingLinkageCase> &info) {
                             return std::string(info.param.name);
                         });

// A 500-corner polygon cannot take a normal linkage of 501 slots within the
// element size limit: its append fails, and its working copy, which
// replaces it, keeps the linkage it had.
TEST_F(SmoothingChain, FailedAppendLeavesTheWorkingCopyAsItWas) {
    Corners polygon;
    for (int i = 0; i < 500; ++i) {
        double t = 2 * M_PI * i / 500;
        polygon.push_back({static_cast<int32_t>(std::lround(100000 * std::cos(t))),
                           static_cast<int32_t>(std::lround(100000 * std::sin(t))), 0});
    }
    const Packed marker = {1, 2, 3};
    Chain chain;
    ElementDescriptor *big = makeShape(polygon);
    ASSERT_TRUE(attachNormalLinkage(&big, 7, std::vector<Packed>(7, marker)));
    std::vector<uint8_t> bigBytes = elementBytes(big);
    append(chain, big);
    append(chain, makeShape({{100000, 0, 0}, {100000, -50, 0}, {100050, -50, 0}, {100050, 0, 0}}));

    ASSERT_EQ(smooth(chain, 30 * kDegree), 0);
    std::vector<ElementDescriptor *> shapes = shapesOf(chain.head);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_NE(shapes[0], big);
    EXPECT_EQ(elementBytes(shapes[0]), bigBytes) << "the old linkage is still there, untouched";
    std::optional<NormalLinkage> small = readNormalLinkage(shapes[1]->element);
    ASSERT_TRUE(small) << "the run went on after the failed append";
    EXPECT_EQ(small->count, 5);
}

// Vertex 0 of A is a shared corner with the bent neighbour B.
TEST_F(SmoothingChain, VertexZeroWritesTheClosingSlotOnBothPaths) {
    Corners a = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    Corners b = {{-100, 0, 50}, {0, 0, 0}, {0, 100, 0}, {-100, 100, 50}};
    for (bool existing : {false, true}) {
        Chain chain;
        ElementDescriptor *first = makeShape(a);
        if (existing) {
            ASSERT_TRUE(attachNormalLinkage(&first, 5, std::vector<Packed>(5, Packed{1, 2, 3})));
        }
        append(chain, first);
        append(chain, makeShape(b));
        ASSERT_EQ(smooth(chain, 45 * kDegree), 0);
        std::optional<NormalLinkage> linkage = readNormalLinkage(shapesOf(chain.head)[0]->element);
        ASSERT_TRUE(linkage);
        ASSERT_EQ(linkage->slots.size(), 5u);
        EXPECT_NE(linkage->slots[0], (Packed{1, 2, 3}));
        EXPECT_NE(linkage->slots[0], kUp);
        EXPECT_EQ(linkage->slots[4], linkage->slots[0]) << (existing ? "update path" : "new linkage path");
    }
}

// A bent grid of quads across the whole 32-bit range in x and y, in
// shuffled order: corners compared by subtraction would overflow, sort out
// of order and miss matches.
TEST_F(SmoothingChain, CoordinatesNearTheLimitsAreMatched) {
    const int cells = 24;
    const int32_t low = INT32_MIN + 10, high = INT32_MAX - 10;
    std::vector<int32_t> at;
    for (int i = 0; i <= cells; ++i)
        at.push_back(static_cast<int32_t>(low + (static_cast<int64_t>(high) - low) * i / cells));
    auto height = [](int i, int j) { return ((i + j) % 2) ? 40000000 : 0; };
    std::vector<Corners> faces;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            size_t x0 = static_cast<size_t>(i), y0 = static_cast<size_t>(j);
            faces.push_back({{at[x0], at[y0], height(i, j)},
                             {at[x0 + 1], at[y0], height(i + 1, j)},
                             {at[x0 + 1], at[y0 + 1], height(i + 1, j + 1)},
                             {at[x0], at[y0 + 1], height(i, j + 1)}});
        }
    std::shuffle(faces.begin(), faces.end(), std::mt19937(7));
    Chain chain;
    appendShapes(chain, faces);
    std::vector<ExpectedShape> expected = predictSmoothing(chain.head, 40 * kDegree);
    ASSERT_EQ(smooth(chain, 40 * kDegree), 0);
    size_t checked = 0;
    EXPECT_EQ(compareWithOracle(chain.head, expected, &checked), "");
    for (ElementDescriptor *shape : shapesOf(chain.head)) EXPECT_TRUE(readNormalLinkage(shape->element));
    EXPECT_EQ(checked, static_cast<size_t>(cells * cells * 5));
}

} // namespace
} // namespace facetnorm_test
