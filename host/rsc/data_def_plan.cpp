/* Parsing a data definition into its prepared walk: entries in walk order
 * become plan nodes (scalars, structs, fixed and open arrays), each with its
 * alignment in the file's layout and in the native one (char 1, short 2,
 * long 4, double 8; a struct the largest of its members, at least 4 with a
 * variable-sized member) and, when its size does not depend on the data,
 * its sizes in both. */
#include "data_def_plan.h"

#include <algorithm>
#include <cstring>

#include "apx_datadef.h"

namespace hostrsc {

namespace {

using rsc::DataDefEntry;

constexpr uint32_t kVariableStructAlign = 4; // the least alignment of a struct with a variable-sized member

uint64_t saturatedSum(uint64_t a, uint64_t b) { return std::min(a + b, kSizeLimit); }

class PlanParser {
public:
    PlanParser(const DataDefEntry *entries, uint32_t count, const FileAlignments &alignments,
               DataDefPlan &plan)
        : entries_(entries), count_(count), alignments_(alignments), plan_(plan) {}

    bool parse() {
        uint32_t root;
        if (!parseItem(false, 0, root) || next_ != count_) return false;
        plan_.root = root;
        plan_.identity = identity_;
        return true;
    }

private:
    bool atEnd() const { return next_ >= count_; }
    const DataDefEntry &current() const { return entries_[next_]; }

    uint32_t addNode(const PlanNode &node) {
        plan_.nodes.push_back(node);
        const PlanNode &n = plan_.nodes.back();
        if (n.fileAlign != n.nativeAlign) identity_ = false;
        return static_cast<uint32_t>(plan_.nodes.size() - 1);
    }

    // The scalar's own alignment in the file: its entry's, unless the entry
    // is a struct's first member and carries the struct's alignment instead.
    uint32_t ownFileAlignment(const DataDefEntry &e) const {
        if (!(e.fourth & rsc::kMemberFirst) || rsc::memberStructAlignCode(e.fourth) == e.code)
            return e.second;
        if (alignments_.known) {
            switch (e.code) {
            case rsc::kDataDefChar:
                return alignments_.charAlign;
            case rsc::kDataDefShort:
                return alignments_.shortAlign;
            case rsc::kDataDefLong:
                return alignments_.longAlign;
            default:
                return alignments_.doubleAlign;
            }
        }
        static constexpr uint32_t kSizes[] = {0, 1, 2, 4, 8};
        return std::min(e.second, kSizes[e.code]);
    }

    bool parseScalar(uint32_t &index) {
        const DataDefEntry &e = current();
        static constexpr uint8_t kSizes[] = {0, 1, 2, 4, 8};
        static constexpr uint32_t kNativeAlign[] = {0, 1, 2, 4, 8};
        static constexpr ScalarArrangement kByAttribute[5][3] = {
            {},
            {ScalarArrangement::kAsHeld},
            {ScalarArrangement::kAsHeld, ScalarArrangement::kReversed2},
            {ScalarArrangement::kAsHeld, ScalarArrangement::kMiddle4, ScalarArrangement::kReversed4},
            {ScalarArrangement::kAsHeld, ScalarArrangement::kReversed8, ScalarArrangement::kVaxD}};
        static constexpr uint32_t kAttributes[] = {0, 1, 2, 3, 3};
        if (e.third >= kAttributes[e.code]) return false;
        PlanNode node;
        node.kind = PlanKind::kScalar;
        node.scalarSize = kSizes[e.code];
        node.arrangement = kByAttribute[e.code][e.third];
        node.fileAlign = ownFileAlignment(e);
        node.nativeAlign = kNativeAlign[e.code];
        node.fileSize = node.nativeSize = node.minFileSize = node.scalarSize;
        node.sameLayout = node.arrangement == ScalarArrangement::kAsHeld;
        if (!node.sameLayout) identity_ = false;
        ++next_;
        index = addNode(node);
        return true;
    }

    // An array entry and its element; countWord is the node of an open
    // array's count, or none for a fixed array.
    bool parseArray(int depth, bool open, uint32_t countWord, uint32_t &index) {
        const DataDefEntry &e = current();
        if (open != (e.third == 0)) return false; // an open array's count stands before it
        uint32_t count = e.third;
        ++next_;
        uint32_t element;
        if (!parseItem(true, depth + 1, element)) return false;
        const PlanNode &el = plan_.nodes[element];
        PlanNode node;
        node.kind = open ? PlanKind::kOpenArray : PlanKind::kFixedArray;
        node.count = count;
        node.element = element;
        node.countWord = countWord;
        node.fileAlign = el.fileAlign;
        node.nativeAlign = el.nativeAlign;
        node.variable = open || el.variable;
        node.fileSize = plan_saturatedProduct(count, el.fileSize);
        node.nativeSize = plan_saturatedProduct(count, el.nativeSize);
        node.minFileSize = open ? rsc::kDataDefCountSize : plan_saturatedProduct(count, el.minFileSize);
        node.sameLayout = !node.variable && el.sameLayout;
        index = addNode(node);
        return true;
    }

