/* The walk over a resource by its prepared data definition. Offsets in
 * both layouts follow the compiler's placement: a struct's members padded
 * relative to the struct's start by their alignments and its end padded to
 * its own; a fixed array placed by what holds it, its elements back to back
 * at the element's size; an open array's count word at the long alignment,
 * its elements after it at theirs. A member that follows a variable-sized one
 * is placed after the actual data, an open array there at an alignment of
 * at most 4. Every read is checked against the resource's size, every write
 * against the native size; counts of elements are checked against the
 * bytes left before any element is read. */
#include "data_def_walk.h"

#include <algorithm>
#include <cstring>

namespace hostrsc {

namespace {

constexpr uint32_t kOpenArrayAlignCap = 4;
constexpr uint32_t kNativeLongAlign = 4;
constexpr uint32_t kCountWordSize = 4;
constexpr uint64_t kMaxNativeSize = uint64_t{1} << 31;

// kWrite false measures (parts of fixed size are taken whole), true writes.
template <bool kWrite>
class Walker {
public:
    Walker(const DataDefPlan &plan, const uint8_t *data, uint32_t size, uint8_t *out, uint64_t outSize)
        : plan_(plan), data_(data), size_(size), out_(out), outSize_(outSize) {}

    bool run(uint64_t &fileEnd, uint64_t &nativeEnd) {
        uint64_t file = 0, native = 0;
        if (!walk(plan_.nodes[plan_.root], file, native)) return false;
        fileEnd = file;
        nativeEnd = native;
        return true;
    }

private:
    bool fits(uint64_t file, uint64_t bytes, uint64_t native, uint64_t nativeBytes) const {
        if (file > size_ || bytes > size_ - file) return false;
        if (kWrite) return native <= outSize_ && nativeBytes <= outSize_ - native;
        return native + nativeBytes <= kMaxNativeSize;
    }

    bool scalar(const PlanNode &node, uint64_t &file, uint64_t &native) {
        if (!fits(file, node.scalarSize, native, node.scalarSize)) return false;
        if (kWrite) scalar_toNative(node.arrangement, node.scalarSize, data_ + file, out_ + native);
        file += node.scalarSize;
        native += node.scalarSize;
        return true;
    }

    bool structure(const PlanNode &node, uint64_t &file, uint64_t &native) {
        uint64_t fileStart = file, nativeStart = native;
        bool afterVariable = false;
        for (uint32_t i = 0; i < node.memberCount; ++i) {
            const PlanNode &member = plan_.nodes[plan_.members[node.firstMember + i]];
            uint32_t fileAlign = member.fileAlign, nativeAlign = member.nativeAlign;
            if (afterVariable && member.kind == PlanKind::kOpenArray) {
                fileAlign = std::min(fileAlign, kOpenArrayAlignCap);
                nativeAlign = std::min(nativeAlign, kOpenArrayAlignCap);
            }
            file += plan_paddingTo(file - fileStart, fileAlign);
            native += plan_paddingTo(native - nativeStart, nativeAlign);
            if (!walk(member, file, native)) return false;
            afterVariable = afterVariable || member.variable;
        }
        file += plan_paddingTo(file - fileStart, node.fileAlign);
        native += plan_paddingTo(native - nativeStart, node.nativeAlign);
        return fits(file, 0, native, 0);
    }

    bool elements(const PlanNode &element, uint64_t count, uint64_t &file, uint64_t &native) {
        if (count > (size_ - std::min<uint64_t>(file, size_)) / std::max<uint64_t>(element.minFileSize, 1))
            return false;
        if (!element.variable && (!kWrite || element.sameLayout)) {
            uint64_t bytes = plan_saturatedProduct(count, element.fileSize);
            uint64_t nativeBytes = plan_saturatedProduct(count, element.nativeSize);
            if (!fits(file, bytes, native, nativeBytes)) return false;
            if (kWrite) std::memcpy(out_ + native, data_ + file, bytes);
            file += bytes;
            native += nativeBytes;
            return true;
        }
        for (uint64_t i = 0; i < count; ++i)
            if (!walk(element, file, native)) return false;
        return true;
    }

    bool fixedArray(const PlanNode &node, uint64_t &file, uint64_t &native) {
        return elements(plan_.nodes[node.element], node.count, file, native);
    }

    bool openArray(const PlanNode &node, uint64_t &file, uint64_t &native) {
        const PlanNode &word = plan_.nodes[node.countWord];
        file += plan_paddingTo(file, word.fileAlign);
        native += plan_paddingTo(native, kNativeLongAlign);
        if (!fits(file, kCountWordSize, native, kWrite ? kCountWordSize : 0)) return false;
        uint8_t count[kCountWordSize];
        scalar_toNative(word.arrangement, kCountWordSize, data_ + file, count);
        if (kWrite) std::memcpy(out_ + native, count, kCountWordSize);
        file += kCountWordSize;
        native += kCountWordSize;
        uint32_t elementCount;
        std::memcpy(&elementCount, count, sizeof elementCount);
        file += plan_paddingTo(file, node.fileAlign);
        native += plan_paddingTo(native, node.nativeAlign);
        return elements(plan_.nodes[node.element], elementCount, file, native);
    }

    bool walk(const PlanNode &node, uint64_t &file, uint64_t &native) {
        if (!node.variable && node.kind == PlanKind::kStruct && (!kWrite || node.sameLayout)) {
            if (!fits(file, node.fileSize, native, node.nativeSize)) return false;
            if (kWrite) std::memcpy(out_ + native, data_ + file, node.fileSize);
            file += node.fileSize;
            native += node.nativeSize;
            return true;
        }
        switch (node.kind) {
        case PlanKind::kScalar:
            return scalar(node, file, native);
        case PlanKind::kStruct:
            return structure(node, file, native);
        case PlanKind::kFixedArray:
            return fixedArray(node, file, native);
        case PlanKind::kOpenArray:
            return openArray(node, file, native);
        }
        return false;
    }

    const DataDefPlan &plan_;
    const uint8_t *data_;
    uint64_t size_;
    uint8_t *out_;
    uint64_t outSize_;
};

} // namespace

bool dataDef_measure(const DataDefPlan &plan, const uint8_t *data, uint32_t size, uint32_t *nativeSize) {
    if (plan.nodes.empty() || !nativeSize) return false;
    Walker<false> walker(plan, data, size, nullptr, 0);
    uint64_t fileEnd = 0, nativeEnd = 0;
    if (!walker.run(fileEnd, nativeEnd) || fileEnd != size) return false;
    *nativeSize = static_cast<uint32_t>(nativeEnd);
    return true;
}

bool dataDef_convert(const DataDefPlan &plan, const uint8_t *data, uint32_t size, uint8_t *out,
                     uint32_t nativeSize) {
    if (plan.nodes.empty() || (!out && nativeSize)) return false;
    if (nativeSize) std::memset(out, 0, nativeSize);
    Walker<true> walker(plan, data, size, out, nativeSize);
    uint64_t fileEnd = 0, nativeEnd = 0;
    return walker.run(fileEnd, nativeEnd) && fileEnd == size && nativeEnd == nativeSize;
}

} // namespace hostrsc
