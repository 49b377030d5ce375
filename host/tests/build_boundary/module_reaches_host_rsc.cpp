/* Boundary fixture: a module source that includes a header of the host's
 * resource-file code (host/rsc). It must not compile with a module's
 * include directories; the boundary tests build it and expect that. */
#include "apxapi.h"
#include "rsc_writer.h"

int boundaryFixtureReachesHostRsc() { return 0; }
