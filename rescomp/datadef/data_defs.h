/* Data definitions: for each resource class of a file whose format number
 * is not 0, a 'dDef' resource (id = the class id) describing the layout of
 * the class's type member by member, so that a reader can convert the
 * class's resources between platforms; with -zs the same description as C
 * text on standard output, the resource holding only an empty count. */
#ifndef RESCOMP_DATADEF_DATA_DEFS_H
#define RESCOMP_DATADEF_DATA_DEFS_H

#include "parse/declarations.h"

namespace rescomp {

// Writes the data-definition resource of a resource class (nothing with
// format 0). Returns 0, or 1 when the definition could not be generated
// (its message printed; the compile's status is unchanged).
int rscCompile_writeDataDef(SymbolDecl *decl);

} // namespace rescomp

#endif
