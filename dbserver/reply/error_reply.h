/* Error replies: the reply built from the pending internal error code (or
 * else the engine's last error), the last reply pair that
 * DS_GetErrorInformation returns, and the message file ruvoz.rsc. The
 * request handlers and the dispatcher build every error reply here. */
#ifndef DBSERVER_REPLY_ERROR_REPLY_H
#define DBSERVER_REPLY_ERROR_REPLY_H

#include "base/errors.h"
#include "base/request_block.h"
#include <cstddef>
#include <cstdint>

namespace dbserver {

// Builds the reply for `code` (a status or -100) and returns the status it
// stored. All callers pass trace 1.
int32_t extmain_setErrorReply(ServerRequest *request, int32_t code, int trace);

// Message texts from ruvoz.rsc.
int extmain_loadMessage(char *buffer, int32_t number);
int extmain_loadErrorMessage(char *buffer, int32_t code);
int extmain_openMessageFile(const char *modulePath);
void extmain_closeMessageFile();

// DS_GetErrorInformation.
int32_t extmain_getErrorInformation(ServerRequest *request);

// Test support: back to the state at load.
void errorReply_resetForTests();

} // namespace dbserver

#endif
