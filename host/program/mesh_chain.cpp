/* Mesh to chain and back. The normal linkage (hostapi/apx_normal_linkage.h)
 * is read as the renderer reads it: its count and one packed normal per
 * vertex; it is used only when its count is the shape's vertex count and its
 * slots fit its length. The smooth command and its tests use this. */
#include "mesh_chain.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "apx_normal_linkage.h"

namespace {

bool toDesignUnits(double value, double scale, int32_t &out) {
    double scaled = std::round(value * scale);
    if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled > 2147483647.0) return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

bool makeFaceShape(const ObjMesh &mesh, const std::vector<int> &face, double scale, ElementDescriptor **dscr,
                   std::string &error) {
    std::vector<IPoint3d> corners;
    for (int index : face) {
        const DPoint3d &v = mesh.vertices[static_cast<size_t>(index)];
        IPoint3d p;
        if (!toDesignUnits(v.x, scale, p.x) || !toDesignUnits(v.y, scale, p.y) ||
            !toDesignUnits(v.z, scale, p.z)) {
            error = "vertex " + std::to_string(index + 1) + " lies outside the design range at this scale";
            return false;
        }
        corners.push_back(p);
    }
    std::vector<uint8_t> buffer(APX_MAX_ELEMENT_BYTES);
    auto *element = reinterpret_cast<Element *>(buffer.data());
    if (apxElement_createShape(element, buffer.size(), corners.data(), static_cast<int>(corners.size())) !=
        0) {
        error = "a face of " + std::to_string(face.size()) + " corners is too large for an element";
        return false;
    }
    if (apxElmdscr_create(dscr, element) != 0) {
        error = "out of memory";
        return false;
    }
    return true;
}

int16_t readInt16(const uint8_t *at) {
    int16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The corner normals of a shape's normal linkage, or none.
std::optional<std::vector<DVector3d>> linkageNormals(ElementDescriptor *shape, size_t corners) {
    LinkageHeader *linkage = apxLinkage_extractFromElement(nullptr, &shape->element, kNormalLinkageId, 1,
                                                           &kNormalLinkageFormat, 0, 0);
    if (!linkage) return std::nullopt;
    std::vector<uint8_t> data(static_cast<size_t>(apxLinkage_dataSize(linkage)));
    if (data.size() < kNormalDataFirstSlotOffset) return std::nullopt;
    apxLinkage_extractFromElement(data.data(), &shape->element, kNormalLinkageId, 1, &kNormalLinkageFormat, 0,
                                  0);
    size_t count = static_cast<uint16_t>(readInt16(data.data() + kNormalDataCountOffset));
    if (count != corners + 1 || normalDataBytes(count) > data.size()) return std::nullopt;
    std::vector<DVector3d> normals;
    for (size_t i = 0; i < corners; ++i) {
        PackedNormal packed;
        std::memcpy(&packed, data.data() + normalSlotDataOffset(i), sizeof packed);
        DVector3d n = {packed.x / kNormalComponentScale, packed.y / kNormalComponentScale,
                       packed.z / kNormalComponentScale};
        apxVec_normalize(&n, &n);
        normals.push_back(n);
    }
    return normals;
}

} // namespace

bool meshToChain(const ObjMesh &mesh, double scale, ElementDescriptor **head, std::string &error) {
    *head = nullptr;
    // Appending walks to the end of the chain it is given: hand it the
    // last shape, so each append is one step and the chain grows in
    // linear time.
    ElementDescriptor *tail = nullptr;
    for (const std::vector<int> &face : mesh.faces) {
        ElementDescriptor *shape = nullptr;
        if (!makeFaceShape(mesh, face, scale, &shape, error)) {
            apxElmdscr_freeAll(head);
            return false;
        }
        apxElmdscr_appendElement(tail ? &tail : head, shape);
        tail = shape;
    }
    return true;
}

FaceNormals chainNormals(ElementDescriptor *head, size_t faceCount, size_t *smoothedFaces) {
    FaceNormals normals;
    size_t smoothed = 0;
    for (ElementDescriptor *shape = head; shape && normals.size() < faceCount; shape = shape->next) {
        int vertexCount =
            readInt16(reinterpret_cast<const uint8_t *>(&shape->element) + APX_SHAPE_VERTEX_COUNT_OFFSET);
        size_t corners = vertexCount > 1 ? static_cast<size_t>(vertexCount - 1) : 0;
        std::optional<std::vector<DVector3d>> corner = linkageNormals(shape, corners);
        if (corner) {
            ++smoothed;
            normals.push_back(std::move(corner));
            continue;
        }
        DVector3d face;
        if (apxElmdscr_extractNormal(&face, nullptr, shape, nullptr) == 0)
            normals.push_back(std::vector<DVector3d>(corners, face));
        else
            normals.push_back(std::nullopt);
    }
    if (smoothedFaces) *smoothedFaces = smoothed;
    return normals;
}
