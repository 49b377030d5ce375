/* Module and program calls: the module's own file name, calls into a
 * function of an application program, and the program a call runs for. */
#ifndef APX_MODULE_H
#define APX_MODULE_H

#include "apx_types.h"

APX_BEGIN_DECLS
/* The module's full file name as it was loaded, or "" for an unknown handle.
 * The text belongs to the host and lives as long as the module. */
const char *dlmSystem_getDLMPath(DlmModuleHandle module);

/* Runs the program function `function` of `program` with the arguments
 * that follow: up to four 32-bit values (pointers or integers). The host
 * reads exactly as many as the function was registered to take. Returns
 * the function's int result; APX_ERROR when the reference is not a
 * registered function (0 included). */
int dlmSystem_callApxFunction(ApplicationDescriptor program, ProgramFunctionRef function, ...);

/* The application program the current call runs for; never null. */
ApplicationDescriptor apxSystem_getCurrApxDesc(void);
APX_END_DECLS

#endif
