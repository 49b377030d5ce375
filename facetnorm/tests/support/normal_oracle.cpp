/* The oracle's arithmetic, done separately from the module and the host:
 * long double throughout, std::map for the corners. A decision that lies
 * within 1e-9 of the cosine limit (or a sum near cancelling) is marked
 * ambiguous, as rounding may take it either way. */
#include "support/normal_oracle.h"

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace facetnorm_test {

namespace {

// Predicts which normals smoothing should store and compares them with those found in a chain.
// predictSmoothing takes a face normal per usable shape, groups corners by exact coordinates, and
// at a shared corner adds the neighbouring normals whose angle is under the limit;
// compareWithOracle later reads the linkages of the smoothed chain. The two match shapes by
// position in walk order, so the chain must keep its shapes and their order in between.
struct LVec {
    long double x = 0, y = 0, z = 0;
};

long double dot(const LVec &a, const LVec &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
long double length(const LVec &a) { return std::sqrt(dot(a, a)); }

constexpr long double kAmbiguity = 1e-9L;
constexpr long double kCancelled = 1e-9L;

struct OracleShape {
    bool usable = false;
    int n = 0;
    LVec normal;
};

OracleShape faceOf(const ElementDescriptor *dscr) {
    OracleShape shape;
    const Element &element = dscr->element;
    int n = vertexCount(element);
    size_t bodyEnd = 2 * static_cast<size_t>(element.header.attributeWords);
    size_t end = 2 * static_cast<size_t>(element.header.elementWords);
    if (bodyEnd > end) bodyEnd = end;
    // The subtraction is unsigned, so sizes under 44 are handled first. A bodyEnd of 104 gives
    // (104 - 44) / 12 = 5, and a shape claiming 6 vertices is then not usable.
    long double capacity = bodyEnd < 44 ? 0 : static_cast<long double>((bodyEnd - 44) / 12);
    if (n < 2 || n > capacity) return shape;
    shape.n = n;
    if (n < 3) return shape;
    LVec sum;
    // The last stored vertex is taken as a repeat of the first and left out; the modulo below
    // closes the loop.
    int corners = n - 1;
    // For the corners of squareXY(0, 0, 10) the sole nonzero term is (10 - 0) x (10 + 10) = 200 in
    // z: twice the area, pointing up.
    for (int i = 0; i < corners; ++i) {
        IPoint3d a = vertex(element, i), b = vertex(element, (i + 1) % corners);
        sum.x += (static_cast<long double>(a.y) - b.y) * (static_cast<long double>(a.z) + b.z);
        sum.y += (static_cast<long double>(a.z) - b.z) * (static_cast<long double>(a.x) + b.x);
        sum.z += (static_cast<long double>(a.x) - b.x) * (static_cast<long double>(a.y) + b.y);
    }
    long double len = length(sum);
    // Coordinates are integers, so an exactly computed sum is either zero or at least 1 long; 0.5
    // separates the two.
    if (len < 0.5L) return shape;
    shape.usable = true;
    shape.normal = {sum.x / len, sum.y / len, sum.z / len};
    return shape;
}

int roundComponent(long double value) { return static_cast<int>(std::lround(value)); }

Packed packLong(const LVec &v, bool negate) {
    long double s = negate ? -32767.0L : 32767.0L;
    return {roundComponent(s * v.x), roundComponent(s * v.y), roundComponent(s * v.z)};
}

struct Corner {
    int shape;
    int vertex;
};

} // namespace

std::vector<ExpectedShape> predictSmoothing(ElementDescriptor *head, double angle) {
    std::vector<ElementDescriptor *> shapes = shapesOf(head);
    std::vector<OracleShape> faces;
    std::vector<ExpectedShape> expected(shapes.size());
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<Corner>> corners;
    for (size_t k = 0; k < shapes.size(); ++k) {
        faces.push_back(faceOf(shapes[k]));
        if (!faces[k].usable) continue;
        expected[k].collected = true;
        int n = faces[k].n;
        // Slots start as the face normal, which a vertex without close neighbours keeps when
        // another vertex gives the shape a linkage.
        expected[k].slots.assign(static_cast<size_t>(n), packLong(faces[k].normal, false));
        expected[k].ambiguous.assign(static_cast<size_t>(n), false);
        // The closing vertex is left out of the groups, or the shape would count as its own
        // neighbour there; slot n - 1 gets a copy of slot 0 later.
        for (int v = 0; v < n - 1; ++v) {
            IPoint3d p = vertex(shapes[k]->element, v);
            corners[{p.x, p.y, p.z}].push_back({static_cast<int>(k), v});
        }
    }

    long double cosLimit = std::cos(static_cast<long double>(angle));
    for (const auto &[point, group] : corners) {
        if (group.size() < 2) continue;
        for (const Corner &p : group) {
            const LVec &faceP = faces[p.shape].normal;
            LVec sum = faceP;
            bool any = false, ambiguous = false;
            for (const Corner &q : group) {
                if (&q == &p) continue;
                long double d = dot(faceP, faces[q.shape].normal);
                if (std::fabs(d - cosLimit) < kAmbiguity) ambiguous = true;
                // The test is strict. Two faces at a right angle give d = 0, which fails a limit
                // of 0.707 (45 degrees) and passes one of -0.5 (120 degrees).
                if (d > cosLimit) {
                    sum.x += faces[q.shape].normal.x;
                    sum.y += faces[q.shape].normal.y;
                    sum.z += faces[q.shape].normal.z;
                    any = true;
                }
            }
            ExpectedShape &shape = expected[p.shape];
            int n = faces[p.shape].n;
            auto mark = [&](size_t slot) {
                if (ambiguous) shape.ambiguous[slot] = true;
            };
            mark(static_cast<size_t>(p.vertex));
            if (p.vertex == 0) mark(static_cast<size_t>(n - 1));
            if (!any) continue;
            long double len = length(sum);
            // Lengths between 1e-12 and 1e-6 lie around the cut-off of 1e-9, where rounding may
            // decide, so the slot is marked before the cancelled case is skipped.
            if (len < 1e3L * kCancelled && len > kCancelled / 1e3L) {
                shape.ambiguous[static_cast<size_t>(p.vertex)] = true;
                if (p.vertex == 0) shape.ambiguous[static_cast<size_t>(n - 1)] = true;
            }
            if (len <= kCancelled) continue;
            LVec unit = {sum.x / len, sum.y / len, sum.z / len};
            // Keeps the stored normal on the side of its own face: a sum pointing against faceP is
            // negated.
            Packed packed = packLong(unit, dot(unit, faceP) < 0);
            shape.hasLinkage = true;
            shape.slots[static_cast<size_t>(p.vertex)] = packed;
            if (p.vertex == 0) shape.slots[static_cast<size_t>(n - 1)] = packed;
        }
    }
    return expected;
}

std::string compareWithOracle(ElementDescriptor *smoothedHead, const std::vector<ExpectedShape> &expected,
                              size_t *checkedSlots) {
    std::vector<ElementDescriptor *> shapes = shapesOf(smoothedHead);
    std::ostringstream why;
    if (shapes.size() != expected.size()) {
        why << "shape count " << shapes.size() << ", expected " << expected.size();
        return why.str();
    }
    size_t checked = 0;
    for (size_t k = 0; k < shapes.size(); ++k) {
        const ExpectedShape &e = expected[k];
        std::optional<NormalLinkage> linkage = readNormalLinkage(shapes[k]->element);
        bool anyAmbiguous = false;
        for (bool a : e.ambiguous) anyAmbiguous = anyAmbiguous || a;
        if (!e.hasLinkage) {
            // An ambiguous slot may have tipped the module into writing a linkage, so an extra one
            // is accepted then. A shape that was not collected has no slots and thus no such
            // allowance.
            if (linkage && !anyAmbiguous) {
                why << "shape " << k << " has a linkage it should not have";
                return why.str();
            }
            continue;
        }
        if (!linkage) {
            if (anyAmbiguous) continue;
            why << "shape " << k << " has no normal linkage";
            return why.str();
        }
        if (linkage->count != static_cast<int>(e.slots.size()) || linkage->slots.size() != e.slots.size()) {
            why << "shape " << k << " linkage count " << linkage->count << ", expected " << e.slots.size();
            return why.str();
        }
        for (size_t i = 0; i < e.slots.size(); ++i) {
            if (e.ambiguous[i]) continue;
            const Packed &got = linkage->slots[i], &want = e.slots[i];
            if (std::abs(got.x - want.x) > 1 || std::abs(got.y - want.y) > 1 ||
                std::abs(got.z - want.z) > 1) {
                why << "shape " << k << " slot " << i << ": (" << got.x << ", " << got.y << ", " << got.z
                    << "), oracle (" << want.x << ", " << want.y << ", " << want.z << ")";
                return why.str();
            }
            ++checked;
        }
    }
    // Reached when nothing differs; after a mismatch the caller's variable is untouched. Ambiguous
    // slots are not counted, so a test can see whether anything was really compared.
    if (checkedSlots) *checkedSlots = checked;
    return "";
}

} // namespace facetnorm_test
