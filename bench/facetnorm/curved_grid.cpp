/* A dome of height 0.3 x the width over a grid of 1000-unit cells. */
#include "curved_grid.h"

#include <cmath>

// Builds the dome as shared grid points plus quads that index them, then turns the quads into a
// linked chain of shape elements. curvedGrid stores points with j running fastest, and its index
// lambda repeats that order, so the two must change together. gridChain reuses one scratch buffer
// for every element.
GridMesh curvedGrid(int cells) {
    GridMesh mesh;
    const double side = 1000.0, height = 0.3 * side * cells;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            // Both sines vanish at the borders, so the rim lies at z = 0; with 32 cells the centre
            // reaches 0.3 * 1000 * 32 = 9600.
            double z = height * std::sin(M_PI * i / cells) * std::sin(M_PI * j / cells);
            mesh.points.push_back({static_cast<int32_t>(i * side), static_cast<int32_t>(j * side),
                                   static_cast<int32_t>(std::lround(z))});
        }
    auto at = [cells](int i, int j) { return i * (cells + 1) + j; };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            mesh.quads.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    return mesh;
}

ElementDescriptor *gridChain(const GridMesh &mesh) {
    std::vector<uint8_t> buffer(256);
    auto *element = reinterpret_cast<Element *>(buffer.data());
    ElementDescriptor *head = nullptr, *last = nullptr;
    for (const std::array<int, 4> &quad : mesh.quads) {
        IPoint3d corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = mesh.points[static_cast<size_t>(quad[static_cast<size_t>(k)])];
        ElementDescriptor *shape = nullptr;
        if (apxElement_createShape(element, buffer.size(), corners, 4) != 0 ||
            apxElmdscr_create(&shape, element) != 0) {
            // Releases the chain built so far, so the caller gets null and has nothing to free.
            apxElmdscr_freeAll(&head);
            return nullptr;
        }
        // Appending after the last element keeps building the chain linear.
        ElementDescriptor **end = last ? &last : &head;
        apxElmdscr_appendElement(end, shape);
        last = shape;
    }
    return head;
}
