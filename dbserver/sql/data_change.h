/* The statements that change data or tables, and the rows-touched count
 * that DS_ProcessStatement turns into status 4081 when a data-changing
 * statement touched nothing. Statuses: 0; 0x8000; the engine's or
 * assignField's own status; a refused value leaves -2005 pending. */
#ifndef DBSERVER_SQL_DATA_CHANGE_H
#define DBSERVER_SQL_DATA_CHANGE_H

#include <cstdint>

#include "sql/statement_records.h"

// The count of the last UPDATE, DELETE or INSERT. Every one of them sets
// it from 0 at its start; other statements do not touch it.
int32_t rowsTouched();
void setRowsTouched(int32_t count);
void addRowTouched();
// True for the kinds that keep the count (UPDATE, DELETE, INSERT).
bool statementCountsRows(uint16_t kind);

int32_t executeUpdate(UpdateStmt *statement);
int32_t executeDelete(DeleteStmt *statement);
int32_t executeInsert(InsertStmt *statement);
int32_t executeInsertSelect(InsertStmt *statement);
int32_t executeCreateTable(CreateTableStmt *statement);
int32_t executeDropTable(DropTableStmt *statement);

#endif
