/* The statements that change data or tables (UPDATE, DELETE, INSERT,
 * CREATE and DROP TABLE), the row changes they make, and the rows-touched
 * count. The SQL call door runs them. */
#ifndef DBSERVER_SQL_RUN_DATA_CHANGE_H
#define DBSERVER_SQL_RUN_DATA_CHANGE_H

#include <cstdint>
#include <vector>

#include "base/value.h"
#include "catalog/catalog_records.h"
#include "sql/parse/tree.h"
#include "table/table_ref.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- The statements that change data or tables, and the rows-touched count
 * that DS_ProcessStatement turns into status 4081 when a data-changing
 * statement touched nothing. Statuses: 0; 0x8000; the engine's or
 * assignField's own status; a refused value leaves -2005 pending. */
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
// The columns of CREATE TABLE definitions: CHAR -> C; DECIMAL, INTEGER,
// REAL, NUMERIC, SMALLINT, DOUBLE PRECISION -> N; DATE -> D; FLOAT -> F;
// LOGICAL -> L; width and scale from the data type. A missing definition
// or an unknown type gives a column without a letter, which no table takes.
std::vector<ColumnSpec> columnSpecsOf(TableElement *const *definitions, int32_t n);
int32_t executeDropTable(DropTableStmt *statement);

/* --- UPDATE and DELETE over the rows their WHERE condition accepts. The rows
 * are found first (by an index tag on one comparison, or by the filtered
 * scan) and changed afterwards, one by one in the order found: a change of
 * an indexed column can then neither move a row ahead of the walk (and be
 * changed twice) nor behind it. */
enum ApplyMode : int32_t { APPLY_UPDATE = 2, APPLY_DELETE = 3 };

// Rows-touched count := 0, then the mode applied to every live row that
// `where` accepts (every live row without one), adding 1 per row. Each
// row is changed under its record lock: locked, read again from the
// file and tested again (a row that no longer matches is left alone and
// not counted), changed, written and unlocked. A read-only table: -2013
// pending, 0x8000. The first row that fails stops the statement with its
// status (50 for a row another process keeps locked); rows changed before
// it stay changed. `tables` is the statement's table list (where column
// references read).
int32_t applyToRows(int32_t mode, XbaseTable *table, SetItem *const *items, int32_t count, Condition *where,
                    const TableRef *tables);

// The SET items on the current row: every value evaluated (with the
// field's type as expected type) and checked before any is stored.
int32_t assignSetList(XbaseTable *table, SetItem *const *items, int32_t count, const TableRef *tables);

/* --- Storing the values of one row (the SET items of UPDATE, the values of
 * INSERT) into the current record as a whole: every value is checked
 * against its field before any is assigned, and a failure part way puts
 * the record back as it was, so a refused row is never half changed. */
struct RowValue {
    const char *name;      // the field by name, or, when null, by number
    int32_t number;        // from 1
    const SqlValue *value; // null: skipped (the field keeps what it holds)
    int negate;            // INSERT's leading '-'
};

// 0 when the field can take the value as it is; -2005 for a memo field
// (its text would be dropped) and for a number that does not fit a
// numeric field's width and decimals (it would be stored as asterisks);
// -2012 for a date field and a text that is no date (02/30/95).
int32_t checkValueFits(XbaseField *field, const SqlValue *value, int negate);

// Checks every value, then assigns them in order. 0; 0x8000 with -2005
// or -2012 pending for a refused value; 0x8000 for a missing field; or the
// status of the assignment that failed. The record is unchanged unless 0.
int32_t assignRowValues(XbaseTable *table, const RowValue *values, int32_t n);

} // namespace dbserver

#endif
