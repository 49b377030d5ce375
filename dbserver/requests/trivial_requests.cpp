/* The requests that need no database work: close and terminate, commit,
 * rollback, process form and create DA buffer. */
#include "front/error_reply.h"
#include "front/request_handlers.h"

void closeCatalog();
void releaseLockedTables();

int32_t extmain_closeDatabase(ServerRequest *, int terminate) {
    if (terminate) extmain_closeMessageFile();
    closeCatalog();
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
