/* DS_CopyTable: an empty table with the columns of another under a new
 * name. The error reply reports this request's own failure: the pending
 * code and the engine error are cleared first. */
#include "catalog/catalog_tables.h"
#include "front/error_reply.h"
#include "front/request_handlers.h"
#include "table/table_create.h"

namespace {
constexpr size_t kSourceAt = 24;
constexpr size_t kNewNameAt = 56;
constexpr size_t kNameField = 32;
} // namespace

int32_t extmain_copyTable(ServerRequest *request) {
    char source[kNameField + 1];
    char newName[kNameField + 1];
    copyRequestText(source, sizeof source, request, kSourceAt, kNameField);
    copyRequestText(newName, sizeof newName, request, kNewNameAt, kNameField);
    extmain_setPendingError(0);
    clearEngineError();
    int32_t result = STATUS_FAILURE;
    if (catalogIsOpen())
        result = copyTableDefinition(source, newName);
    else
        extmain_setPendingError(ERR_CATALOG_OPEN_FAILED);
    if (result != STATUS_OK) {
        extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
        return result;
    }
    return STATUS_OK;
}
