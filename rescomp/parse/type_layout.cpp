/* Alignment, size and member layout of types for the target; see
 * type_layout.h. Bit-field units are 16 or 32 bits; a unit is closed by a
 * member of another kind, a zero-width field or a field that no longer
 * fits. Walks over nested types are bounded by the type nesting counter, so
 * a type built up (or looped) through typedefs and tags cannot exhaust the
 * stack. Sizes are computed in 64 bits and held at 2147483647. */
#include "parse/type_layout.h"

#include <cstdio>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/symbol_table.h"
#include "parse/nesting_guard.h"

namespace rescomp {

namespace {

constexpr int64_t kMaxSize = 2147483647;

// Narrows 64-bit results without wrapping: 70000 elements of 70000 bytes make 4900000000, which is
// held at 2147483647. Negative values become 0.
int32_t heldSize(int64_t size) {
    if (size > kMaxSize) return static_cast<int32_t>(kMaxSize);
    if (size < 0) return 0;
    return static_cast<int32_t>(size);
}

// Any kind but KIND_BITFIELD32 selects the 16-bit unit, including the 0 that stands for no
// previous bit field.
const TypeNode &unitNodeOf(int kind) { return kind == KIND_BITFIELD32 ? type_long : type_short; }

int unitBytesOf(int kind) { return kind == KIND_BITFIELD32 ? 4 : 2; }

bool isBitField(const TypeNode *type) {
    return type != nullptr && (type->kind == KIND_BITFIELD16 || type->kind == KIND_BITFIELD32);
}

// Where member layout stands: bytes from the struct's start, bits used past
// them in the open unit, the kind of the previous member if a bit field.
struct LayoutState {
    // Between members pendingBits stays within 0 to 7, since whole bytes are moved into offset;
    // the current bit position is offset * 8 + pendingBits.
    int64_t offset = 0;
    int32_t pendingBits = 0;
    int previousKind = 0;
    // Once set it stays set, and offset no longer advances by member sizes, as nothing after a
    // variable-sized member has a fixed place.
    bool variable = false;
};

// Ends the open unit: the member after it starts past the unit's bytes
// (its alignment when that is smaller), where the data definition's unit
// entry, a scalar of the unit's size, ends too.
void closeUnit(LayoutState &state, int kind) {
    // A partly used byte counts as taken before padding. With 5 bits used in a 32-bit unit at
    // offset 0 and long alignment 4, the offset becomes 1 and is padded to 4.
    if (state.pendingBits != 0) {
        state.pendingBits = 0;
        state.offset += 1;
    }
    int alignment = unitNodeOf(kind).alignment;
    if (alignment > unitBytesOf(kind)) alignment = unitBytesOf(kind);
    state.offset += type_paddingTo(heldSize(state.offset), alignment);
}

void placeBitField(LayoutState &state, MemberNode *member) {
    TypeNode *field = member->type;
    int kind = field->kind;
    int32_t width = field->count;
    // A zero-width field takes no bits; it closes the unit and records where the next member can
    // start.
    if (width == 0) {
        closeUnit(state, kind);
        member->offset = heldSize(state.offset);
        field->bitShift = 0;
    } else {
        // At the first field, or after an ordinary member, previousKind is 0 and the offset is
        // aligned as for a 16-bit unit: after one char, offset 1 becomes 2 when shorts align to 2.
        if (kind != state.previousKind) closeUnit(state, state.previousKind);
        int64_t alignment = unitNodeOf(kind).alignment;
        if (alignment < 1) alignment = 1;
        // The mask rounds down to the unit's start and works only for powers of two.
        int64_t base = state.offset & ~(alignment - 1);
        int64_t shift = (state.offset - base) * 8 + state.pendingBits;
        state.pendingBits += width;
        // Fields of widths 5, 6 and 7 in 16-bit units aligned to 2 get shifts 0 and 5, then 11 + 7
        // = 18 exceeds 16, so the third starts a unit at offset 2 with shift 0. A change of kind
        // also starts a unit unless the field already falls on a unit's start.
        bool startsUnit = unitBytesOf(kind) * 8 < shift + width || (kind != state.previousKind && shift != 0);
        if (startsUnit) {
            base += alignment;
            state.offset = base;
            state.pendingBits = width;
            shift = 0;
        }
        member->offset = heldSize(base);
        // The shift is stored in the type node, not in the member, so each bit field needs a type
        // node of its own.
        field->bitShift = static_cast<int32_t>(shift);
        layout_bitFieldHook(member);
    }
    // Moves whole bytes into offset: 11 pending bits add 1 byte and leave 3.
    if (state.pendingBits >= 8) {
        state.offset += state.pendingBits / 8;
        state.pendingBits &= 7;
    }
    state.previousKind = kind;
}

void placeMember(LayoutState &state, MemberNode *member) {
    // Rounds up the open byte first and clears the bits, so closeUnit does not count that byte
    // again. A char after a 3-bit field of a 16-bit unit lands at offset 2 when shorts align to 2.
    if (state.pendingBits != 0) {
        state.pendingBits = 0;
        state.offset += 1;
    }
    if (state.previousKind != 0) closeUnit(state, state.previousKind);
    state.previousKind = 0;
    TypeNode *type = member->type;
    state.offset += type_paddingTo(heldSize(state.offset), type_alignOf(type));
    member->offset = heldSize(state.offset);
    if (type != nullptr && type->variableSize) state.variable = true;
    if (!state.variable) state.offset += type_sizeOf(type);
}

// Needs at least one member and offsets already assigned; type_sizeOf checks for members before
// calling. For a bit field the end follows its last bit: shift 5 and width 6 end in byte (5 + 6 -
// 1) / 8 = 1, so 2 bytes are used.
int64_t structEnd(const TypeNode *type) {
    const MemberNode *last = type->members;
    while (last->next != nullptr) last = last->next;
    if (isBitField(last->type)) {
        int64_t width = last->type->count;
        if (width == 0) return last->offset;
        return last->offset + (last->type->bitShift + width - 1) / 8 + 1;
    }
    return static_cast<int64_t>(last->offset) + type_sizeOf(last->type);
}

int largestMemberClass(const MemberNode *first) {
    int largest = 0;
    for (const MemberNode *member = first; member != nullptr; member = member->next) {
        int memberClass = type_typeAlignClass(member->type);
        if (memberClass > largest) largest = memberClass;
    }
    return largest;
}

} // namespace

// An alignment stored in the node wins; 0 means none was set and the kind decides. Arrays take
// their element's alignment.
int type_alignOf(TypeNode *type) {
    if (type == nullptr) return 1;
    if (type->alignment != 0) return type->alignment;
    switch (type->kind) {
    case KIND_POINTER:
        if (type->count != 0) {
            NestingGuard level(NESTING_TYPE);
            return type_alignOf(type->base);
        }
        return type_longAlignment();
    case KIND_STRUCT:
        // An incomplete structure yields 0, which type_paddingTo treats as no padding.
        if (type->members == nullptr) return 0;
        // Fills the cached class as a side effect, which is why the parameter is not const.
        if (type->alignClass == 0) type->alignClass = static_cast<uint8_t>(type_structAlignClass(type));
        return type_maxMemberAlign(type->members);
    case KIND_UNION:
        return type_maxMemberAlign(type->members);
    case KIND_BITFIELD16:
        return type_short.alignment;
    default:
        return type_longAlignment();
    }
}

int32_t type_sizeOf(TypeNode *type) {
    if (type == nullptr) return 0;
    if (type->variableSize) return 0;
    switch (type->kind) {
    case KIND_CHAR:
    case KIND_UCHAR:
    case KIND_VOID:
    case KIND_ERROR:
        return 1;
    case KIND_SHORT:
    case KIND_USHORT:
    case KIND_BITFIELD16:
        return 2;
    case KIND_DOUBLE:
        return 8;
    case KIND_POINTER: {
        if (type->count == 0) return 4;
        NestingGuard level(NESTING_TYPE);
        // The product is formed in 64 bits and then held, so nested array counts cannot wrap to a
        // small size.
        return heldSize(static_cast<int64_t>(type->count) * type_sizeOf(type->base));
    }
    case KIND_STRUCT: {
        if (!type_requireComplete(type)) return 0;
        NestingGuard level(NESTING_TYPE);
        int64_t end = structEnd(type);
        // The end is padded so that array elements stay aligned: a long at 0 and a char at 4 end
        // at 5, and alignment 4 makes the size 8.
        return heldSize(end + type_paddingTo(heldSize(end), type_alignOf(type)));
    }
    case KIND_UNION: {
        if (!type_requireComplete(type)) return 0;
        NestingGuard level(NESTING_TYPE);
        int32_t largest = 0;
        for (const MemberNode *member = type->members; member != nullptr; member = member->next) {
            int32_t size = type_sizeOf(member->type);
            if (size > largest) largest = size;
        }
        return largest;
    }
    default:
        return 4;
    }
}

int32_t type_paddingTo(int32_t offset, int alignment) {
    // Alignment must be a power of two or 0. Offset 5 with alignment 4 gives 4 - 1 = 3; offset 8
    // gives 4, equal to the alignment, so 0. With alignment 0 the mask keeps the whole offset and
    // the result is not positive.
    int64_t padding = static_cast<int64_t>(alignment) - (offset & (alignment - 1));
    if (padding < 0 || padding == alignment) return 0;
    return static_cast<int32_t>(padding);
}

int type_maxMemberAlign(const MemberNode *first) {
    int largest = 0;
    for (const MemberNode *member = first; member != nullptr; member = member->next) {
        const TypeNode *type = member->type;
        if (type == nullptr) continue;
        int alignment = type->alignment;
        if (type->variableSize && alignment < 4) alignment = 4;
        if (alignment > largest) largest = alignment;
    }
    return largest;
}

int32_t type_memberByteOffset(const MemberNode *member) {
    // A field at offset 0 with shift 11 begins in byte 1; the remaining 3 bits are the caller's to
    // apply.
    if (isBitField(member->type)) return member->offset + member->type->bitShift / 8;
    return member->offset;
}

void layout_bitFieldHook(MemberNode *) {}

bool layout_assignOffsets(MemberNode *first) {
    LayoutState state;
    for (MemberNode *member = first; member != nullptr; member = member->next) {
        if (isBitField(member->type))
            placeBitField(state, member);
        else
            placeMember(state, member);
    }
    return state.variable;
}

int32_t type_elementCount(const TypeNode *type) {
    // An array of 3 arrays of 4 gives 3 * 4 = 12. A plain pointer ends the walk, so arrays behind
    // it are not counted.
    if (type == nullptr || type->kind != KIND_POINTER || type->count <= 0) return 1;
    NestingGuard level(NESTING_TYPE);
    return heldSize(static_cast<int64_t>(type->count) * type_elementCount(type->base));
}

bool type_requireComplete(const TypeNode *type) {
    if (type == nullptr || !type_isAggregate(type->kind)) return true;
    if (type->members != nullptr) return true;
    const SymbolNode *name = type->tag != nullptr ? type->tag : type->typedefName;
    if (name == nullptr) {
        diag_errorMajor("struct/union definition is incomplete.");
    } else {
        char text[300];
        // The name is cut at 250 characters so that the closing words still fit in the 300 bytes.
        std::snprintf(text, sizeof text, "struct/union definition for '%.250s' is incomplete.", name->name);
        diag_errorMajor(text);
    }
    return false;
}

int type_alignClassOf(const TypeNode *type) {
    if (type == nullptr) return 4;
    switch (type->kind) {
    case KIND_CHAR:
    case KIND_UCHAR:
        return 1;
    case KIND_SHORT:
    case KIND_USHORT:
    case KIND_BITFIELD16:
        return 2;
    case KIND_DOUBLE:
        return 8;
    case KIND_POINTER:
        // Depends on the kind alone and ignores alignments set through the data properties. An
        // array is classed by its element.
        if (type->count != 0) {
            NestingGuard level(NESTING_TYPE);
            return type_alignClassOf(type->base);
        }
        return 4;
    case KIND_STRUCT:
    case KIND_UNION:
        return type_structAlignClass(type);
    default:
        return 4;
    }
}

int type_structAlignClass(const TypeNode *type) {
    // Nested structures come back here through largestMemberClass and type_typeAlignClass, so this
    // guard bounds that recursion.
    NestingGuard level(NESTING_TYPE);
    return largestMemberClass(type->members);
}

int type_typeAlignClass(const TypeNode *type) {
    if (type == nullptr) return 4;
    // A cached class saves the walk over the members; 0 means not cached. A class computed here is
    // not stored, as the node is const.
    if (type->alignClass != 0) return type->alignClass;
    if (type->kind == KIND_STRUCT) return type_structAlignClass(type);
    return type_alignClassOf(type);
}

} // namespace rescomp
