/* Boundary fixture, the control case: a module source that includes only
 * hostapi/ compiles with a module's include directories. Built only by the
 * boundary tests, never linked. */
#include "apx_dbreply.h"
#include "apx_dbsubrequest.h"
#include "apx_normal_linkage.h"
#include "apx_rscfile.h"
#include "apxapi.h"

int boundaryFixtureSeesHostapi() {
    return static_cast<int>(sizeof(ServerRequest) + sizeof(ReplyBufferHeader));
}
