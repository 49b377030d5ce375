/* DS_DescribeDatabase: the names of the catalog's live tables in an
 * attached buffer of exactly their byte count. */
#include <cstring>

#include "apxapi.h"
#include "catalog/catalog_tables.h"
#include "catalog/table_list.h"
#include "front/error_reply.h"
#include "front/request_handlers.h"

// Copies the table list into a zeroed block of its own size and hands that block over through the
// request. The list is freed on both paths after a successful listing, while the reply stays
// allocated for whoever takes the request next.
int32_t extmain_describeDatabase(ServerRequest *request) {
    if (!catalogIsOpen()) return extmain_setErrorReply(request, ERR_CATALOG_OPEN_FAILED, 1);
    char *list = nullptr;
    int32_t bytes = 0;
    if (listTables(&list, &bytes, nullptr) != STATUS_OK) return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    void *reply = dlmSystem_apxCalloc(static_cast<size_t>(bytes), 1);
    if (!reply) {
        dlmSystem_apxFree(list);
        return extmain_setErrorReply(request, STATUS_OUT_OF_MEMORY, 1);
    }
    std::memcpy(reply, list, static_cast<size_t>(bytes));
    dlmSystem_apxFree(list);
    // Set only once the copy is complete, so the earlier error exits leave the request's
    // attachment fields untouched here.
    request->attached = 1;
    request->attachedSize = bytes;
    setRequestInt(request, OFFSET_USED_LENGTH, bytes);
    setRequestPointer(request, OFFSET_BUFFER, reply);
    return STATUS_OK;
}
