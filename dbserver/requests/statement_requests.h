/* The SQL text that DS_ProcessStatement and DS_OpenCursor find attached
 * at offset 28 of the request block. */
#ifndef DBSERVER_REQUESTS_STATEMENT_REQUESTS_H
#define DBSERVER_REQUESTS_STATEMENT_REQUESTS_H

#include "base/request_block.h"
#include <string>

namespace dbserver {

// The attached text, read no further than the block's size field says
// the buffer is long (when it gives one). False when nothing is attached.
bool attachedStatementText(const ServerRequest *request, std::string &text);

// The error reply for a text that gave no statement: the pending code or
// the engine's error when one explains it, else -2007. Returns -100.
int32_t noStatementReply(ServerRequest *request);

} // namespace dbserver

#endif
