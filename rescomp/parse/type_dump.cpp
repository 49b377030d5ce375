/* The type dump and the C interface texts. Type names are built in a
 * private string and copied out only when they fit; the printing
 * generators name types through a buffer of their own. */
#include "parse/type_dump.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "apx_cruntime.h"
#include "apx_types.h"
#include "base/diagnostics.h"
#include "lex/symbol_table.h"
#include "parse/declarations.h"
#include "parse/parse_memory.h"
#include "support/memory_pools.h"

namespace rescomp {

namespace {

// Room for one type name in the printing generators.
constexpr size_t kTypeNameSize = 256;
// The width the type text of a struct typedef's member is padded to.
constexpr int kMemberTypeWidth = 24;
// A slot of a fixed-size pool: its 32-bit word, then the element.
constexpr size_t kPoolSlotWord = 4;

// The node's index in the parsers' pool of type nodes, counting chunks from
// the oldest, or -1 when no chunk of the pool holds it (a built-in node).
int poolIndexOf(const TypeNode *type) {
    // Pools are keyed by record size, so another record type of the same size would share this one
    // and the index counts slots rather than type nodes. A null pool means no record of that size
    // was handed out yet.
    const FixedMemPool *pool = parse_poolFor(sizeof(TypeNode));
    if (!pool) return -1;
    size_t slotSize = pool->elementSize + kPoolSlotWord;
    size_t chunkBytes = slotSize * pool->perChunk;
    int chunkCount = 0;
    for (const PoolChunkNode *node = pool->chunks; node; node = node->next) ++chunkCount;
    auto address = reinterpret_cast<uintptr_t>(type);
    int newerChunks = 0;
    // The list is walked from the newest chunk, so the index is turned round at the end. With
    // three chunks of 100 elements, slot 5 of the first chunk visited has two older chunks and
    // gives 205.
    for (const PoolChunkNode *node = pool->chunks; node; node = node->next, ++newerChunks) {
        auto start = reinterpret_cast<uintptr_t>(node->chunk);
        // The chunk's first element lies behind a slot word, so an address below start + 4 is no
        // element. The comparison is made on integers because the order of pointers into unrelated
        // blocks is unspecified.
        if (address < start + kPoolSlotWord || address >= start + chunkBytes) continue;
        size_t slot = (address - start - kPoolSlotWord) / slotSize;
        size_t olderChunks = static_cast<size_t>(chunkCount - 1 - newerChunks);
        return static_cast<int>(olderChunks * pool->perChunk + slot);
    }
    return -1;
}

// Folds a missing symbol and a symbol without a name into one null result, which callers must test
// before printing or appending.
const char *nameOf(const SymbolNode *symbol) { return symbol && symbol->name ? symbol->name : nullptr; }

bool isAggregateOrFunction(int kind) {
    return kind == KIND_STRUCT || kind == KIND_UNION || kind == KIND_FUNCTION;
}

// Members are printed through dump_members, which clears the full flag, so pointers back to the
// same structure end there. The alignment is the stored field, not the result of type_alignOf, and
// can be 0 on a node that was never given one.
void dumpAggregate(const TypeNode *type, const char *undefined, const char *opening) {
    if (!type->members) {
        apxC_printf("%s", undefined);
        return;
    }
    apxC_printf("%s", opening);
    dump_members(type->members);
    apxC_printf("} aligned at %d\n", type->alignment);
}

void dumpElement(const TypeNode *type, int fullFlag) {
    const TypeNode *element = type->base;
    // Arrays and near pointers share KIND_POINTER and differ in count alone, so the count has to
    // be tested before the plain pointer case.
    if (type->kind == KIND_POINTER && type->count != COUNT_POINTER)
        apxC_printf("array of %d ", type->count);
    else if (type->kind == KIND_POINTER)
        apxC_printf("%s", "pointer to ");
    else
        apxC_printf("%s", "far pointer to ");
    // This is where a self-referential structure stops. For a list node whose member points to its
    // own type, a full dump expands the structure once, then prints "pointer to structure" for the
    // member. A null element is let through to dump_type, which reports it.
    if (!fullFlag && element && isAggregateOrFunction(element->kind)) {
        const char *kindName = element->kind == KIND_STRUCT  ? "structure\n"
                               : element->kind == KIND_UNION ? "union\n"
                                                             : "function\n";
        apxC_printf("%s", kindName);
        return;
    }
    dump_type(element, fullFlag);
}

// Null tells appendTypeName that the kind is no plain scalar and that the pointer and aggregate
// cases must be tried.
const char *scalarName(int kind) {
    switch (kind) {
    case KIND_CHAR:
        return "char";
    case KIND_SHORT:
        return "short";
    case KIND_LONG:
        return "long";
    case KIND_DOUBLE:
        return "double";
    case KIND_UCHAR:
        return "unsigned char";
    case KIND_USHORT:
        return "unsigned short";
    case KIND_ULONG:
        return "unsigned long";
    default:
        return nullptr;
    }
}

// Cases are tried from the most specific: typedef name, scalar, pointer, aggregate, then "void". A
// null type also reads "void", which lets callers pass a function's missing result type directly.
void appendTypeName(std::string &out, const TypeNode *type, bool useTypedef) {
    if (!type) {
        out += "void";
        return;
    }
    if (useTypedef && nameOf(type->typedefName)) {
        out += nameOf(type->typedefName);
        return;
    }
    if (const char *scalar = scalarName(type->kind)) {
        out += scalar;
        return;
    }
    if (type->kind == KIND_POINTER) {
        // Pointer levels are counted first because C writes the stars after the innermost name. An
        // array counts as a level too: an array of 3 pointers to char gives two levels and "char
        // **". Typedef names on the inner pointer nodes are passed over; the one on the outermost
        // was tested above.
        size_t levels = 0;
        const TypeNode *element = type;
        while (element && element->kind == KIND_POINTER) {
            ++levels;
            element = element->base;
        }
        // Without typedef names every pointer becomes a void pointer of the same depth, so a
        // pointer to long reads "void *" and not "long *".
        if (useTypedef)
            appendTypeName(out, element, true);
        else
            out += "void";
        out += ' ';
        out.append(levels, '*');
        return;
    }
    if (type->kind == KIND_STRUCT || type->kind == KIND_UNION) {
        out += type->kind == KIND_STRUCT ? "struct " : "union ";
        if (nameOf(type->tag))
            out += nameOf(type->tag);
        else
            diag_error("Cannot dump unamed struct/union");
        return;
    }
    out += "void";
}

// The type name for a generator's line; empty when it does not fit.
std::string typeNameText(const TypeNode *type, int typedefFlag) {
    // dump_typeName appends, so the buffer must start as terminated text. Its result can be
    // ignored here because a failure leaves the buffer empty.
    char buffer[kTypeNameSize] = "";
    dump_typeName(buffer, type, typedefFlag, sizeof buffer);
    return buffer;
}

// Null for a missing type, a missing list or an empty list alike, so callers' loops simply run
// zero times.
const ParamEntry *firstParameter(const TypeNode *functionType) {
    return functionType && functionType->params ? functionType->params->first : nullptr;
}

bool returnsVoid(const TypeNode *functionType) {
    const TypeNode *result = functionType ? functionType->base : nullptr;
    return !result || result->kind == KIND_VOID;
}

} // namespace

// Recurses through dumpElement and dumpAggregate; each path ends with a newline, so prefixes such
// as "pointer to " build up on one line. A pointer to an array of 3 longs prints "pointer to array
// of 3 long".
void dump_type(const TypeNode *type, int fullFlag) {
    if (!type) {
        apxC_printf("%s", "NULL type\n");
        return;
    }
    switch (type->kind) {
    case KIND_CHAR:
        apxC_printf("%s", "character\n");
        return;
    case KIND_SHORT:
        apxC_printf("%s", "short\n");
        return;
    case KIND_LONG:
        apxC_printf("%s", "long\n");
        return;
    case DUMP_KIND_FLOAT:
        apxC_printf("%s", "float\n");
        return;
    case KIND_DOUBLE:
        apxC_printf("%s", "double\n");
        return;
    case KIND_UCHAR:
        apxC_printf("%s", "unsigned character\n");
        return;
    case KIND_USHORT:
        apxC_printf("%s", "unsigned short\n");
        return;
    case KIND_ULONG:
        apxC_printf("%s", "unsigned long\n");
        return;
    case KIND_NONE:
        apxC_printf("%s", "void\n");
        return;
    case KIND_ERROR:
        apxC_printf("%s", "error\n");
        return;
    case KIND_POINTER:
    case DUMP_KIND_FAR_POINTER:
        dumpElement(type, fullFlag);
        return;
    case KIND_STRUCT:
        dumpAggregate(type, "undefined structure\n", "structure of {");
        return;
    case KIND_UNION:
        dumpAggregate(type, "undefined union\n", "union of {");
        return;
    // For bit fields count holds the width in bits, and bitShift is the position that layout
    // stored in the type node.
    case KIND_BITFIELD16:
    case KIND_BITFIELD32:
        apxC_printf("bitfield, shift = %d, width = %d, align = %d\n", type->bitShift, type->count,
                    type->alignment);
        return;
    case KIND_FUNCTION:
        // Parameters are left out; the line goes on with the result type.
        apxC_printf("%s", "function returning ");
        dump_type(type->base, fullFlag);
        return;
    default:
        apxC_printf("bad type %d at %d\n", type->kind, poolIndexOf(type));
        return;
    }
}

void dump_members(const MemberNode *first) {
    for (const MemberNode *member = first; member; member = member->next) {
        // A constant member's name is not read as a symbol, so it is listed as unnamed.
        const char *name = member->isConstant ? nullptr : nameOf(member->name);
        if (name)
            apxC_printf("%s: ", name);
        else
            apxC_printf("%s", "unnamed element: ");
        apxC_printf("offset %d: ", member->offset);
        // The flag is always 0 here, even in a full dump, which keeps pointers between structures
        // from recursing without end. A structure held by value is still expanded.
        dump_type(member->type, 0);
    }
}

int dump_typeName(char *buffer, const TypeNode *type, int typedefFlag, size_t bufferSize) {
    if (!buffer || bufferSize == 0) return APX_ERROR;
    // The search for the terminator is bounded by bufferSize, so an unterminated buffer is
    // rejected without reading past it.
    const void *terminator = std::memchr(buffer, '\0', bufferSize);
    if (!terminator) {
        buffer[0] = '\0';
        return APX_ERROR;
    }
    size_t used = static_cast<size_t>(static_cast<const char *>(terminator) - buffer);
    std::string name;
    appendTypeName(name, type, typedefFlag != 0);
    // The name is complete before the buffer is touched, so no partial name is ever left. With
    // "ab" in the buffer, "long" needs 2 + 4 + 1 = 7 bytes: 8 are enough, while 6 empty the buffer
    // and return APX_ERROR.
    if (used + name.size() + 1 > bufferSize) {
        buffer[0] = '\0';
        return APX_ERROR;
    }
    std::memcpy(buffer + used, name.c_str(), name.size() + 1);
    return 0;
}

void dump_callStub(DumpPrintFunction print, const char *functionName, const TypeNode *functionType) {
    if (!print) return;
    if (!returnsVoid(functionType)) print("%s", "return ");
    print("%s (", functionName ? functionName : "");
    int number = 0;
    for (const ParamEntry *entry = firstParameter(functionType); entry; entry = entry->next) {
        // An entry without a type stands for the ellipsis, whose arguments cannot be forwarded by
        // name. The error is reported, yet the closing parenthesis is still printed.
        if (!entry->type) {
            diag_error("Cannot handle variable argument list.");
            break;
        }
        if (number > 0) print("%s", ", ");
        print("arg%d", number++);
    }
    print("%s", ")");
}

void dump_funcPtrCast(DumpPrintFunction print, const TypeNode *functionType, int typedefFlag) {
    if (!print) return;
    print("%s", "    ");
    // The temporary string lives until the end of the full expression, so its c_str() stays valid
    // during the print call. A function returning long with parameters long and char gives "(long
    // (*)(long, char))".
    print("(%s (*)(", typeNameText(functionType ? functionType->base : nullptr, typedefFlag).c_str());
    bool first = true;
    for (const ParamEntry *entry = firstParameter(functionType); entry; entry = entry->next) {
        if (!first) print("%s", ", ");
        first = false;
        print("%s", entry->type ? typeNameText(entry->type, typedefFlag).c_str() : "...");
    }
    print("%s", "))\n");
}

void dump_structTypedef(DumpPrintFunction print, const TypeNode *structType) {
    if (!print || !structType) return;
    print("typedef struct %s\n    {\n", nameOf(structType->tag) ? nameOf(structType->tag) : "");
    for (const MemberNode *member = structType->members; member; member = member->next) {
        // Names line up at column 24: "long" makes 4 + 4 + 1 = 9 characters and gets 15 spaces. A
        // type name of 19 or more characters gets no padding, and the space appended here still
        // separates it from the member name.
        std::string typeText = "    " + typeNameText(member->type, 1) + " ";
        if (typeText.size() < kMemberTypeWidth) typeText.append(kMemberTypeWidth - typeText.size(), ' ');
        print("%s", typeText.c_str());
        print("%s;\n", nameOf(member->name) ? nameOf(member->name) : "");
    }
    print("    } %s;\n", nameOf(structType->typedefName) ? nameOf(structType->typedefName) : "");
}

void dump_prototype(DumpPrintFunction print, const char *storage, const char *functionName,
                    const TypeNode *functionType, int numberedFlag, int typedefFlag) {
    if (!print) return;
    print("%s ", storage ? storage : "");
    print("%s ", typeNameText(functionType ? functionType->base : nullptr, typedefFlag).c_str());
    print("%s\n(\n", functionName ? functionName : "");
    int number = 0;
    // The counter advances for each entry, including the ellipsis, and both the comma and the argN
    // names depend on it.
    for (const ParamEntry *entry = firstParameter(functionType); entry; entry = entry->next, ++number) {
        if (number > 0) print("%s", ",\n");
        if (!entry->type) {
            print("%s", "...");
            continue;
        }
        // Stays empty for an unnamed parameter, in which case the line ends after the tab.
        std::string parameterName;
        if (numberedFlag)
            parameterName = "arg" + std::to_string(number);
        else if (nameOf(entry->name))
            parameterName = nameOf(entry->name);
        print("%s", (typeNameText(entry->type, typedefFlag) + "\t" + parameterName).c_str());
    }
    print("%s", "\n)");
}

void dump_prototypeNamed(DumpPrintFunction print, const char *storage, const SymbolDecl *function) {
    if (!print || !function) return;
    // Passes numberedFlag 0 and typedefFlag 1. The semicolon is added here because dump_prototype
    // stops at the closing parenthesis, so its text can also head a definition.
    dump_prototype(print, storage, nameOf(function->symbol), function->type, 0, 1);
    print("%s", ";\n");
}

} // namespace rescomp
