/* The entry of the server: module start-up, the dispatch of request codes
 * to their handlers, the request trace and DS_DebugMode. The exports call
 * it; it is the only folder that sees every layer below. */
#ifndef DBSERVER_ENTRY_DISPATCH_H
#define DBSERVER_ENTRY_DISPATCH_H

#include "apxapi.h"
#include "base/request_block.h"
#include <cstdint>

namespace dbserver {

// Module start-up with the module's own file name (null: none known).
int extmain_moduleInit(const char *modulePath);
int extmain_reinitialize();
// The body of the export extmain_processRequest.
int extmain_dispatchRequest(ServerRequest *request);

const char *extmain_requestName(int32_t code);
int32_t extmain_setDebugMode(ServerRequest *request);

} // namespace dbserver

#endif
