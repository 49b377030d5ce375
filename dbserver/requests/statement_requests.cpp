/* The statement requests: running a statement, and opening, fetching from
 * and closing a cursor, with the SQL text attached to the request block.
 * Called by the dispatcher; the SQL layer does the work. */

#include "requests/statement_requests.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "apxapi.h"
#include "base/client_channel.h"
#include "base/debug.h"
#include "base/engine_services.h"
#include "reply/error_reply.h"
#include "reply/reply_buffer.h"
#include "requests/request_handlers.h"
#include "sql/run/cursor.h"
#include "sql/run/data_change.h"
#include "sql/run/sql_call.h"

namespace dbserver {

/* --- Reading the attached statement text, and the reply when it gives no
 * statement. */
bool attachedStatementText(const ServerRequest *request, std::string &text) {
    const char *buffer = static_cast<const char *>(requestPointer(request, OFFSET_BUFFER));
    if (request->attached != 1 || !buffer) return false;
    size_t length = request->attachedSize > 0 ? strnlen(buffer, static_cast<size_t>(request->attachedSize))
                                              : std::strlen(buffer);
    text.assign(buffer, length);
    return true;
}

int32_t noStatementReply(ServerRequest *request) {
    char engineText[ERROR_TEXT_SIZE];
    bool explained = extmain_getPendingError() != 0 || getEngineError(engineText, sizeof engineText) != 0;
    return extmain_setErrorReply(request, explained ? int32_t{STATUS_ERROR_REPLY} : int32_t{ERR_NO_STATEMENT},
                                 1);
}

/* --- DS_ProcessStatement: one SQL statement that returns no rows. A data-
 * changing statement that touched no row answers 4081; CREATE and DROP
 * answer 0 whatever the statement before them counted. */
int32_t extmain_processStatement(ServerRequest *request) {
    std::string text;
    bool attached = attachedStatementText(request, text);
    if (extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) {
        char line[512];
        std::snprintf(line, sizeof line, "EXTSERVER: processing SQL <%.*s>", 478, text.c_str());
        extmain_sendMessage(line, 4);
    }
    if (!attached) clearSqlErrors();
    StmtObj *statement = attached ? parseSqlText(text.c_str()) : nullptr;
    if (!statement) return noStatementReply(request);

    uint16_t kind = statement->kind;
    int32_t status = executeSqlStatement(statement);
    freeSqlStatement(statement);
    if (status != STATUS_OK) return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    if (statementCountsRows(kind) && rowsTouched() == 0)
        return extmain_setErrorReply(request, STATUS_NO_ROWS_TOUCHED, 1);
    return STATUS_OK;
}

/* --- DS_OpenCursor: a SELECT gets the lowest free cursor slot, its result
 * columns are described in a reply buffer that replaces the attached
 * statement text, and the cursor opens on its first row. */
namespace {

void trace(const char *format, int width, const char *text) {
    if (!(extmain_debugFlags() & DEBUG_EXTSERVER_TRACE)) return;
    char line[512];
    std::snprintf(line, sizeof line, format, width, text);
    extmain_sendMessage(line, 4);
}

// The statement text is freed and detached; the description buffer takes
// its place.
int32_t attachDescription(ServerRequest *request, const ResultSet *set) {
    void *text = requestPointer(request, OFFSET_BUFFER);
    if (request->attached == 1 && text) dlmSystem_apxFree(text);
    setRequestPointer(request, OFFSET_BUFFER, nullptr);
    request->attached = 0;
    request->attachedSize = 0;
    if (!reply_attachNew(request, kOpenCursorLength)) return STATUS_OUT_OF_MEMORY;
    return reply_fillDescription(request, set);
}

} // namespace

int32_t extmain_openCursor(ServerRequest *request) {
    std::string text;
    bool attached = attachedStatementText(request, text);
    trace("EXTSERVER: open cursor SQL <%.*s>", 93, text.c_str());

    int32_t number = 0;
    if (extmain_allocCursor(&number, 1) != STATUS_OK)
        return extmain_setErrorReply(request, STATUS_NO_FREE_CURSOR, 1);
    if (extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) {
        char line[64];
        std::snprintf(line, sizeof line, "EXTSERVER: Using cursor #%d", static_cast<int>(number));
        extmain_sendMessage(line, 4);
    }
    setRequestInt(request, OFFSET_CURSOR_SLOT, number);
    CursorSlot *slot = cursorSlotAt(number);
    std::memset(static_cast<void *>(&slot->cursor), 0, sizeof slot->cursor);

    if (!attached) clearSqlErrors();
    StmtObj *statement = attached ? parseSqlText(text.c_str()) : nullptr;
    if (!statement) return noStatementReply(request);
    ResultSet *set = selectResultSet(statement);
    if (!set) {
        freeSqlStatement(statement);
        return extmain_setErrorReply(request, ERR_NO_RESULT_DESCRIPTION, 1);
    }
    int32_t status = attachDescription(request, set);
    if (status != STATUS_OK) {
        freeSqlStatement(statement);
        freeResultSet(set);
        if (status == STATUS_OUT_OF_MEMORY) return extmain_setErrorReply(request, status, 1);
        // A description that does not fit one reply (the cause is pending):
        // the error reply under the failure status.
        extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
        return status;
    }
    slot->cursor.statement = statement;
    slot->cursor.description = set;
    if (openCursor(&slot->cursor) != STATUS_OK) {
        freeSqlStatement(statement);
        freeResultSet(set);
        std::memset(static_cast<void *>(&slot->cursor), 0, sizeof slot->cursor);
        return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    }
    slot->resultSet = set;
    return STATUS_OK;
}

/* --- DS_FetchRow: the row the cursor of a slot stands on, as a reply buffer
 * of kind 1; status 1, with nothing attached, once the rows have run out.
 * A slot number outside 0..9 is answered like a slot that is not open. */
namespace {

void detach(ServerRequest *request) {
    setRequestPointer(request, OFFSET_BUFFER, nullptr);
    setRequestInt(request, OFFSET_USED_LENGTH, 0);
    request->attached = 0;
    request->attachedSize = 0;
}

} // namespace

int32_t extmain_fetchRow(ServerRequest *request) {
    int32_t number = requestInt(request, OFFSET_CURSOR_SLOT);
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
    if (status == STATUS_OK) return STATUS_OK;
    if (status == STATUS_OUT_OF_MEMORY) return extmain_setErrorReply(request, status, 1);
    // A row that does not fit one reply (the cause is pending) is answered
    // as a failed fetch: the error reply under the failure status.
    extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    return status;
}

/* --- DS_CloseCursor: the cursor of a slot is closed (its tables, its
 * statement) and the slot freed with its result set. A slot number outside
 * 0..9, or a slot that is not open, gets the error reply. */
int32_t extmain_closeCursor(ServerRequest *request) {
    CursorSlot *slot = cursorSlotAt(requestInt(request, OFFSET_CLOSE_CURSOR_SLOT));
    if (!slot) {
        clearSqlErrors();
        return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    }
    if (releaseCursorSlot(slot) != STATUS_OK) return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    return STATUS_OK;
}

} // namespace dbserver
