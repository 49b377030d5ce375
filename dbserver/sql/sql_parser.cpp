/* The parser's entry: one statement object per call, built while the
 * generated parser runs. Whatever the parse leaves on the node stack and in
 * the list queues is destroyed afterwards, and a failed parse releases the
 * statement object with its record. */
#include "sql/sql_parser.h"

#include "apx_allocator.h"
#include "sql/parse_queues.h"
#include "sql/sql_debug.h"
#include "sql/tree_destroy.h"

StmtObj *globalStmtObj = nullptr;

StmtObj *parseStatement() {
    if (globalStmtObj) {
        sqlDebugPrint("globalStmtObj already has value\n");
        return nullptr;
    }
    StmtObj *statement = static_cast<StmtObj *>(dlmSystem_apxCalloc(1, sizeof(StmtObj)));
    if (!statement) return nullptr;
    globalStmtObj = statement;
    int result = runSqlParser();
    flushParseQueues();
    if (result != 0 || statement->kind == SQL_STMT_NONE) {
        sqlDebugPrint("error(s) in parsing\n");
        if (statement->record) destroySqlStatement(statement);
        dlmSystem_apxFree(statement);
        statement = nullptr;
    }
    globalStmtObj = nullptr;
    return statement;
}
