/* Parsing, validating and executing one SQL statement. The lexer keeps a
 * copy of the text only for the parse; it is released before returning. */
#include "sql/run/sql_call.h"

#include "apxapi.h"
#include "base/debug.h"
#include "base/engine_services.h"
#include "base/errors.h"
#include "catalog/catalog_layout.h"
#include "sql/check/validation.h"
#include "sql/eval/result_set.h"
#include "sql/lex/lexer.h"
#include "sql/parse/parser.h"
#include "sql/parse/tree_destroy.h"
#include "sql/run/data_change.h"

namespace dbserver {

void clearSqlErrors() {
    clearEngineError();
    extmain_setPendingError(0);
}

StmtObj *parseSqlText(const char *text) {
    clearSqlErrors();
    // A null text skips the lexer, and both failures still clear the lexer input before null is
    // returned.
    if (!text || setLexInput(text) != 0) {
        clearLexInput();
        return nullptr;
    }
    StmtObj *statement = parseStatement();
    // Released ahead of the null test, so a failed parse leaves no input behind; validation then
    // has only the tree to work from.
    clearLexInput();
    if (!statement) return nullptr;
    // Only 1 passes. On any other answer the whole statement is freed here, so the caller gets a
    // validated object or nothing to release.
    if (validateSqlStatement(statement) != 1) {
        freeSqlStatement(statement);
        return nullptr;
    }
    return statement;
}

// The kind alone decides how the untyped record is cast, so the two must agree. The statement is
// not freed here, whatever the status.
int32_t executeSqlStatement(StmtObj *statement) {
    clearSqlErrors();
    if (!statement || !statement->record) return STATUS_FAILURE;
    switch (statement->kind) {
    case SQL_STMT_UPDATE:
        return executeUpdate(static_cast<UpdateStmt *>(statement->record));
    case SQL_STMT_DELETE:
        return executeDelete(static_cast<DeleteStmt *>(statement->record));
    case SQL_STMT_INSERT:
        return executeInsert(static_cast<InsertStmt *>(statement->record));
    case SQL_STMT_CREATE_TABLE:
        return executeCreateTable(static_cast<CreateTableStmt *>(statement->record));
    case SQL_STMT_DROP_TABLE:
        return executeDropTable(static_cast<DropTableStmt *>(statement->record));
    case SQL_STMT_CREATE_DATABASE: {
        const auto *create = static_cast<CreateDatabaseStmt *>(statement->record);
        return create->folder ? createCatalog(create->folder) : STATUS_FAILURE;
    }
    case SQL_STMT_SELECT:
        sqlDebugPrint("request to exec unsupported statement type\n");
        return STATUS_FAILURE;
    default:
        sqlDebugPrint("request to exec unrecognized statement type\n");
        return STATUS_FAILURE;
    }
}

// Frees the object as well as its record, so it must not be given a StmtObj on the stack, such as
// the one executeInsertSelect builds.
void freeSqlStatement(StmtObj *statement) {
    if (!statement) return;
    destroySqlStatement(statement);
    dlmSystem_apxFree(statement);
}

// Also called in the middle of INSERT ... SELECT, before the row is read, so the clearing there
// loses no error from reading or storing.
ResultSet *selectResultSet(StmtObj *statement) {
    clearSqlErrors();
    return describeSelect(statement);
}

int32_t releaseResultSet(ResultSet *set) {
    freeResultSet(set);
    return 0;
}

} // namespace dbserver
