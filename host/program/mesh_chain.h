/* Between OBJ meshes and element chains for the smooth command: one shape
 * element per face, and the corner normals read back from the shapes'
 * normal linkages (identifier 20899). */
#ifndef HOST_PROGRAM_MESH_CHAIN_H
#define HOST_PROGRAM_MESH_CHAIN_H

#include <string>

#include "obj_mesh.h"

// Builds a chain of one shape per face, in face order, each coordinate
// multiplied by `scale` and rounded to design units. Returns false with
// `error` (and *head null) for a coordinate outside the 32-bit range, a
// face too large for an element, or no memory.
bool meshToChain(const ObjMesh &mesh, double scale, ElementDescriptor **head, std::string &error);

// For each face (the chain's elements in order): its corner normals from
// the normal linkage, or the face normal for every corner when there is
// none; a face that spans no plane gets no normals.
FaceNormals chainNormals(ElementDescriptor *head, size_t faceCount, size_t *smoothedFaces);

#endif
