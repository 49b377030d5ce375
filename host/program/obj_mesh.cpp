/* The OBJ reader and writer of the smooth command. Every number is checked:
 * a coordinate must be a finite number, a face index must name a vertex
 * already read. */
#include "obj_mesh.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Accepts the text only when strtod consumed all of it, so "1.5x" fails. The empty test is needed
// because strtod then leaves `end` on the terminator, which would look like success. strtod also
// reads "inf" and "nan", which isfinite turns away. `value` may be overwritten even when the
// result is false.
bool parseDouble(const std::string &text, double &value) {
    if (text.empty()) return false;
    char *end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a leftover ERANGE
    // would reject a good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && errno != ERANGE && std::isfinite(value);
}

// The vertex index of one face corner ("7", "7/2", "7//3", "-1/2/3").
bool parseCorner(const std::string &token, size_t vertexCount, int &index) {
    // Without a slash, find gives npos and substr keeps the whole token. Whatever follows the
    // first slash is dropped unread, since texture and normal references are not kept.
    std::string number = token.substr(0, token.find('/'));
    if (number.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(number.c_str(), &end, 10);
    if (!end || *end != '\0' || errno == ERANGE || value == 0) return false;
    long count = static_cast<long>(vertexCount);
    // OBJ counts from 1, and negative numbers count back from the newest vertex. With 8 vertices
    // read, "7" gives 6, "-1" gives 7, and "-9" gives -1, which the range test refuses.
    long resolved = value > 0 ? value - 1 : count + value;
    if (resolved < 0 || resolved >= count) return false;
    index = static_cast<int>(resolved);
    return true;
}

std::string lineError(size_t line, const std::string &what) {
    return "line " + std::to_string(line) + ": " + what;
}

} // namespace

bool parseObjMesh(std::istream &in, ObjMesh &mesh, std::string &error) {
    mesh = ObjMesh{};
    std::string text;
    size_t lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        // Drops a trailing comment; with no '#', npos keeps the whole line. A line holding only a
        // comment becomes empty and is skipped below, though it still counts in lineNumber.
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::string keyword;
        if (!(words >> keyword)) continue;
        if (keyword == "v") {
            std::string x, y, z;
            DPoint3d point;
            // The three words are read as text first so that parseDouble can judge each one whole.
            // Further words on the line, such as a fourth coordinate, are ignored.
            if (!(words >> x >> y >> z) || !parseDouble(x, point.x) || !parseDouble(y, point.y) ||
                !parseDouble(z, point.z)) {
                error = lineError(lineNumber, "a vertex needs three finite coordinates");
                return false;
            }
            mesh.vertices.push_back(point);
        } else if (keyword == "f") {
            std::vector<int> face;
            std::string token;
            while (words >> token) {
                int index;
                // Passing the count at this moment makes negative indices relative to the vertices
                // above this line. Vertices are only appended during the read, so a stored index
                // stays valid for mesh.vertices.
                if (!parseCorner(token, mesh.vertices.size(), index)) {
                    error = lineError(lineNumber, "face corner '" + token + "' names no vertex read so far");
                    return false;
                }
                face.push_back(index);
            }
            if (face.size() < 3) {
                error = lineError(lineNumber, "a face needs at least three corners");
                return false;
            }
            mesh.faces.push_back(std::move(face));
        }
    }
    // getline stops the loop at the end of input and on a stream failure alike; bad() singles out
    // the failure, so a truncated read is not taken for a whole mesh.
    if (in.bad()) {
        error = "read error";
        return false;
    }
    return true;
}

bool readObjMesh(const std::string &path, ObjMesh &mesh, std::string &error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    if (!parseObjMesh(in, mesh, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void writeObjMesh(std::ostream &out, const ObjMesh &mesh, const FaceNormals &normals) {
    out.precision(9);
    out << "# smoothed vertex normals\n";
    for (const DPoint3d &v : mesh.vertices) out << "v " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    // Normals go out face by face, so a normal's number in the file is its position in this walk.
    // The face loop below must count in the same order.
    for (const auto &face : normals)
        if (face)
            for (const DVector3d &n : *face) out << "vn " << n.x << ' ' << n.y << ' ' << n.z << '\n';
    // OBJ normal numbers start at 1 and run on across faces: two triangles with normals use 1 to 3
    // and then 4 to 6.
    size_t nextNormal = 1;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        // `normals` pairs with the faces by position. A face past its end, with an empty entry, or
        // with a normal count unlike its corner count is written without references.
        bool withNormals = f < normals.size() && normals[f] && normals[f]->size() == mesh.faces[f].size();
        out << 'f';
        for (int index : mesh.faces[f]) {
            out << ' ' << index + 1;
            if (withNormals) out << "//" << nextNormal++;
        }
        out << '\n';
        // This face's normals were written as `vn` lines but not referenced, so their numbers must
        // still be passed over. Otherwise each later face would point at the wrong normals.
        if (!withNormals && f < normals.size() && normals[f]) nextNormal += normals[f]->size();
    }
}

bool saveObjMesh(const std::string &path, const ObjMesh &mesh, const FaceNormals &normals,
                 std::string &error) {
    std::ofstream out(path);
    if (!out) {
        error = path + ": cannot create";
        return false;
    }
    writeObjMesh(out, mesh, normals);
    // Output may still sit in the stream's buffer; flushing before the test brings a late write
    // failure, such as a full disk, into the returned result.
    out.flush();
    if (!out) {
        error = path + ": write error";
        return false;
    }
    return true;
}
