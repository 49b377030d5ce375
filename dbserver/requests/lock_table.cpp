/* DS_LockTable: opens a catalog table, locks its data and index files and
 * holds it until DS_CommitTransaction. The error reply reports this
 * request's own failure: the pending code and the engine error are
 * cleared first. */
#include <cstdio>

#include "catalog/catalog_tables.h"
#include "front/client_channel.h"
#include "front/error_reply.h"
#include "front/front_end.h"
#include "front/request_handlers.h"
#include "front/text_utilities.h"
#include "table/locked_tables.h"

namespace {
constexpr size_t kNameAt = 24;
constexpr size_t kNameField = 128;
} // namespace

int32_t extmain_lockTable(ServerRequest *request) {
    char name[kNameField];
    copyRequestText(name, sizeof name, request, kNameAt, kNameField);
    upperCase(name);
    if (extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) {
        char line[kNameField + 64];
        std::snprintf(line, sizeof line, "EXTSERVER: locking table <%s>", name);
        extmain_sendMessage(line, 4);
    }
    extmain_setPendingError(0);
    clearEngineError();
    int32_t result = STATUS_FAILURE;
    if (catalogIsOpen())
        result = lockTable(name);
    else
        extmain_setPendingError(ERR_CATALOG_OPEN_FAILED);
    if (result != STATUS_OK) {
        extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
        return result;
    }
    return STATUS_OK;
}
