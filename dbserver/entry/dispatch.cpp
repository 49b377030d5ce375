/* The dispatcher of requests. It looks at no state: every code is accepted
 * at any time, and handlers fail through their own lookups. */
#include "entry/dispatch.h"

#include <cstdio>
#include <cstring>

#include "base/client_channel.h"
#include "base/debug.h"
#include "base/engine_services.h"
#include "catalog/catalog_cache.h"
#include "reply/error_reply.h"
#include "requests/request_handlers.h"
#include "sql/run/cursor.h"

namespace dbserver {

namespace {

// Routes each request by its numeric code: the dispatcher optionally traces it, clears its length,
// lets the catalog cache check its freshness, and then runs the handler found by position in a
// table. The handler's result goes into the request's status, while the dispatcher itself returns
// 0. The name table serves only the trace and name lookups, and is searched by code, so its order
// does not matter. Module start-up shares this file and resets the settings, the first cursor slot
// and the kept directory text.
struct RequestNameRow {
    const char *name;
    int32_t code;
};

const RequestNameRow kRequestNames[] = {
    {"DS_DatabaseProfile", DS_DatabaseProfile},
    {"DS_OpenDatabase", DS_OpenDatabase},
    {"DS_CloseDatabase", DS_CloseDatabase},
    {"DS_Terminate", DS_Terminate},
    {"DS_DescribeDatabase", DS_DescribeDatabase},
    {"DS_DescribeTable", DS_DescribeTable},
    {"DS_DescribeColumn", DS_DescribeColumn},
    {"DS_CommitTransaction", DS_CommitTransaction},
    {"DS_RollbackTransaction", DS_RollbackTransaction},
    {"DS_ProcessStatement", DS_ProcessStatement},
    {"DS_OpenCursor", DS_OpenCursor},
    {"DS_FetchRow", DS_FetchRow},
    {"DS_CloseCursor", DS_CloseCursor},
    {"DS_ProcessForm", DS_ProcessForm},
    {"DS_GetErrorInformation", DS_GetErrorInformation},
    {"DS_AdditionalRequest", DS_AdditionalRequest},
    {"DS_DebugMode", DS_DebugMode},
    {"DS_CopyTable", DS_CopyTable},
    {"DS_LockTable", DS_LockTable},
    {"DS_SetAE", DS_SetAE},
    {"DS_CreateDABuffer", DS_CreateDABuffer},
    {"DS_SetDqforms", DS_SetDqforms},
};
// A row added to or dropped from the name table stops the build until this count is changed with
// it.
static_assert(sizeof kRequestNames / sizeof kRequestNames[0] == 22);

using Handler = int32_t (*)(ServerRequest *);

// Closing and terminating share one routine and differ only in its second argument; these wrappers
// give it the one-argument shape that the handler table needs.
int32_t closeDatabaseHandler(ServerRequest *request) { return extmain_closeDatabase(request, 0); }
int32_t terminateHandler(ServerRequest *request) { return extmain_closeDatabase(request, 1); }
// Accepts the request and does nothing, so its code still has an entry and the later handlers keep
// their positions.
int32_t setAEHandler(ServerRequest *) { return STATUS_OK; }

// Indexed by code - 1; code 22 and anything else fall outside and run nothing.
const Handler kHandlers[21] = {
    extmain_databaseProfile,     // 1
    extmain_openDatabase,        // 2
    closeDatabaseHandler,        // 3
    terminateHandler,            // 4
    extmain_describeDatabase,    // 5
    extmain_describeTable,       // 6
    extmain_describeColumn,      // 7
    extmain_commitTransaction,   // 8
    extmain_rollbackTransaction, // 9
    extmain_processStatement,    // 10
    extmain_openCursor,          // 11
    extmain_fetchRow,            // 12
    extmain_closeCursor,         // 13
    extmain_processForm,         // 14
    extmain_getErrorInformation, // 15
    extmain_additionalRequest,   // 16
    extmain_setDebugMode,        // 17
    extmain_copyTable,           // 18
    extmain_lockTable,           // 19
    setAEHandler,                // 20
    extmain_createDABuffer,      // 21
};

void traceRequest(const ServerRequest *request) {
    char line[512];
    std::snprintf(line, sizeof line, "External Server Processing Request: %s, Length :%lu\n",
                  extmain_requestName(request->code),
                  static_cast<unsigned long>(static_cast<uint32_t>(request->length)));
    extmain_sendMessage(line, 4);
}

} // namespace

int extmain_moduleInit(const char *modulePath) {
    engine_initSettings();
    cursorTable_clearFirstSlot();
    extmain_keepDirectoryText("");
    if (modulePath) extmain_openMessageFile(modulePath);
    return 0;
}

// Repeats the start-up resets without a module path, so the message file is not opened again.
int extmain_reinitialize() { return extmain_moduleInit(nullptr); }

int extmain_dispatchRequest(ServerRequest *request) {
    if (!request) return 0;
    // The trace must run before length is cleared, because it prints the length that came in. A
    // DS_DebugMode request is traced under the old flags, since its handler runs later.
    if ((extmain_debugFlags() & DEBUG_REQUEST_TRACE) && request->code != DS_Terminate) traceRequest(request);
    request->length = 0;
    // Catalog answers kept from earlier requests go when another process
    // has changed the catalog since; a cursor's fetch and close read none.
    if (request->code != DS_FetchRow && request->code != DS_CloseCursor) catalogCache_checkFreshness();
    // Unsigned arithmetic lets one comparison reject both ends: code 0 becomes 4294967295, far
    // past the table, while code 21 becomes index 20, the last handler.
    uint32_t index = static_cast<uint32_t>(request->code) - 1u;
    if (index < sizeof kHandlers / sizeof kHandlers[0])
        request->status = kHandlers[index](request);
    else
        request->status = STATUS_OK;
    return 0;
}

const char *extmain_requestName(int32_t code) {
    for (const RequestNameRow &row : kRequestNames)
        if (row.code == code) return row.name;
    // An unknown code still gets a text, so the trace can print the result without a null check.
    return "unknown database service";
}

int32_t extmain_setDebugMode(ServerRequest *request) {
    setDebugFlags(requestInt(request, OFFSET_DATA));
    return STATUS_OK;
}

} // namespace dbserver
