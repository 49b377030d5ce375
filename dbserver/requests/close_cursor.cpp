/* DS_CloseCursor: the cursor of a slot is closed (its tables, its
 * statement) and the slot freed with its result set. A slot number outside
 * 0..9, or a slot that is not open, gets the error reply. */
#include "front/error_reply.h"
#include "front/request_handlers.h"
#include "sql/cursor_table.h"
#include "sql/sql_call.h"

int32_t extmain_closeCursor(ServerRequest *request) {
    CursorSlot *slot = cursorSlotAt(requestInt(request, OFFSET_DATA));
    if (!slot) {
        clearSqlErrors();
        return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    }
    if (releaseCursorSlot(slot) != STATUS_OK) return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    return STATUS_OK;
}
