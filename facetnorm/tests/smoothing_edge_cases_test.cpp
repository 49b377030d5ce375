/* The smoothing's edge cases through the loaded module: coplanar squares,
 * the 90-degree pair, the exact angle, corners one unit apart, a chain
 * without shapes, degenerate and malformed shapes, faces that cancel. */
#include <gtest/gtest.h>

#include <cmath>

#include "elements/element_control.h"
#include "support/chain_builder.h"
#include "support/geometry_fixtures.h"
#include "support/module_fixture.h"

namespace facetnorm_test {
namespace {

constexpr double kDegree = M_PI / 180.0;
// The unit vector (0, 0, 1) in packed form: a component of 1 is stored as 32767. It is the face
// normal of every unbent horizontal square in these tests.
const Packed kUp = {0, 0, 32767};

class SmoothingEdgeCases : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module().loaded()) << module().error();
        // The display journal belongs to the host and outlives a single test. Two tests here check
        // its exact contents, one expecting four records and one expecting none, so records left
        // by an earlier run would break them.
        host::clearDisplayJournal();
    }
    const FacetNormModule &module() { return FacetNormModule::instance(); }
    // Passes the address of the chain's own head variable, so the chain still points at its first
    // element after that element has been replaced. The angle is in radians.
    int smooth(Chain &chain, double angle) { return module().smoothShapes(&chain.head, angle); }
};

// Square A in the z = 0 plane and square B rising from A's edge x = 0 with
// normal (1, 0, 2)/sqrt(5), 26.6 degrees from A's. A's vertices 0 and 3
// are the shared corners.
std::vector<Corners> bentPair() {
    Corners a = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    // B's vertices 1 and 2 are A's vertices 0 and 3. B's edges (100, 0, -50) and (0, 100, 0) have
    // the cross product (5000, 0, 10000), which gives the direction (1, 0, 2).
    Corners b = {{-100, 0, 50}, {0, 0, 0}, {0, 100, 0}, {-100, 100, 50}};
    return {a, b};
}

// Adds the two unit normals with equal weight and scales the sum back to length 1: (0, 0, 1) +
// (0.447, 0, 0.894) = (0.447, 0, 1.894), of length 1.946, gives about (0.230, 0, 0.973). B is
// larger than A, so weighting by area would give another result.
Packed bentPairCornerNormal() {
    double x = 1 / std::sqrt(5.0), z = 1 + 2 / std::sqrt(5.0);
    double length = std::sqrt(x * x + z * z);
    return pack(x / length, 0, z / length);
}

// Only the edge x = 100 is shared, yet all five slots must be filled: four vertices and the
// closing slot that repeats vertex 0. The unshared vertices take the face normal, which here
// equals the smoothed one.
TEST_F(SmoothingEdgeCases, CoplanarSquaresGetTheCommonFaceNormalAndCountFive) {
    Chain chain;
    appendShapes(chain, {squareXY(0, 0, 100), squareXY(100, 0, 100)});
    ASSERT_EQ(smooth(chain, 30 * kDegree), 0);
    std::vector<ElementDescriptor *> shapes = shapesOf(chain.head);
    ASSERT_EQ(shapes.size(), 2u);
    for (ElementDescriptor *shape : shapes) {
        std::optional<NormalLinkage> linkage = readNormalLinkage(shape->element);
        ASSERT_TRUE(linkage);
        EXPECT_EQ(linkage->count, 5);
        ASSERT_EQ(linkage->slots.size(), 5u);
        for (const Packed &slot : linkage->slots) EXPECT_EQ(slot, kUp);
        EXPECT_EQ(countLinkages(shape->element, kNormalLinkageId), 1);
    }
    EXPECT_TRUE(linksAreConsistent(chain.head));
}

