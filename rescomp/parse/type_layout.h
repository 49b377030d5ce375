/* Layout of types for the target: the alignment and size of every TypeNode,
 * the byte offset and bit position of every struct member, element counts
 * and the natural alignment classes. Alignments of scalars come from the
 * built-in nodes (type_nodes.h), which the data properties keep current.
 * Bits of a bit-field unit are numbered from the least significant bit of
 * its lowest-addressed byte, whatever the target byte order. */
#ifndef RESCOMP_PARSE_TYPE_LAYOUT_H
#define RESCOMP_PARSE_TYPE_LAYOUT_H

#include <cstdint>

#include "parse/type_nodes.h"

namespace rescomp {

int type_alignOf(TypeNode *type);
int32_t type_sizeOf(TypeNode *type);
// Bytes that align offset to alignment; 0 for alignment 0 or 1.
int32_t type_paddingTo(int32_t offset, int alignment);
// Largest member alignment, at least 4 with a variable-sized member; 0 without members.
int type_maxMemberAlign(const MemberNode *first);
// offset + shift div 8 for a bit field, else offset.
int32_t type_memberByteOffset(const MemberNode *member);
// Assigns offsets and bit shifts; true when a member is variable-sized.
// Each placed bit field passes through layout_bitFieldHook, which does nothing.
bool layout_assignOffsets(MemberNode *first);
void layout_bitFieldHook(MemberNode *member);
// The product of the counts of nested fixed arrays; 1 for anything else.
int32_t type_elementCount(const TypeNode *type);
// True when a struct or union has members; otherwise reports it incomplete.
bool type_requireComplete(const TypeNode *type);
// Natural alignment classes (1, 2, 4, 8): of a type by its kind, of a
// struct's members (0 without members), and the cached one of a struct.
int type_alignClassOf(const TypeNode *type);
int type_structAlignClass(const TypeNode *type);
int type_typeAlignClass(const TypeNode *type);

} // namespace rescomp

#endif
