/* The resource statements: the compiler's statement loop over the whole
 * input (preprocessor lines, type declarations and typedefs, resourceclass
 * statements, resource definitions with their initializers and extended
 * attributes), the resource classes attached to typedef names, the type
 * table's rows and entries of every resource, and the sourcer records of
 * each resource. The compile driver runs the loop once per compile; the
 * declaration parser, the initializers and the resource writer do the work
 * of each statement. */
#ifndef RESCOMP_STMT_RESOURCE_STATEMENTS_H
#define RESCOMP_STMT_RESOURCE_STATEMENTS_H

#include <cstdint>

#include "parse/declarations.h"
#include "rsc/rsc_writer.h"
#include "stmt/initializers.h"

namespace rescomp {

// Class ids with a fixed meaning: data definitions and extended attributes.
constexpr uint32_t kDataDefClassId = 0x64446566u;     // 'dDef'
constexpr uint32_t kExtAttrListClassId = 0x7841744Cu; // 'xAtL'

enum { CLASS_OPTION_NONE = 0, CLASS_OPTION_ASCENDING = 1 };

// One typedef name's resource class (parse pool, attached to its SymbolDecl).
struct ResourceClassInfo {
    uint32_t typeId;            // never 0 once valid
    int32_t ascending;          // CLASS_OPTION_ASCENDING or CLASS_OPTION_NONE
    uint16_t level;             // nesting level of the tested field (at least 1)
    uint16_t member;            // its position at that level
    int32_t extendedAttributes; // 1: resources may carry extendedAttributes
    RscTypeRow *typeRow;        // the type table's row, made at the first resource
};

// The statement loop, to the end of the input.
void rscCompile_compileFile();
// Each returns 0 when its statement ended properly, non-zero when the loop
// must skip to the next ';'.
int rscCompile_resourceClass();
int rscCompile_declaratorList();
int rscCompile_resourceDefinitions();
// The extended attributes of the resource (classId, rscId) just defined.
void rscCompile_extendedAttributes(uint32_t classId, int32_t rscId);
// The type table's row of a class, made at its first resource.
RscTypeRow *rscCompile_ensureTypeEntry(SymbolDecl *decl);
// The ascending test of one field value.
void rscCompile_checkAscending(AscendingCheck *check, const ExprNode *value);
// Advances up to the next ';' or the end of input (the ';' stays current).
void rscCompile_skipStatement();

} // namespace rescomp

#endif
