/* The door through which the request handlers run SQL: statement text to
 * a validated statement object, execution of the statements that return
 * no rows, and the description of a SELECT's result columns. Every entry
 * but freeSqlStatement and releaseResultSet first clears the engine's last
 * error and the pending error code. */
#ifndef DBSERVER_SQL_RUN_SQL_CALL_H
#define DBSERVER_SQL_RUN_SQL_CALL_H

#include "sql/eval/result_set.h"
#include "sql/parse/tree.h"
#include <cstdint>

namespace dbserver {

// Lexes, parses and validates the text: a statement object owned by the
// caller, or null (the cause, where known, stays as the pending code).
StmtObj *parseSqlText(const char *text);

// Runs UPDATE, DELETE, INSERT, CREATE TABLE, DROP TABLE or CREATE
// DATABASE: 0, 0x8000 or the failing layer's status. SELECT and CREATE
// INDEX are traced and refused with 0x8000.
int32_t executeSqlStatement(StmtObj *statement);

// Releases the statement's record and the object (null is fine).
void freeSqlStatement(StmtObj *statement);

// The result-set description of a SELECT, or null.
ResultSet *selectResultSet(StmtObj *statement);
// Releases the set; 0.
int32_t releaseResultSet(ResultSet *set);

// Clears the engine's last error and the pending error code.
void clearSqlErrors();

} // namespace dbserver

#endif
