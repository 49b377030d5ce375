/* DS_ProcessStatement: one SQL statement that returns no rows. A data-
 * changing statement that touched no row answers 4081; CREATE and DROP
 * answer 0 whatever the statement before them counted. */
#include <cstdio>
#include <string>

#include "front/client_channel.h"
#include "front/error_reply.h"
#include "front/front_end.h"
#include "front/request_handlers.h"
#include "requests/statement_text.h"
#include "sql/data_change.h"
#include "sql/sql_call.h"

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
