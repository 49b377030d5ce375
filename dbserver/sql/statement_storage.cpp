/* Storing each completed statement of the text in the statement object of
 * the parse. A later statement replaces an earlier one, whose record is
 * destroyed then; an INSERT ... SELECT takes over the SELECT record that
 * was stored just before it. */
#include "sql/statement_storage.h"

#include "sql/sql_parser.h"
#include "sql/statement_builders.h"
#include "sql/tree_destroy.h"

int storeStatement(uint16_t kind, void *record) {
    if (!record) return -1;
    if (!globalStmtObj) {
        StmtObj orphan{kind, record};
        destroySqlStatement(&orphan);
        return -1;
    }
    if (globalStmtObj->record) destroySqlStatement(globalStmtObj);
    globalStmtObj->kind = kind;
    globalStmtObj->record = record;
    return 0;
}

int storeInsertSelect(const char *qualifier, const char *name) {
    if (!globalStmtObj || globalStmtObj->kind != SQL_STMT_SELECT) return -1;
    SelectStmt *select = static_cast<SelectStmt *>(globalStmtObj->record);
    InsertStmt *insert = newInsertSelectStmt(qualifier, name, select);
    if (!insert) return -1;
    globalStmtObj->record = nullptr;
    globalStmtObj->kind = SQL_STMT_NONE;
    return storeStatement(SQL_STMT_INSERT, insert);
}
