/* The walk that turns a TypeNode into DataDefEntry records: scalars,
 * arrays (with their element-count entries and nested levels), structs
 * between their start and end entries, and bit-field groups, in member
 * order. The FIRSTMEM class marks the first entry a struct's members
 * produce; the array flag marks scalars inside array elements. Alignments
 * and byte orders are those of the current data properties, read from the
 * built-in type nodes. */
#include <cstdio>

#include "data/data_props.h"
#include "datadef/data_def_entries.h"
#include "datadef/data_def_walk.h"
#include "datadef/data_defs.h"
#include "lex/symbol_table.h"
#include "parse/nesting_guard.h"
#include "parse/type_layout.h"

namespace rescomp {

namespace {

// The current alignment of the basic type whose natural alignment is x.
int32_t alignmentOfClass(int x) {
    switch (x) {
    case 1:
        return type_unsignedChar.alignment;
    case 2:
        return type_unsignedShort.alignment;
    case 8:
        return type_double.alignment;
    default:
        return type_unsignedLong.alignment;
    }
}

int32_t scalarCode(int kind) {
    switch (kind) {
    case KIND_CHAR:
    case KIND_UCHAR:
        return DTYPE_CHAR;
    case KIND_SHORT:
    case KIND_USHORT:
        return DTYPE_SHORT;
    case KIND_DOUBLE:
        return DTYPE_DOUBLE;
    default:
        return DTYPE_LONG; // long kinds, pointers and arrays taken as pointers
    }
}

// The byte order a scalar entry carries: the type node's, for the kinds
// that have one.
int32_t attributeOf(const TypeNode *type) {
    return scalarCode(type->kind) == DTYPE_CHAR ? 0 : type->byteOrder;
}

const char *memberName(const MemberNode *member) { return member->name ? member->name->name : ""; }

const char *tagName(const TypeNode *type) { return type && type->tag ? type->tag->name : nullptr; }

// The alignment class of a type's first scalar, as the struct end entry
// gives it for a struct's first member.
int firstScalarClass(const TypeNode *type) {
    if (dataDef_isDeclaredArray(type) && type->base) {
        NestingGuard level(NESTING_TYPE);
        return firstScalarClass(type->base);
    }
    if (type->kind == KIND_STRUCT && type->members) {
        NestingGuard level(NESTING_TYPE);
        return firstScalarClass(type->members->type);
    }
    // Other pointers, unions and incomplete structs count as long.
    if (type->kind == KIND_POINTER || type->kind == KIND_UNION || type->kind == KIND_STRUCT) return 4;
    return type_alignClassOf(type);
}

class DataDefWalk {
public:
    explicit DataDefWalk(bool text) : out_{text} {}

    int generate(TypeNode *type, bool topLevel, bool arrayFlag, const char *blockName);

private:
    // A scalar entry for type: the current alignment of the basic type of
    // the FIRSTMEM class when there is one, else of the type's own natural
    // class (its current alignment may be that of a smaller class, whose
    // basic type can be aligned differently again).
    void scalar(TypeNode *type, int firstMemClass, bool arrayMember, const char *name) {
        int x = firstMemClass != 0 ? firstMemClass : type_alignClassOf(type);
        dataDef_emitScalar(out_, scalarCode(type->kind), alignmentOfClass(x), attributeOf(type),
                           firstMemClass, arrayMember, name);
    }
    int arraySteps(TypeNode *array, const char *name, int firstMemClass, bool arrayFlag);
    int structure(TypeNode *type, bool topLevel, bool arrayFlag);
    int members(const MemberNode *first, int firstMemClass, bool arrayFlag);
    int bitFieldGroup(const MemberNode *first, const MemberNode **next, int *firstMemClass, bool arrayFlag);

