/* Builders of statement records, run by the rules that complete a
 * statement. They take what the statement's rules left on the node stack
 * and in the list queues and return the record, or null after releasing
 * whatever they took. They push nothing. */
#ifndef DBSERVER_SQL_STATEMENT_BUILDERS_H
#define DBSERVER_SQL_STATEMENT_BUILDERS_H

#include <cstdint>

#include "sql/statement_records.h"

SelectStmt *newSelectStmt();
UpdateStmt *newUpdateStmt(const char *qualifier, const char *name, int withWhere);
DeleteStmt *newDeleteStmt(const char *qualifier, const char *name, int withWhere);
InsertStmt *newInsertValuesStmt(const char *qualifier, const char *name, int withColumns);
// Takes over `select` on success only.
InsertStmt *newInsertSelectStmt(const char *qualifier, const char *name, SelectStmt *select);
CreateTableStmt *newCreateTableStmt(const char *qualifier, const char *name);
DropTableStmt *newDropTableStmt(const char *qualifier, const char *name);
CreateDatabaseStmt *newCreateDatabaseStmt(const char *text);
CreateIndexStmt *newCreateIndexStmt(int unique, int32_t order);

// Cuts every name longer than a column name keeps.
void truncateColumnNames(char **names, int32_t count);

#endif