// At 45 degrees the 26.6-degree bend is within the limit, so the shared vertices 0 and 3 get the
// averaged normal. Vertices 1 and 2 touch no other face and keep A's own.
TEST_F(SmoothingEdgeCases, BentPairSmoothsOnlyTheSharedCorners) {
    Chain chain;
    appendShapes(chain, bentPair());
    ASSERT_EQ(smooth(chain, 45 * kDegree), 0);
    std::optional<NormalLinkage> a = readNormalLinkage(shapesOf(chain.head)[0]->element);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->slots.size(), 5u);
    Packed corner = bentPairCornerNormal();
    EXPECT_EQ(a->slots[0], corner);
    EXPECT_EQ(a->slots[3], corner);
    EXPECT_EQ(a->slots[1], kUp);
    EXPECT_EQ(a->slots[2], kUp);
    EXPECT_EQ(a->slots[4], a->slots[0]) << "vertex 0 writes the closing slot too";
}

TEST_F(SmoothingEdgeCases, NinetyDegreePairAtFortyFiveIsReplacedUnchanged) {
    Chain chain;
    Corners floor = squareXY(0, 0, 100);
    // The edges (0, 0, 100) and (100, 0, 0) give the wall the normal (0, 1, 0), exactly 90 degrees
    // from the floor's. The two faces share the corners (0, 0, 0) and (100, 0, 0).
    Corners wall = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
    appendShapes(chain, {floor, wall});
    std::vector<ElementDescriptor *> before = shapesOf(chain.head);
    // The bytes are copied before the run because the old descriptors are replaced by it;
    // afterwards only their addresses are compared, and they are not read again.
    std::vector<std::vector<uint8_t>> bytesBefore = {elementBytes(before[0]), elementBytes(before[1])};

    ASSERT_EQ(smooth(chain, 45 * kDegree), 0);
    std::vector<ElementDescriptor *> after = shapesOf(chain.head);
    ASSERT_EQ(after.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NE(after[k], before[k]) << "each shape is replaced by its working copy";
        EXPECT_EQ(elementBytes(after[k]), bytesBefore[k]);
        EXPECT_FALSE(readNormalLinkage(after[k]->element));
    }
    EXPECT_TRUE(linksAreConsistent(chain.head));

    // Both highlight records must come before the first normal draw. The normal draws must name
    // the replacements, in chain order, and not the descriptors they replaced.
    std::vector<host::DisplayRecord> journal = host::displayJournal();
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].drawMode, APX_DRAW_HIGHLIGHT);
    EXPECT_EQ(journal[1].drawMode, APX_DRAW_HIGHLIGHT);
    EXPECT_EQ(journal[2].descriptor, after[0]);
    EXPECT_EQ(journal[2].drawMode, APX_DRAW_NORMAL);
    EXPECT_EQ(journal[3].descriptor, after[1]);
    EXPECT_EQ(journal[3].drawMode, APX_DRAW_NORMAL);
}

struct ExactAngleCase {
    const char *name;
    bool bentByNinety;
    double angle;
    bool combined;
};

class ExactAngle : public SmoothingEdgeCases, public ::testing::WithParamInterface<ExactAngleCase> {};

// Faces combine only when the angle between them is less than the limit. At a limit of 0 even
// coplanar faces stay apart, since 0 < 0 is false; a limit of 1e-6 radians combines them. The same
// holds on either side of 90 degrees.
TEST_P(ExactAngle, TheComparisonIsStrict) {
    const ExactAngleCase &c = GetParam();
    Chain chain;
    if (c.bentByNinety)
        appendShapes(chain, {squareXY(0, 0, 100), {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}}});
    else
        appendShapes(chain, {squareXY(0, 0, 100), squareXY(100, 0, 100)});
    ASSERT_EQ(smooth(chain, c.angle), 0);
    // A shape whose corners combine with no other face gets no linkage at all, so the presence of
    // one tells whether the pair was combined.
    for (ElementDescriptor *shape : shapesOf(chain.head))
        EXPECT_EQ(readNormalLinkage(shape->element).has_value(), c.combined);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactAngle,
    ::testing::Values(ExactAngleCase{"CoplanarAtZero", false, 0.0, false},
                      ExactAngleCase{"CoplanarJustAboveZero", false, 1e-6, true},
                      ExactAngleCase{"NinetyAtNinety", true, M_PI / 2, false},
                      ExactAngleCase{"NinetyJustAboveNinety", true, M_PI / 2 + 1e-6, true}),
    [](const ::testing::TestParamInfo<ExactAngleCase> &info) { return std::string(info.param.name); });

