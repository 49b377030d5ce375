/* The built-in type nodes, the construction of derived nodes, and the
 * predicates over kinds. Derived nodes come from the parser's memory and
 * live until the compile ends; every type derived from the error node is
 * the error node. */
#include "parse/type_nodes.h"

#include "parse/parse_memory.h"
#include "parse/type_layout.h"

namespace rescomp {

// These nodes are shared by address, and type_error is recognised by comparing pointers.
// types_init must fill them before types are built on them.
TypeNode type_long;
TypeNode type_short;
TypeNode type_char;
TypeNode type_unsignedLong;
TypeNode type_unsignedShort;
TypeNode type_unsignedChar;
TypeNode type_error;
TypeNode type_double;
TypeNode type_void;
TypeNode type_function;

namespace {

struct BuiltinRow {
    TypeNode *node;
    uint16_t kind;
    uint8_t nativeAlignment;
};

// The error node's alignment of 0 makes type_alignOf fall through to the alignment of long.
const BuiltinRow kBuiltins[] = {
    {&type_long, KIND_LONG, 4},
    {&type_short, KIND_SHORT, 2},
    {&type_char, KIND_CHAR, 1},
    {&type_unsignedLong, KIND_ULONG, 4},
    {&type_unsignedShort, KIND_USHORT, 2},
    {&type_unsignedChar, KIND_UCHAR, 1},
    {&type_error, KIND_ERROR, 0},
    {&type_double, KIND_DOUBLE, 8},
    {&type_void, KIND_VOID, 4},
    {&type_function, KIND_FUNCTION, 4},
};

// Keeps the value in 1 to 128, which fits the 8-bit field: 0 becomes 1 and 200 becomes 128. Values
// in between pass unchanged, and the layout masks rely on powers of two.
uint8_t clampedAlignment(int32_t alignment) {
    if (alignment < 1) return 1;
    if (alignment > 128) return 128;
    return static_cast<uint8_t>(alignment);
}

} // namespace

void types_init() {
    // The whole node is reset first, so byte orders and names set since the last call do not
    // survive.
    for (const BuiltinRow &row : kBuiltins) {
        *row.node = TypeNode{};
        row.node->kind = row.kind;
        row.node->alignment = row.nativeAlignment;
    }
}

// The nodes are static and own no memory, so cleaning up means resetting them, which also drops
// pointers to records of the compile.
void types_cleanup() { types_init(); }

// Changes the nodes in place, so types that point to them see the new values at once, while copies
// made earlier keep the alignment they were given. Void and function follow long.
void type_applyAlignments(const TypeAlignments &alignments) {
    type_char.alignment = type_unsignedChar.alignment = clampedAlignment(alignments.charAlign);
    type_short.alignment = type_unsignedShort.alignment = clampedAlignment(alignments.shortAlign);
    uint8_t longAlign = clampedAlignment(alignments.longAlign);
    type_long.alignment = type_unsignedLong.alignment = longAlign;
    type_void.alignment = type_function.alignment = longAlign;
    type_double.alignment = clampedAlignment(alignments.doubleAlign);
}

// The char nodes are left alone, as a single byte has no order.
void type_applyByteOrders(const TypeByteOrders &orders) {
    type_short.byteOrder = type_unsignedShort.byteOrder = orders.shortOrder;
    type_long.byteOrder = type_unsignedLong.byteOrder = orders.longOrder;
    type_void.byteOrder = type_function.byteOrder = orders.longOrder;
    type_double.byteOrder = orders.doubleOrder;
}

int type_longAlignment() { return type_long.alignment; }

TypeNode *type_new(int kind, TypeNode *base, int32_t count) {
    if (base == &type_error) return &type_error;
    TypeNode *node = parse_new<TypeNode>();
    node->kind = static_cast<uint16_t>(kind);
    // Bit fields ignore base and count, so the width, which layout reads from count, must be
    // stored by the caller afterwards.
    if (kind != KIND_BITFIELD16 && kind != KIND_BITFIELD32) {
        node->base = base;
        node->count = count;
    }
    // The mark makes type_sizeOf return 0 and stops layout from advancing past such a member.
    if (kind == KIND_POINTER && count == COUNT_OPEN_ARRAY) node->variableSize = 1;
    return node;
}

// Completes a chain built from the outside in: pointer to array of 3, given long, becomes pointer
// to array of 3 longs. The innermost node is changed in place, so the chain must not end in a
// shared built-in node. An empty chain yields the base itself.
TypeNode *type_appendBase(TypeNode *chain, TypeNode *base) {
    if (chain == nullptr) return base;
    if (chain == &type_error) return chain;
    TypeNode *innermost = chain;
    while (innermost->base != nullptr) {
        // An error anywhere in the chain replaces the whole chain.
        if (innermost->base == &type_error) return &type_error;
        innermost = innermost->base;
    }
    if (base == &type_error) return &type_error;
    innermost->base = base;
    return chain;
}

TypeNode *type_copyNode(const TypeNode *type) {
    if (type == &type_error) return &type_error;
    TypeNode *copy = parse_new<TypeNode>();
    *copy = *type;
    // With count cleared, a copied array becomes a plain pointer to the same element type; the
    // base is shared, not copied.
    copy->count = 0;
    copy->variableSize = 0;
    copy->typedefName = nullptr;
    copy->alignment = static_cast<uint8_t>(type_longAlignment());
    return copy;
}

TypeNode *type_copyWithProps(const TypeNode *type) {
    TypeNode *copy = parse_new<TypeNode>();
    *copy = *type;
    copy->typedefName = nullptr;
    // Scalars take the alignment and byte order in force now. Kinds without a built-in node, such
    // as pointers and structures, keep the copied values.
    if (const TypeNode *builtin = type_builtinOfKind(type->kind)) {
        copy->alignment = builtin->alignment;
        copy->byteOrder = builtin->byteOrder;
    }
    return copy;
}

MemberNode *member_new(SymbolNode *name, TypeNode *type) {
    // The record comes zero-filled, so the member starts unlinked at offset 0 until it is chained
    // and laid out.
    MemberNode *member = parse_new<MemberNode>();
    member->name = name;
    member->type = type;
    return member;
}

bool type_isArray(const TypeNode *type) {
    return type != nullptr && type->kind == KIND_POINTER && type->count != 0;
}

bool type_isAggregate(int kind) { return kind == KIND_STRUCT || kind == KIND_UNION; }

bool type_isPointerKind(const TypeNode *type) { return type != nullptr && type->kind == KIND_POINTER; }

bool type_isIntegral(int kind) {
    switch (kind) {
    case KIND_CHAR:
    case KIND_SHORT:
    case KIND_LONG:
    case KIND_UCHAR:
    case KIND_USHORT:
    case KIND_ULONG:
    case KIND_BITFIELD16:
    case KIND_BITFIELD32:
        return true;
    default:
        return false;
    }
}

// Unlike type_isIntegral this accepts double and rejects bit fields; pointers fail both tests.
bool type_isScalar(int kind) {
    switch (kind) {
    case KIND_CHAR:
    case KIND_SHORT:
    case KIND_LONG:
    case KIND_DOUBLE:
    case KIND_UCHAR:
    case KIND_USHORT:
    case KIND_ULONG:
        return true;
    default:
        return false;
    }
}

// Integral kinds, unsigned long included, are all computed as long; double, pointers and the rest
// keep their own kind.
int type_arithmeticClass(int kind) {
    switch (kind) {
    case KIND_CHAR:
    case KIND_SHORT:
    case KIND_UCHAR:
    case KIND_USHORT:
    case KIND_ULONG:
    case KIND_BITFIELD16:
    case KIND_BITFIELD32:
        return KIND_LONG;
    default:
        return kind;
    }
}

int type_integralSize(int kind) {
    switch (kind) {
    case KIND_CHAR:
    case KIND_UCHAR:
        return 1;
    case KIND_SHORT:
    case KIND_USHORT:
        return 2;
    case KIND_LONG:
    case KIND_ULONG:
        return 4;
    default:
        return kind;
    }
}

// Null for kinds without a row, such as pointers, structures and bit fields, so callers must test
// the result.
TypeNode *type_builtinOfKind(int kind) {
    for (const BuiltinRow &row : kBuiltins)
        if (row.kind == kind) return row.node;
    return nullptr;
}

} // namespace rescomp
