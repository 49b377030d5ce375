/* DS_AdditionalRequest: the linkage and simple-query service. Until that
 * service is built the request answers an error reply. */
#include "front/error_reply.h"
#include "front/request_handlers.h"

int32_t extmain_additionalRequest(ServerRequest *request) {
    return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
}
