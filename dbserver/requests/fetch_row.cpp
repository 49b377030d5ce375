/* DS_FetchRow: the row the cursor of a slot stands on, as a reply buffer
 * of kind 1; status 1, with nothing attached, once the rows have run out.
 * A slot number outside 0..9 is answered like a slot that is not open. */
#include "apxapi.h"
#include "front/error_reply.h"
#include "front/request_handlers.h"
#include "reply/reply_buffer.h"
#include "sql/cursor_table.h"
#include "sql/sql_call.h"

namespace {

constexpr size_t kSlotNumberAt = 32;

void detach(ServerRequest *request) {
    setRequestPointer(request, OFFSET_BUFFER, nullptr);
    setRequestInt(request, OFFSET_USED_LENGTH, 0);
    request->attached = 0;
    request->attachedSize = 0;
}

} // namespace

int32_t extmain_fetchRow(ServerRequest *request) {
    int32_t number = requestInt(request, kSlotNumberAt);
    // A buffer the host still has attached from an earlier fetch is its
    // own: it is replaced, never freed here.
    uint8_t *buffer = reply_attachNew(request, kFetchRowLength);
    if (!buffer) {
        detach(request);
        return extmain_setErrorReply(request, STATUS_OUT_OF_MEMORY, 1);
    }
    CursorSlot *slot = cursorSlotAt(number);
    // A number outside the table is answered as the cursor layer answers a
    // slot that is not open: errors cleared, 0x8000.
    if (!slot) clearSqlErrors();
    int32_t status = slot ? fetchCursor(&slot->cursor, slot->resultSet) : STATUS_FAILURE;
    if (status == STATUS_NO_MORE_ROWS) {
        dlmSystem_apxFree(buffer);
        detach(request);
        return STATUS_NO_MORE_ROWS;
    }
    if (status != STATUS_OK) {
        extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
        return status;
    }
    status = reply_fillRow(request, slot->resultSet);
    if (status != STATUS_OK) return extmain_setErrorReply(request, status, 1);
    return STATUS_OK;
}