    bool parseStruct(int depth, uint32_t &index) {
        PlanNode node;
        node.kind = PlanKind::kStruct;
        node.fileAlign = current().second;
        ++next_;
        std::vector<uint32_t> members;
        while (!atEnd() && current().code != rsc::kDataDefEndStruct) {
            uint32_t member;
            if (!parseItem(false, depth + 1, member)) return false;
            members.push_back(member);
        }
        if (atEnd() || members.empty()) return false;
        ++next_; // the end entry
        node.firstMember = static_cast<uint32_t>(plan_.members.size());
        node.memberCount = static_cast<uint32_t>(members.size());
        plan_.members.insert(plan_.members.end(), members.begin(), members.end());
        uint32_t nativeAlign = 1;
        for (uint32_t m : members) {
            const PlanNode &member = plan_.nodes[m];
            nativeAlign = std::max(nativeAlign, member.nativeAlign);
            node.variable = node.variable || member.variable;
            node.minFileSize = saturatedSum(node.minFileSize, member.minFileSize);
        }
        if (node.variable) nativeAlign = std::max(nativeAlign, kVariableStructAlign);
        node.nativeAlign = nativeAlign;
        if (!node.variable) {
            fixedStructSizes(members, node);
            node.sameLayout = node.fileAlign == node.nativeAlign;
            for (uint32_t m : members) {
                const PlanNode &member = plan_.nodes[m];
                node.sameLayout =
                    node.sameLayout && member.sameLayout && member.fileAlign == member.nativeAlign;
            }
        }
        index = addNode(node);
        return true;
    }

    // Sizes of a struct without variable-sized members, from offset 0.
    void fixedStructSizes(const std::vector<uint32_t> &members, PlanNode &node) const {
        uint64_t file = 0, native = 0;
        for (uint32_t m : members) {
            const PlanNode &member = plan_.nodes[m];
            file = saturatedSum(file + plan_paddingTo(file, member.fileAlign), member.fileSize);
            native = saturatedSum(native + plan_paddingTo(native, member.nativeAlign), member.nativeSize);
        }
        node.fileSize = saturatedSum(file, plan_paddingTo(file, node.fileAlign));
        node.nativeSize = saturatedSum(native, plan_paddingTo(native, node.nativeAlign));
    }

    // One item: a scalar, an open array with its count word (not as an
    // array's element, whose long scalar is the element), a fixed array or
    // a struct.
    bool parseItem(bool element, int depth, uint32_t &index) {
        if (atEnd() || depth > kMaxPlanNesting) return false;
        switch (current().code) {
        case rsc::kDataDefChar:
        case rsc::kDataDefShort:
        case rsc::kDataDefDouble:
            return parseScalar(index);
        case rsc::kDataDefLong: {
            if (!parseScalar(index)) return false;
            bool opensArray =
                !element && !atEnd() && current().code == rsc::kDataDefArray && current().third == 0;
            if (!opensArray) return true;
            uint32_t countWord = index;
            return parseArray(depth, true, countWord, index);
        }
        case rsc::kDataDefArray:
            return parseArray(depth, false, 0, index);
        case rsc::kDataDefStruct:
            return parseStruct(depth, index);
        default:
            return false;
        }
    }

    const DataDefEntry *entries_;
    uint32_t count_;
    const FileAlignments &alignments_;
    DataDefPlan &plan_;
    uint32_t next_ = 0;
    bool identity_ = true;
};

} // namespace

PlanResult dataDef_preparePlan(const uint8_t *body, uint32_t size, const FileAlignments &alignments,
                               DataDefPlan &plan) {
    plan = DataDefPlan{};
    if (!body || size < rsc::kDataDefCountSize) return PlanResult::kDamaged;
    uint32_t count;
    std::memcpy(&count, body, sizeof count);
    if ((size - rsc::kDataDefCountSize) / rsc::kDataDefEntrySize != count ||
        (size - rsc::kDataDefCountSize) % rsc::kDataDefEntrySize != 0)
        return PlanResult::kDamaged;
    if (count == 0) return PlanResult::kEmpty;
    std::vector<DataDefEntry> entries(count);
    std::memcpy(entries.data(), body + rsc::kDataDefCountSize, count * sizeof(DataDefEntry));
    PlanParser parser(entries.data(), count, alignments, plan);
    if (parser.parse()) return PlanResult::kReady;
    plan = DataDefPlan{};
    return PlanResult::kDamaged;
}

} // namespace hostrsc
