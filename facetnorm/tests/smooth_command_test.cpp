/* The host program's smooth command: its OBJ reader on good and bad input,
 * meshes turned into chains and back, and the whole command run as a
 * process on a cube. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "mesh_chain.h"
#include "obj_mesh.h"
#include "support/module_fixture.h"

namespace facetnorm_test {
namespace {

// The faces mix plain, v/vt, v//vn and negative corners, and the vt, vn and g lines must not
// disturb the vertex numbering. With eight vertices read, -5 -1 -2 -6 means zero-based 3, 7, 6, 2.
// The outward winding matters to the smoothing test, which expects normals pointing away from the
// centre.
const char *const kCube =
    "# unit cube, outward faces\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "vt 0 0\nvn 0 0 1\ng cube\n"
    "f 1 4 3 2\nf 5/1 6/1 7/1 8/1\nf 1//1 2//1 6//1 5//1\nf -5 -1 -2 -6\nf 1 5 8 4\nf 2 3 7 6\n";

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value; after a
// failed parse the caller still gets the mesh as it stands.
ObjMesh parse(const std::string &text) {
    std::istringstream in(text);
    ObjMesh mesh;
    std::string error;
    EXPECT_TRUE(parseObjMesh(in, mesh, error)) << error;
    return mesh;
}

TEST(ObjReader, ReadsVerticesAndEveryCornerForm) {
    ObjMesh mesh = parse(kCube);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ASSERT_EQ(mesh.faces.size(), 6u);
    EXPECT_EQ(mesh.faces[1], (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(mesh.faces[2], (std::vector<int>{0, 1, 5, 4}));
    EXPECT_EQ(mesh.faces[3], (std::vector<int>{3, 7, 6, 2})) << "negative indices count back";
    EXPECT_EQ(mesh.vertices[6].x, 1.0);
}

struct BadObj {
    const char *name;
    const char *text;
};

class ObjReaderRejects : public ::testing::TestWithParam<BadObj> {};

TEST_P(ObjReaderRejects, WithTheLineNamed) {
    std::istringstream in(GetParam().text);
    ObjMesh mesh;
    std::string error;
    EXPECT_FALSE(parseObjMesh(in, mesh, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// Only one vertex is defined when a face is read: index 2 is already too large, and -2 reaches
// back before the first vertex. 1e999 exceeds the range of a double and the twenty-digit index
// that of a 64-bit integer. The case names become part of the test names, so they must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjReaderRejects,
    ::testing::Values(BadObj{"ShortVertex", "v 0 0 0\nv 1 2\n"}, BadObj{"NotANumber", "v 0 0 0\nv 1 x 2\n"},
                      BadObj{"NaN", "v 0 0 0\nv nan 0 0\n"}, BadObj{"Overflow", "v 0 0 0\nv 1e999 0 0\n"},
                      BadObj{"IndexZero", "v 0 0 0\nf 0 1 1\n"},
                      BadObj{"IndexTooLarge", "v 0 0 0\nf 1 1 2\n"},
                      BadObj{"NegativeTooFar", "v 0 0 0\nf -1 -1 -2\n"},
                      BadObj{"TwoCorners", "v 0 0 0\nf 1 1\n"}, BadObj{"Garbage", "v 0 0 0\nf 1x 1 1\n"},
                      BadObj{"HugeIndex", "v 0 0 0\nf 99999999999999999999 1 1\n"}),
    [](const ::testing::TestParamInfo<BadObj> &info) { return std::string(info.param.name); });

TEST(MeshChain, CoordinatesBeyondTheDesignRangeAreRefused) {
    // At scale 1000 the third vertex's x becomes 3,000,000,000, above the 32-bit maximum of
    // 2,147,483,647; at scale 1 the same mesh fits.
    ObjMesh mesh = parse("v 0 0 0\nv 1 0 0\nv 3000000 1 0\nf 1 2 3\n");
    // Taken before the conversion, so that the later comparison shows a refused mesh leaves no
    // host blocks behind.
    size_t live = host::liveBlockCount();
    ElementDescriptor *head = nullptr;
    std::string error;
    EXPECT_FALSE(meshToChain(mesh, 1000.0, &head, error));
    EXPECT_EQ(head, nullptr);
    EXPECT_NE(error.find("vertex 3"), std::string::npos) << error;
    EXPECT_EQ(host::liveBlockCount(), live);
    EXPECT_TRUE(meshToChain(mesh, 1.0, &head, error)) << error;
    apxElmdscr_freeAll(&head);
}

TEST(MeshChain, FaceTooLargeForAnElementIsRefused) {
    std::ostringstream text;
    // A valid triangle comes before the 800-corner face, so the live block count also covers
    // whatever was built for it before the refusal.
    text << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf";
    for (int i = 0; i < 800; ++i) text << ' ' << (i % 3) + 1;
    text << '\n';
    ObjMesh mesh = parse(text.str());
    size_t live = host::liveBlockCount();
    ElementDescriptor *head = nullptr;
    std::string error;
    EXPECT_FALSE(meshToChain(mesh, 10.0, &head, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(host::liveBlockCount(), live);
}

// Each corner of the cube meets three faces at 90 degrees.
TEST(MeshChain, CubeCornersAreSmoothedOnlyWithinTheAngle) {
    ASSERT_TRUE(FacetNormModule::instance().loaded()) << FacetNormModule::instance().error();
    ObjMesh mesh = parse(kCube);
    // Perpendicular faces have a dot product of 0. The cosine of 30 degrees is about 0.87, so no
    // neighbour counts; that of 100 degrees is about -0.17, so all three faces at a corner are
    // summed.
    for (double degrees : {30.0, 100.0}) {
        ElementDescriptor *head = nullptr;
        std::string error;
        ASSERT_TRUE(meshToChain(mesh, 1000.0, &head, error)) << error;
        ASSERT_EQ(FacetNormModule::instance().smoothShapes(&head, degrees * M_PI / 180.0), 0);
        size_t smoothed = 0;
        FaceNormals normals = chainNormals(head, mesh.faces.size(), &smoothed);
        // The chain is released before the checks on `normals`, since a failing ASSERT returns
        // from the test at once.
        apxElmdscr_freeAll(&head);
        ASSERT_EQ(normals.size(), 6u);
        // Counts faces, not corners: all six or none.
        EXPECT_EQ(smoothed, degrees > 90 ? 6u : 0u);
        for (size_t f = 0; f < 6; ++f) {
            ASSERT_TRUE(normals[f]);
            ASSERT_EQ(normals[f]->size(), 4u);
            for (size_t c = 0; c < 4; ++c) {
                const DPoint3d &corner = mesh.vertices[static_cast<size_t>(mesh.faces[f][c])];
                const DVector3d &n = (*normals[f])[c];
                if (degrees > 90) {
                    // Pointing away from the centre along the diagonal.
                    double s = 1 / std::sqrt(3.0);
                    // A coordinate of 1 gives (1 - 0.5) * 2 / sqrt(3), about 0.577, and a
                    // coordinate of 0 gives -0.577. The tolerance leaves room for the rounding of
                    // stored components to 16-bit integers.
                    EXPECT_NEAR(n.x, (corner.x - 0.5) * 2 * s, 1e-4);
                    EXPECT_NEAR(n.y, (corner.y - 0.5) * 2 * s, 1e-4);
                    EXPECT_NEAR(n.z, (corner.z - 0.5) * 2 * s, 1e-4);
                } else {
                    // An unsmoothed normal lies along one axis, so its absolute components add up
                    // to 1; a corner diagonal would give about 1.73.
                    EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0, 1e-12);
                }
            }
        }
    }
}

TEST(SmoothCommand, RunsAsAProgramOnACube) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("tessa_smooth_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path input = dir / "cube.obj", output = dir / "smooth.obj";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(input) << kCube;
    std::string command = std::string(TESSA_PROGRAM) + " smooth '" + input.string() + "' '" +
                          output.string() + "' --angle 100 --scale 500 > '" + (dir / "out.txt").string() +
                          "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    ObjMesh written = parse(text.str());
    ObjMesh original = parse(kCube);
    ASSERT_EQ(written.vertices.size(), 8u);
    EXPECT_EQ(written.faces, original.faces);
    size_t normalLines = 0;
    std::string line;
    std::istringstream lines(text.str());
    while (std::getline(lines, line)) normalLines += line.rfind("vn ", 0) == 0 ? 1 : 0;
    // Six faces with four corners each: a normal is written per face corner, even where corners
    // share a direction.
    EXPECT_EQ(normalLines, 24u);
    // The first face keeps its vertex order 1 4 3 2, while its normals are numbered 1 to 4 in the
    // order of its corners.
    EXPECT_NE(text.str().find("f 1//1 4//2 3//3 2//4"), std::string::npos);

    // Without an output path the command must fail with a nonzero status; its error text is
    // discarded to keep the test log quiet.
    EXPECT_NE(
        std::system((std::string(TESSA_PROGRAM) + " smooth '" + input.string() + "' 2>/dev/null").c_str()),
        0);
    fs::remove_all(dir);
}

} // namespace
} // namespace facetnorm_test
