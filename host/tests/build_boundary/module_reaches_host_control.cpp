/* Boundary fixture: a module source that includes the host's control side
 * (host/control: the ledger, journals, module loading). It must not compile
 * with a module's include directories; the boundary tests build it and
 * expect that. */
#include "apxapi.h"
#include "host_control.h"

int boundaryFixtureReachesHostControl() { return 0; }