struct OffsetCase {
    const char *name;
    IPoint3d offset;
};

class CornersApart : public SmoothingEdgeCases, public ::testing::WithParamInterface<OffsetCase> {};

// Without the offset this coplanar pair would be smoothed at 30 degrees. The shift leaves B
// parallel to A, so the angle still allows combining, and only the corner comparison can keep them
// apart. With X, for example, B starts at x = 101 while A ends at x = 100.
TEST_P(CornersApart, OneUnitIsNotAMatch) {
    IPoint3d d = GetParam().offset;
    Chain chain;
    Corners a = squareXY(0, 0, 100);
    Corners b = squareXY(100, 0, 100);
    for (IPoint3d &p : b) p = {p.x + d.x, p.y + d.y, p.z + d.z};
    appendShapes(chain, {a, b});
    ASSERT_EQ(smooth(chain, 30 * kDegree), 0);
    for (ElementDescriptor *shape : shapesOf(chain.head)) EXPECT_FALSE(readNormalLinkage(shape->element));
}

INSTANTIATE_TEST_SUITE_P(Offsets, CornersApart,
                         ::testing::Values(OffsetCase{"X", {1, 0, 0}}, OffsetCase{"Y", {0, 1, 0}},
                                           OffsetCase{"Z", {0, 0, 1}}, OffsetCase{"MinusZ", {0, 0, -1}}),
                         [](const ::testing::TestParamInfo<OffsetCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(SmoothingEdgeCases, ChainWithoutShapesIsLeftAlone) {
    Chain chain;
    append(chain, makeLineString({{0, 0, 0}, {10, 0, 0}}));
    ElementDescriptor *cell = makeComplexHeader(APX_ELEMENT_CELL_HEADER);
    appendComponent(cell, makeLineString({{0, 0, 0}, {0, 10, 0}}));
    append(chain, cell);
    ChainSnapshot before = snapshot(chain.head);
    // Read after the chain is built and its snapshot taken, so that allocations made by the
    // preparation do not count against the run.
    unsigned long allocations = host::allocationCallCount();

    ASSERT_EQ(smooth(chain, 30 * kDegree), 0);
    EXPECT_EQ(snapshot(chain.head), before);
    EXPECT_EQ(host::allocationCallCount(), allocations);
    EXPECT_TRUE(host::displayJournal().empty());
}

TEST_F(SmoothingEdgeCases, EmptyChainAndMissingHead) {
    Chain chain;
    EXPECT_EQ(smooth(chain, 30 * kDegree), 0);
    EXPECT_EQ(chain.head, nullptr);
    // A null head is a valid empty chain, but a null pointer to the head variable is an error. The
    // fixture's smooth() always passes an address, so this case calls the module directly.
    EXPECT_EQ(module().smoothShapes(nullptr, 0.5), APX_MISSING_ARGUMENT);
}

TEST_F(SmoothingEdgeCases, DegenerateShapeTakesNoPartAndIsLeftAlone) {
    Chain chain;
    appendShapes(chain, bentPair());
    // The three points lie on one line, so they have no normal. The first and last coincide with
    // the pair's shared corners, where the shape would join the sum if it were collected.
    ElementDescriptor *degenerate = makeShape({{0, 0, 0}, {0, 50, 0}, {0, 100, 0}});
    append(chain, degenerate);
    std::vector<uint8_t> degenerateBytes = elementBytes(degenerate);

    ASSERT_EQ(smooth(chain, 100 * kDegree), 0);
    std::vector<ElementDescriptor *> shapes = shapesOf(chain.head);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[2], degenerate) << "a shape that spans no plane is not collected";
    EXPECT_EQ(elementBytes(shapes[2]), degenerateBytes);
    std::optional<NormalLinkage> a = readNormalLinkage(shapes[0]->element);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->slots[0], bentPairCornerNormal()) << "the degenerate shape adds nothing to the sum";
    EXPECT_EQ(a->slots[3], bentPairCornerNormal());
}

struct CountCase {
    const char *name;
    int16_t count;
};

