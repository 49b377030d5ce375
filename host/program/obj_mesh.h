/* Wavefront OBJ meshes for the smooth command: reading vertices and faces,
 * writing them back with one normal per face corner. */
#ifndef HOST_PROGRAM_OBJ_MESH_H
#define HOST_PROGRAM_OBJ_MESH_H

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apxapi.h"

struct ObjMesh {
    std::vector<DPoint3d> vertices;
    std::vector<std::vector<int>> faces; // 0-based vertex indices, 3 or more each
};

// Reads `v` and `f` lines (face corners as i, i/t, i//n or i/t/n, negative
// indices counting back from the last vertex); other lines are ignored.
// Returns false with `error` naming the line on bad input.
bool parseObjMesh(std::istream &in, ObjMesh &mesh, std::string &error);
bool readObjMesh(const std::string &path, ObjMesh &mesh, std::string &error);

// One normal per corner of each face; a face without normals (empty
// optional) is written without normal references.
using FaceNormals = std::vector<std::optional<std::vector<DVector3d>>>;

// Writes the vertices, every corner normal as `vn`, and the faces as
// `f v//vn` (or `f v`).
void writeObjMesh(std::ostream &out, const ObjMesh &mesh, const FaceNormals &normals);
bool saveObjMesh(const std::string &path, const ObjMesh &mesh, const FaceNormals &normals,
                 std::string &error);

#endif
