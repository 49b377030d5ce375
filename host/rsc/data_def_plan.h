/* The prepared walk of a data definition ('dDef', apx_datadef.h): the
 * definition's entries parsed once per type into a tree of plan nodes with
 * the alignments of the file's layout and of the native one, the byte
 * arrangement of every scalar and the sizes of every part whose size does
 * not depend on the data. The open-file cache (conversion_cache.cpp) keeps
 * one per type; the walk (data_def_walk.cpp) runs it over each resource. A
 * definition that cannot describe data (an unknown code or attribute, an
 * unbalanced struct, an array without element, an empty struct, nesting
 * deeper than kMaxPlanNesting, a size that does not match its count)
 * gives no plan. */
#ifndef HOST_RSC_DATA_DEF_PLAN_H
#define HOST_RSC_DATA_DEF_PLAN_H

#include <cstdint>
#include <vector>

#include "scalar_convert.h"

namespace hostrsc {

enum class PlanKind : uint8_t { kScalar, kStruct, kFixedArray, kOpenArray };

struct PlanNode {
    PlanKind kind = PlanKind::kScalar;
    ScalarArrangement arrangement = ScalarArrangement::kAsHeld; // scalar
    uint8_t scalarSize = 0;                                     // scalar: 1, 2, 4 or 8
    bool variable = false;    // the size depends on the data (an open array inside)
    bool sameLayout = false;  // when not variable: its bytes are the same in both layouts
    uint32_t fileAlign = 1;   // alignment in the file's layout (struct: its start entry's)
    uint32_t nativeAlign = 1; // alignment in the native layout
    uint32_t firstMember = 0; // struct: index of its first member in DataDefPlan::members
    uint32_t memberCount = 0; // struct
    uint32_t count = 0;       // fixed array: its element count
    uint32_t element = 0;     // arrays: node index of the element
    uint32_t countWord = 0;   // open array: node index of its count word (a long scalar)
    uint64_t fileSize = 0;    // when not variable: bytes from an aligned start
    uint64_t nativeSize = 0;  // when not variable
    uint64_t minFileSize = 0; // fewest bytes the node can take in the file (at least 1)
};

struct DataDefPlan {
    std::vector<PlanNode> nodes;
    std::vector<uint32_t> members; // node indices of struct members, per struct in order
    uint32_t root = 0;
    // The file's layout equals the native one: the resource needs no
    // rearranging once its bytes are known to fit.
    bool identity = false;
};

// Alignments of the file's scalar types, from its header's data
// properties; used for a struct's first member whose entry carries the
// struct's alignment instead of its own.
struct FileAlignments {
    bool known = false;
    uint32_t charAlign = 1, shortAlign = 2, longAlign = 4, doubleAlign = 8;
};

constexpr int kMaxPlanNesting = 64;
constexpr uint64_t kSizeLimit = uint64_t{1} << 40; // sizes saturate here

enum class PlanResult { kReady, kEmpty, kDamaged };

// Prepares the walk of the 'dDef' resource body (count and entries) of
// `size` bytes: kReady with the plan; kEmpty for a definition of no
// entries (a compile that printed its definitions as text), whose type's
// resources come as stored; kDamaged when it cannot describe data.
PlanResult dataDef_preparePlan(const uint8_t *body, uint32_t size, const FileAlignments &alignments,
                               DataDefPlan &plan);

// a × b, saturating at kSizeLimit.
inline uint64_t plan_saturatedProduct(uint64_t a, uint64_t b) {
    if (a == 0 || b == 0) return 0;
    if (a > kSizeLimit / b) return kSizeLimit;
    return a * b;
}

// type_paddingTo of the compiler: the bytes that bring offset to a
// multiple of alignment (0 for alignment 0 or 1).
inline uint64_t plan_paddingTo(uint64_t offset, uint32_t alignment) {
    if (alignment <= 1) return 0;
    uint64_t rest = offset & (uint64_t{alignment} - 1);
    return rest == 0 ? 0 : alignment - rest;
}

} // namespace hostrsc

#endif
