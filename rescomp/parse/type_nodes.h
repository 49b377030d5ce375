/* The compiler's type records: TypeNode (every type of the resource source:
 * scalars, arrays and open arrays, bit fields, structs, and the kinds that
 * exist only to be rejected or to mark an error), MemberNode (one struct
 * member with its offset), the kind codes and the built-in scalar nodes.
 * The declaration and expression parsers build these; layout (type_layout.h)
 * gives them sizes and offsets; the type dump and the data definitions read
 * them. Nothing here knows the target beyond the alignments and byte orders
 * handed to type_applyAlignments / type_applyByteOrders. */
#ifndef RESCOMP_PARSE_TYPE_NODES_H
#define RESCOMP_PARSE_TYPE_NODES_H

#include <cstdint>

namespace rescomp {

struct SymbolNode;
struct ExprNode;
struct MemberNode;
struct ParamList;

// Kind codes. The codes of char, short, long, double, void, struct, union,
// function and error are the token codes of "char", "short", "long",
// "double", "void", "struct", "union", "(" and "ERROR".
enum TypeKind : uint16_t {
    KIND_NONE = 0,
    KIND_CHAR = 1,
    KIND_SHORT = 2,
    KIND_LONG = 4,   // also "int"
    KIND_DOUBLE = 6, // also "float"
    KIND_UCHAR = 7,
    KIND_USHORT = 8,
    KIND_ULONG = 9,    // also "unsigned", "unsigned int"
    KIND_POINTER = 15, // count 0 pointer, n > 0 array of n, -1 open array
    KIND_VOID = 17,
    KIND_STRUCT = 18,
    KIND_UNION = 19,
    KIND_BITFIELD16 = 20, // bit field in a 16-bit unit
    KIND_BITFIELD32 = 21, // bit field in a 32-bit unit
    KIND_FUNCTION = 44,
    KIND_ERROR = 76
};

// Element counts of kind KIND_POINTER.
enum : int32_t { COUNT_POINTER = 0, COUNT_OPEN_ARRAY = -1 };

// Flags.
enum : uint32_t {
    TYPE_FLAG_NATIVE_FUNCTION = 4, // function type marked by the pointerToNative pragma
    TYPE_FLAG_ARRAY_DECLARATOR = 8 // made by square brackets in a declarator
};

struct TypeNode {
    uint16_t kind;
    uint8_t alignment;       // bytes; 0 = not computed yet
    uint8_t variableSize;    // 1: open array, or struct with a variable-sized member (size 0)
    uint8_t alignClass;      // natural alignment class (1, 2, 4, 8) of a struct, cached; 0 = not yet
    int32_t byteOrder;       // byte-order code of a scalar built-in; 0 in nodes made by a compile
    SymbolNode *tag;         // struct or union tag, or null
    SymbolNode *typedefName; // the typedef most recently declared with exactly this node, or null
    // What the kind derives from: pointer/array element or function result.
    TypeNode *base;
    // Struct or union: the first member, in declaration order.
    MemberNode *members;
    // Bit field: the shift of its first bit within its unit.
    int32_t bitShift;
    // Pointer/array: element count (COUNT_POINTER, COUNT_OPEN_ARRAY or n > 0);
    // bit field: width in bits.
    int32_t count;
    // Function: its parameter list, or null.
    ParamList *params;
    uint32_t flags;
};

struct MemberNode {
    MemberNode *next;
    SymbolNode *name;   // named member; for a constant member the constant's symbol
    ExprNode *constant; // constant member: its folded value (converted to the element type)
    uint8_t isConstant;
    int32_t offset; // from the struct's start; for a bit field its unit's base
    TypeNode *type; // for a bit field a node of its own (KIND_BITFIELD16/32)
};

// The built-in nodes, shared by every use. Their alignments and byte orders
// follow the current data properties; their typedef names are the last
// typedef declared with them. types_init resets all of it.
extern TypeNode type_long;
extern TypeNode type_short;
extern TypeNode type_char;
extern TypeNode type_unsignedLong;
extern TypeNode type_unsignedShort;
extern TypeNode type_unsignedChar;
extern TypeNode type_error;
extern TypeNode type_double;
extern TypeNode type_void;
extern TypeNode type_function;

// Alignments in bytes and byte-order codes of the target's scalar classes.
struct TypeAlignments {
    int32_t charAlign, shortAlign, longAlign, floatAlign, doubleAlign;
};
struct TypeByteOrders {
    int32_t shortOrder, longOrder, doubleOrder;
};

// Built-in nodes back to the native alignments (char 1, short 2, long 4,
// double 8), byte orders 0, no typedef names. Called at every compile start.
void types_init();
void types_cleanup();
// Stores the alignments into the built-in nodes: char into char and unsigned
// char, short into short and unsigned short, long into long, unsigned long,
// void and function, double into double (the float keyword's node too).
void type_applyAlignments(const TypeAlignments &alignments);
void type_applyByteOrders(const TypeByteOrders &orders);
// The long alignment now in force (the built-in long's).
int type_longAlignment();

// Construction. A new zeroed node from the compile's pools; for kinds other
// than bit fields the base and count are stored, an open array is marked
// variable-sized. A base of type_error gives type_error itself.
TypeNode *type_new(int kind, TypeNode *base, int32_t count);
// Attaches base at the innermost end of a declarator's chain.
TypeNode *type_appendBase(TypeNode *chain, TypeNode *base);
// A copy with count 0 and the current long alignment (array parameter to pointer).
TypeNode *type_copyNode(const TypeNode *type);
// A copy whose alignment and byte order come from the built-in of its kind.
TypeNode *type_copyWithProps(const TypeNode *type);
MemberNode *member_new(SymbolNode *name, TypeNode *type);

// Predicates.
bool type_isArray(const TypeNode *type);
bool type_isAggregate(int kind);
bool type_isPointerKind(const TypeNode *type);
bool type_isIntegral(int kind);
// char, short, long, double and their unsigned kinds (no bit fields).
bool type_isScalar(int kind);
// Kinds 1, 2, 7, 8, 9, 20, 21 map to 4 (long), others to themselves.
int type_arithmeticClass(int kind);
int type_integralSize(int kind);
// The built-in node of a scalar kind, or null.
TypeNode *type_builtinOfKind(int kind);

} // namespace rescomp

#endif
