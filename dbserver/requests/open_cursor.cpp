/* DS_OpenCursor: a SELECT gets the lowest free cursor slot, its result
 * columns are described in a reply buffer that replaces the attached
 * statement text, and the cursor opens on its first row. */
#include <cstdio>
#include <cstring>
#include <string>

#include "apxapi.h"
#include "front/client_channel.h"
#include "front/error_reply.h"
#include "front/front_end.h"
#include "front/request_handlers.h"
#include "reply/reply_buffer.h"
#include "requests/statement_text.h"
#include "sql/cursor_table.h"
#include "sql/sql_call.h"

namespace {

constexpr size_t kSlotNumberAt = 32;

void trace(const char *format, int width, const char *text) {
    if (!(extmain_debugFlags() & DEBUG_EXTSERVER_TRACE)) return;
    char line[512];
    // The precision argument cuts the text: with 93, a longer statement shows its first 93
    // characters, which keeps the line well inside the buffer.
    std::snprintf(line, sizeof line, format, width, text);
    extmain_sendMessage(line, 4);
}

// The statement text is freed and detached; the description buffer takes
// its place.
int32_t attachDescription(ServerRequest *request, const ResultSet *set) {
    void *text = requestPointer(request, OFFSET_BUFFER);
    if (request->attached == 1 && text) dlmSystem_apxFree(text);
    // The pointer, flag and size are cleared before the new buffer is requested, so a failed
    // allocation cannot leave the block pointing at the freed text.
    setRequestPointer(request, OFFSET_BUFFER, nullptr);
    request->attached = 0;
    request->attachedSize = 0;
    if (!reply_attachNew(request, kOpenCursorLength)) return STATUS_OUT_OF_MEMORY;
    return reply_fillDescription(request, set);
}

} // namespace

int32_t extmain_openCursor(ServerRequest *request) {
    // This is a copy of the attached text. The parser reads from it, so attachDescription can free
    // the request's buffer later.
    std::string text;
    bool attached = attachedStatementText(request, text);
    trace("EXTSERVER: open cursor SQL <%.*s>", 93, text.c_str());

    int32_t number = 0;
    if (extmain_allocCursor(&number, 1) != STATUS_OK) return extmain_setErrorReply(request, STATUS_NO_FREE_CURSOR, 1);
    if (extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) {
        char line[64];
        std::snprintf(line, sizeof line, "EXTSERVER: Using cursor #%d", static_cast<int>(number));
        extmain_sendMessage(line, 4);
    }
    setRequestInt(request, kSlotNumberAt, number);
    CursorSlot *slot = cursorSlotAt(number);
    // Clears what an earlier use left in the cursor; the other members of the slot are not touched
    // here.
    std::memset(static_cast<void *>(&slot->cursor), 0, sizeof slot->cursor);

    // Without text the parser does not run, so old errors are cleared here. noStatementReply would
    // otherwise take an earlier request's error as the explanation for this one.
    if (!attached) clearSqlErrors();
    StmtObj *statement = attached ? parseSqlText(text.c_str()) : nullptr;
    if (!statement) return noStatementReply(request);
    ResultSet *set = selectResultSet(statement);
    if (!set) {
        freeSqlStatement(statement);
        return extmain_setErrorReply(request, ERR_NO_RESULT_DESCRIPTION, 1);
    }
    // From here on the request no longer holds the SQL text, even if the cursor then fails to
    // open.
    int32_t status = attachDescription(request, set);
    // The statement and the result set still belong to this function, so each failure exit below
    // frees both.
    if (status != STATUS_OK) {
        freeSqlStatement(statement);
        freeResultSet(set);
        return extmain_setErrorReply(request, status, 1);
    }
    slot->cursor.statement = statement;
    if (openCursor(&slot->cursor) != STATUS_OK) {
        freeSqlStatement(statement);
        freeResultSet(set);
        // The cursor already holds the statement pointer. Zeroing it keeps the slot from referring
        // to the statement just freed.
        std::memset(static_cast<void *>(&slot->cursor), 0, sizeof slot->cursor);
        return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    }
    // The slot receives the result set only after a successful open, so no failure path leaves a
    // freed set in it.
    slot->resultSet = set;
    return STATUS_OK;
}
