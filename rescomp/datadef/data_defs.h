/* Data definitions: for each resource class of a file whose format number
 * is not 0, a 'dDef' resource (id = the class id) describing the layout of
 * the class's type member by member, so that a reader can convert the
 * class's resources between platforms; with -zs the same description as C
 * text on standard output, the resource holding only an empty count.
 * The resource statements call rscCompile_writeDataDef; the rest is the
 * walk over a TypeNode that produces the entries (data_def_entries.h). */
#ifndef RESCOMP_DATADEF_DATA_DEFS_H
#define RESCOMP_DATADEF_DATA_DEFS_H

#include <cstdint>

#include "parse/declarations.h"

namespace rescomp {

// Writes the data-definition resource of a resource class (the class's
// typedef declaration and its class id; nothing with format 0). Returns 0,
// or 1 when the definition could not be generated (its message printed;
// the compile's status is unchanged).
int rscCompile_writeDataDef(SymbolDecl *decl, uint32_t classId);

// Names the block after the class id ("'abcd'", the highest byte first;
// bytes a C character constant cannot hold raw as octal escapes) and
// generates the entries of substitute, or of the declaration's type when
// substitute is null, as a top-level type. Returns 0 or DATADEF_FAILED.
int dataDef_forResourceClass(const SymbolDecl *decl, uint32_t classId, TypeNode *substitute, bool arrayFlag,
                             bool text);

// Generates the entries of a type: top-level (with the text's block header
// and trailer) or nested; arrayFlag marks scalars as array members.
// Returns 0 or DATADEF_FAILED (0x8000) after its message.
int dataDef_generate(TypeNode *type, bool topLevel, bool arrayFlag, const char *blockName, bool text);

// The number of entries one element of the type takes: 1 for anything but
// a struct; 0 when a bit-field group of it is uneven (reported).
int32_t dataDef_countEntries(TypeNode *type);

// Prints "%s(%d): %s\n" with the current file and line into the message
// buffer; the compile is not marked failed.
void dataDef_reportError(const char *message);

} // namespace rescomp

#endif
