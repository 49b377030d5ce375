/* What the walk and the entry count share: the bit-field group scan and
 * the type predicates of the data definitions. Private to datadef/. */
#ifndef RESCOMP_DATADEF_DATA_DEF_WALK_H
#define RESCOMP_DATADEF_DATA_DEF_WALK_H

#include <cstdint>

#include "parse/type_nodes.h"

namespace rescomp {

inline bool dataDef_isBitField(const TypeNode *type) {
    return type->kind == KIND_BITFIELD16 || type->kind == KIND_BITFIELD32;
}
// Kind 15 made by square brackets (an array member, not a pointer).
inline bool dataDef_isDeclaredArray(const TypeNode *type) {
    return type->kind == KIND_POINTER && (type->flags & TYPE_FLAG_ARRAY_DECLARATOR) != 0;
}
// Bits in the unit of a bit-field kind (16 or 32).
inline int32_t dataDef_unitBits(int kind) { return kind == KIND_BITFIELD16 ? 16 : 32; }

// The group of consecutive bit fields of first's kind: sets *next to the
// member after it and returns the number of whole units; -1 when a sum
// passes a unit or the group ends inside one ("Bitfields must be grouped
// evenly." reported).
int32_t dataDef_bitFieldUnits(const MemberNode *first, const MemberNode **next);

} // namespace rescomp

#endif
