/* The declaration parser: storage classes, type specifiers, struct
 * specifiers with their member lists (bit fields and constant members
 * included), declarators with array suffixes, and the declaration records
 * that names carry. It builds TypeNode and MemberNode records and leaves a
 * declarator's result in the parser state below, which the statement loop
 * and the expression parser (casts and sizeof) read. Pointers, functions,
 * unions, void, register and extern are parsed only far enough to report
 * them. Tokens come from the token stream. */
#ifndef RESCOMP_PARSE_DECLARATIONS_H
#define RESCOMP_PARSE_DECLARATIONS_H

#include <cstdint>

#include "parse/type_nodes.h"

namespace rescomp {

// Declaration kinds.
enum DeclKind : int32_t {
    DECL_PLAIN = 4,
    DECL_TYPEDEF = 11,
    DECL_UNDECLARED = 12, // made at an undeclared name's first use, with the error type
    DECL_CLASS = 13
};

struct ResourceClassInfo; // the resource statements' record (stmt/)

// One declared symbol (the symbol's decl field points here).
struct SymbolDecl {
    SymbolNode *symbol;
    int32_t kind;
    SymbolDecl *firstLink; // links of the statement layer; empty here
    SymbolDecl *secondLink;
    TypeNode *type;
    ResourceClassInfo *resourceClass; // a typedef name's resource class, or null
};

struct ParamEntry {
    ParamEntry *next;
    SymbolNode *name; // or null
    TypeNode *type;   // null for "..."
};

enum : uint32_t { PARAMS_IDENTIFIERS_ONLY = 1 };

struct ParamList {
    uint32_t flags;
    ParamEntry *first;
};

// Array modes of a declarator.
enum ArrayMode : int { ARRAY_MODE_LATER = 0, ARRAY_MODE_PARAMETER = 1, ARRAY_MODE_MEMBER = 2 };

// Parser state shared with the statement loop and the expression parser.
struct DeclaratorState {
    int storageClass; // 0, or TOK_TYPEDEF once recorded
    SymbolNode *name; // what the last declarator declared, or null
    TypeNode *type;   // its derived-type chain (innermost base still empty), or null
};
extern DeclaratorState decl_state;

// Clears the parser state (every compile start).
void decl_init();

int decl_storageClass();
void decl_takeStorageClass();
int decl_isTypeStart();
TypeNode *decl_typeSpecifier();
TypeNode *decl_structOrUnion();
MemberNode *decl_structBody(bool *variableSize);
void decl_declarator(int arrayMode, bool memberMode, bool abstractAllowed);
void decl_arraySuffixes(int arrayMode);
void decl_abstractDeclarator();
ParamList *decl_paramList();
ParamList *decl_identifierList();
void decl_checkParam(ParamEntry *entry);
MemberNode *decl_newMember(SymbolNode *name, TypeNode *type);
void decl_constantMember(MemberNode *member, SymbolNode *constant, TypeNode *type);

// The checks on a complete array type (after its element type is
// attached): a fixed count of variable-sized elements, or a total above
// 2147483647 bytes, reports and gives type_error; otherwise the type.
TypeNode *decl_checkArrayType(TypeNode *type);
// The declarator chain with the specifier's type attached, checked, and
// its alignment stored.
TypeNode *decl_completeType(TypeNode *chain, TypeNode *specifier);

// Declares the current declarator name with the current declarator type.
void declare(int kind);
// Declares a symbol directly; false (with "Symbols cannot be redeclared.")
// when it already has a declaration.
bool decl_declareSymbol(SymbolNode *symbol, int kind, TypeNode *type);
void decl_declareTypedefName(const char *name, TypeNode *type);
void decl_declareClassName(SymbolNode *symbol, TypeNode *type);

// A plain type declaration statement from the current token: an optional
// storage class, a type specifier, and with typedef the declarators, each
// declared a typedef name; the ';' is consumed. The statement loop's form
// for struct definitions and typedefs.
void decl_typeStatement();

} // namespace rescomp

#endif
