/* The request handlers, one per request code. Each takes the request block
 * and returns the status that the dispatcher stores. */
#ifndef DBSERVER_REQUESTS_REQUEST_HANDLERS_H
#define DBSERVER_REQUESTS_REQUEST_HANDLERS_H

#include "base/request_block.h"
#include <cstdint>

namespace dbserver {

int32_t extmain_databaseProfile(ServerRequest *request);
int32_t extmain_openDatabase(ServerRequest *request);
int32_t extmain_closeDatabase(ServerRequest *request, int terminate);
int32_t extmain_describeDatabase(ServerRequest *request);
int32_t extmain_describeTable(ServerRequest *request);
int32_t extmain_describeColumn(ServerRequest *request);
int32_t extmain_commitTransaction(ServerRequest *request);
int32_t extmain_rollbackTransaction(ServerRequest *request);
int32_t extmain_processStatement(ServerRequest *request);
int32_t extmain_openCursor(ServerRequest *request);
int32_t extmain_fetchRow(ServerRequest *request);
int32_t extmain_closeCursor(ServerRequest *request);
int32_t extmain_processForm(ServerRequest *request);
int32_t extmain_additionalRequest(ServerRequest *request);
int32_t extmain_copyTable(ServerRequest *request);
int32_t extmain_lockTable(ServerRequest *request);
int32_t extmain_createDABuffer(ServerRequest *request);

// The 512-byte copy of the database directory text; read by nothing.
void extmain_keepDirectoryText(const char *text);

} // namespace dbserver

#endif
