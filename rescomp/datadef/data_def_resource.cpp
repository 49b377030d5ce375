/* Writing a resource class's 'dDef' resource. */
#include "datadef/data_defs.h"

namespace rescomp {

int rscCompile_writeDataDef(SymbolDecl *decl) {
    (void)decl;
    return 0;
}

} // namespace rescomp