    DataDefOutput out_;
};

int DataDefWalk::generate(TypeNode *type, bool topLevel, bool arrayFlag, const char *blockName) {
    if (type->kind == KIND_UNION) {
        dataDef_reportError("a data definition cannot be generated for a UNION");
        return DATADEF_FAILED;
    }
    if (out_.text && topLevel) dataDef_printBlockHeader(blockName, tagName(type));
    int status = 0;
    if (type_isScalar(type->kind)) {
        scalar(type, type->alignClass, false, "");
    } else if (type->kind == KIND_POINTER && type->base) {
        status = arraySteps(type, tagName(type->base), type->base->alignClass, true);
    } else if (type->kind == KIND_STRUCT) {
        status = structure(type, topLevel, arrayFlag);
    }
    if (status != 0) return status;
    if (out_.text && topLevel) dataDef_printBlockTrailer(blockName, type_sizeOf(type));
    return 0;
}

int DataDefWalk::arraySteps(TypeNode *array, const char *name, int firstMemClass, bool arrayFlag) {
    const char *shownName = name ? name : "";
    int32_t count = array->count;
    if (count == COUNT_POINTER || count == COUNT_OPEN_ARRAY) {
        char countName[300];
        std::snprintf(countName, sizeof countName, "elemCount-%.250s", shownName);
        scalar(&type_unsignedLong, firstMemClass, arrayFlag, countName);
        count = 0;
    }
    TypeNode *element = array->base;
    int32_t entries = dataDef_countEntries(element);
    if (entries == 0) return DATADEF_FAILED;
    dataDef_emitArray(out_, count, entries, shownName);
    NestingGuard level(NESTING_TYPE);
    while (dataDef_isDeclaredArray(element) && element->base) {
        NestingGuard inner(NESTING_TYPE);
        entries = dataDef_countEntries(element->base);
        if (entries == 0) return DATADEF_FAILED;
        dataDef_emitArray(out_, element->count == COUNT_OPEN_ARRAY ? 0 : element->count, entries, nullptr);
        element = element->base;
    }
    if (type_isAggregate(element->kind)) return generate(element, false, true, nullptr);
    if (type_isScalar(element->kind) || element->kind == KIND_POINTER)
        scalar(element, firstMemClass, true, shownName);
    return 0;
}

int DataDefWalk::structure(TypeNode *type, bool topLevel, bool arrayFlag) {
    if (type->members == nullptr) {
        dataDef_reportError("No struct members found");
        return DATADEF_FAILED;
    }
    NestingGuard level(NESTING_TYPE);
    int32_t alignment = type_alignOf(type);
    int alignClass = type_typeAlignClass(type);
    dataDef_emitStructStart(out_, alignment, alignClass);
    int status = members(type->members, alignClass, arrayFlag);
    if (status != 0) return status;
    dataDef_emitStructEnd(out_, alignmentOfClass(alignClass), firstScalarClass(type->members->type),
                          alignClass, topLevel);
    return 0;
}

int DataDefWalk::members(const MemberNode *first, int firstMemClass, bool arrayFlag) {
    const MemberNode *member = first;
    while (member != nullptr) {
        TypeNode *type = member->type;
        if (dataDef_isBitField(type)) {
            int status = bitFieldGroup(member, &member, &firstMemClass, arrayFlag);
            if (status != 0) return status;
            continue;
        }
        bool produced = true;
        int status = 0;
        if (type_isScalar(type->kind)) {
            scalar(type, firstMemClass, arrayFlag, memberName(member));
        } else if (dataDef_isDeclaredArray(type) && type->base) {
            status = arraySteps(type, memberName(member), firstMemClass, arrayFlag);
        } else if (type->kind == KIND_POINTER) {
            // A pointer is a long whose alignment comes from no type.
            dataDef_emitScalar(out_, DTYPE_LONG, alignmentOfClass(firstMemClass), attributeOf(type),
                               firstMemClass, arrayFlag, memberName(member));
        } else if (type_isAggregate(type->kind)) {
            status = generate(type, false, arrayFlag, nullptr);
        } else {
            produced = false;
        }
        if (status != 0) return status;
        if (produced) firstMemClass = 0;
        member = member->next;
    }
    return 0;
}

// One entry per whole unit, written lowest byte first on every target and
// so carrying the little-endian attribute, with the unit type's alignment.
int DataDefWalk::bitFieldGroup(const MemberNode *first, const MemberNode **next, int *firstMemClass,
                               bool arrayFlag) {
    if (dataDef_bitFieldUnits(first, next) < 0) return DATADEF_FAILED;
    int kind = first->type->kind;
    TypeNode *unitType = kind == KIND_BITFIELD16 ? &type_unsignedShort : &type_unsignedLong;
    int64_t unit = dataDef_unitBits(kind);
    int64_t sum = 0;
    for (const MemberNode *member = first; member != *next; member = member->next) {
        sum += member->type->count;
        if (sum != unit) continue;
        int x = *firstMemClass != 0 ? *firstMemClass : type_alignClassOf(unitType);
        dataDef_emitScalar(out_, scalarCode(unitType->kind), alignmentOfClass(x), ORDER_LITTLE,
                           *firstMemClass, arrayFlag, memberName(member));
        *firstMemClass = 0;
        sum = 0;
    }
    return 0;
}

} // namespace

int dataDef_generate(TypeNode *type, bool topLevel, bool arrayFlag, const char *blockName, bool text) {
    if (type == nullptr) return DATADEF_FAILED;
    DataDefWalk walk(text);
    return walk.generate(type, topLevel, arrayFlag, blockName ? blockName : "");
}

} // namespace rescomp