class MalformedCount : public SmoothingEdgeCases, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MalformedCount, ShapeIsSkippedUntouched) {
    Chain chain;
    appendShapes(chain, bentPair());
    ElementDescriptor *odd = makeShape(squareXY(0, 0, 100));
    setVertexCount(odd->element, GetParam().count);
    append(chain, odd);
    std::vector<uint8_t> oddBytes = elementBytes(odd);

    ASSERT_EQ(smooth(chain, 45 * kDegree), 0);
    std::vector<ElementDescriptor *> shapes = shapesOf(chain.head);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[2], odd);
    EXPECT_EQ(elementBytes(shapes[2]), oddBytes);
    // The odd shape lies exactly on A, so counting it would add (0, 0, 1) a second time. The x
    // component at the corner would then drop from about 0.230 to 0.153, and this comparison would
    // fail.
    EXPECT_EQ(readNormalLinkage(shapes[0]->element)->slots[0], bentPairCornerNormal());
}

INSTANTIATE_TEST_SUITE_P(Counts, MalformedCount,
                         ::testing::Values(CountCase{"Zero", 0}, CountCase{"One", 1},
                                           CountCase{"Negative", -5}, CountCase{"OneCorner", 2},
                                           CountCase{"BeyondTheElement", 6}, CountCase{"FarBeyond", 32000}),
                         [](const ::testing::TestParamInfo<CountCase> &info) {
                             return std::string(info.param.name);
                         });

// Triangles around the origin whose face normals (1, 0, 0),
// (-4, 1, 8)/9, (-1, -8, -4)/9 and (-4, 7, -4)/9 sum to zero.
std::vector<Corners> cancellingFan() {
    struct Normal {
        int32_t x, y, z;
        int32_t ux, uy, uz; // a vector perpendicular to it
    };
    // Over the common denominator 9 the x parts are 9 - 4 - 1 - 4, the y parts 1 - 8 + 7 and the z
    // parts 8 - 4 - 4, each of them 0. A changed entry must keep these sums, the length of 9 and a
    // perpendicular u.
    const Normal normals[] = {
        {1, 0, 0, 0, 1, 0}, {-4, 1, 8, 1, 4, 0}, {-1, -8, -4, 8, -1, 0}, {-4, 7, -4, 7, 4, 0}};
    std::vector<Corners> faces;
    for (const Normal &n : normals) {
        // v = n x u, so that u x v points along n.
        IPoint3d u = {n.ux * 10, n.uy * 10, n.uz * 10};
        // For n = (1, 0, 0) and u = (0, 10, 0) this gives (0, 0, 10), then (0, 0, 100) after
        // scaling, and u x v = (1000, 0, 0) points along n. Integer arithmetic keeps the corners
        // exact.
        IPoint3d v = {n.y * n.uz - n.z * n.uy, n.z * n.ux - n.x * n.uz, n.x * n.uy - n.y * n.ux};
        v = {v.x * 10, v.y * 10, v.z * 10};
        faces.push_back({{0, 0, 0}, u, v});
    }
    return faces;
}

TEST_F(SmoothingEdgeCases, FacesThatCancelKeepTheirFaceNormals) {
    Chain chain;
    appendShapes(chain, cancellingFan());
    // The widest angle between two of these normals is about 116.4 degrees, from a dot product of
    // -4/9. At 150 degrees all four therefore meet at the origin, where their sum has no direction
    // to normalize.
    ASSERT_EQ(smooth(chain, 150 * kDegree), 0);
    std::vector<ElementDescriptor *> shapes = shapesOf(chain.head);
    ASSERT_EQ(shapes.size(), 4u);
    for (ElementDescriptor *shape : shapes) {
        std::optional<NormalLinkage> linkage = readNormalLinkage(shape->element);
        if (!linkage) continue; // every vertex kept the face normal
        DVector3d face;
        ASSERT_EQ(apxElmdscr_extractNormal(&face, nullptr, shape, nullptr), 0);
        for (const Packed &slot : linkage->slots) EXPECT_EQ(slot, pack(face.x, face.y, face.z));
    }
}

} // namespace
} // namespace facetnorm_test
