/* Boundary fixture: a module source that includes a private header of the
 * host library (host/lib). It must not compile with a module's include
 * directories; the boundary tests build it and expect that. */
#include "apxapi.h"
#include "elements/element_layout.h"

int boundaryFixtureReachesHostLib() { return 0; }
