/* Text generators over TypeNode trees: a diagnostic dump of a type's
 * structure (through the host's printf), and C declarations derived from
 * types: type names appended to a caller's buffer, struct typedefs,
 * function prototypes, call statements and function-pointer casts, printed
 * through a print routine the caller supplies. Nothing in the compiler
 * calls them; they read types and report through the diagnostics, and
 * change nothing. */
#ifndef RESCOMP_PARSE_TYPE_DUMP_H
#define RESCOMP_PARSE_TYPE_DUMP_H

#include <cstddef>

#include "parse/type_nodes.h"

namespace rescomp {

struct SymbolDecl;

// A caller's print routine: a format and one argument, as printf takes them.
typedef int (*DumpPrintFunction)(const char *format, ...);

// Kind codes the dump names beside the type nodes' own.
enum : int { DUMP_KIND_FLOAT = 5, DUMP_KIND_FAR_POINTER = 14 };

// The structure of a type. With fullFlag clear a pointer or array to a
// struct, union or function names the element's kind only. A kind the dump
// does not know prints "bad type %d at %d\n" with the kind and the node's
// index in the parsers' type-node pool (-1 for a node outside it).
void dump_type(const TypeNode *type, int fullFlag);
// Each member's name (or "unnamed element"), offset and type.
void dump_members(const MemberNode *first);
// Appends the C name of a type to the text in buffer, which holds
// bufferSize bytes: with typedefFlag the typedef name when the type has
// one. 0, or APX_ERROR with an empty buffer when the longer text would not
// fit (or buffer holds no terminated text).
int dump_typeName(char *buffer, const TypeNode *type, int typedefFlag, size_t bufferSize);
// "return name (arg0, arg1)" ("return " only when the result is not void).
void dump_callStub(DumpPrintFunction print, const char *functionName, const TypeNode *functionType);
// A cast to a pointer to the function type, on a line of its own.
void dump_funcPtrCast(DumpPrintFunction print, const TypeNode *functionType, int typedefFlag);
// A typedef of a struct with its members, named by the type's typedef name.
void dump_structTypedef(DumpPrintFunction print, const TypeNode *structType);
// A prototype, one parameter a line: numberedFlag names the parameters
// arg0, arg1, ..., else by their own names.
void dump_prototype(DumpPrintFunction print, const char *storage, const char *functionName,
                    const TypeNode *functionType, int numberedFlag, int typedefFlag);
// The prototype of a declared function with typedef and parameter names,
// ending with ";".
void dump_prototypeNamed(DumpPrintFunction print, const char *storage, const SymbolDecl *function);

} // namespace rescomp

#endif
