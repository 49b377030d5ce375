/* The entry count of one array element, which an array entry carries, and
 * the bit-field group scan it shares with the walk. */
#include "datadef/data_def_walk.h"
#include "datadef/data_defs.h"
#include "parse/nesting_guard.h"

namespace rescomp {

int32_t dataDef_bitFieldUnits(const MemberNode *first, const MemberNode **next) {
    int kind = first->type->kind;
    int64_t unit = dataDef_unitBits(kind);
    int64_t sum = 0;
    int32_t units = 0;
    bool even = true;
    const MemberNode *member = first;
    for (; member != nullptr && member->type->kind == kind; member = member->next) {
        // A zero-width field closes a partial unit to the unit's alignment,
        // which is not a whole unit on every target: no entry can say it.
        if (member->type->count == 0 && sum != 0) even = false;
        sum += member->type->count;
        if (sum > unit) even = false;
        if (sum == unit) {
            ++units;
            sum = 0;
        }
    }
    *next = member;
    if (!even || sum != 0) {
        dataDef_reportError("Bitfields must be grouped evenly.");
        return -1;
    }
    return units;
}

int32_t dataDef_countEntries(TypeNode *type) {
    if (type->kind != KIND_STRUCT) return 1;
    NestingGuard level(NESTING_TYPE);
    int32_t count = 2;
    const MemberNode *member = type->members;
    while (member != nullptr) {
        TypeNode *memberType = member->type;
        if (dataDef_isBitField(memberType)) {
            int32_t units = dataDef_bitFieldUnits(member, &member);
            if (units < 0) return 0;
            count += units;
            continue;
        }
        if (type_isScalar(memberType->kind)) {
            count += 1;
        } else if (memberType->kind == KIND_POINTER) {
            count += memberType->count == COUNT_OPEN_ARRAY ? 2 : 1;
        } else if (memberType->kind == KIND_STRUCT) {
            int32_t nested = dataDef_countEntries(memberType);
            if (nested == 0) return 0;
            count += nested;
        }
        member = member->next;
    }
    return count;
}

} // namespace rescomp
