/* Requests whose services are not built yet. Each answers an error reply,
 * so the host sees a failure rather than a false success. */
#include "front/error_reply.h"
#include "front/request_handlers.h"

namespace {
int32_t notAvailable(ServerRequest *request) { return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1); }
} // namespace

int32_t extmain_describeColumn(ServerRequest *request) { return notAvailable(request); }
int32_t extmain_processStatement(ServerRequest *request) { return notAvailable(request); }
int32_t extmain_openCursor(ServerRequest *request) { return notAvailable(request); }
int32_t extmain_fetchRow(ServerRequest *request) { return notAvailable(request); }
int32_t extmain_closeCursor(ServerRequest *request) { return notAvailable(request); }
