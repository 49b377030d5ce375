/* The requests that need no database work of their own: close and
 * terminate, commit, rollback, process form and create DA buffer. */
#include "front/error_reply.h"
#include "front/request_handlers.h"
#include "requests/database_session.h"
#include "table/locked_tables.h"

int32_t extmain_closeDatabase(ServerRequest *, int terminate) {
    if (terminate) extmain_closeMessageFile();
    closeDatabaseSession();
    return STATUS_OK;
}

int32_t extmain_commitTransaction(ServerRequest *) {
    releaseLockedTables();
    return STATUS_OK;
}

// There is no transaction log: nothing to undo.
int32_t extmain_rollbackTransaction(ServerRequest *) { return STATUS_OK; }
int32_t extmain_processForm(ServerRequest *) { return STATUS_OK; }
int32_t extmain_createDABuffer(ServerRequest *) { return STATUS_OK; }
