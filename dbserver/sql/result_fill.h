/* Filling a ResultSet with the value texts of the current row: select
 * items evaluated (dates in display form), or every field of every FROM
 * table for SELECT *. */
#ifndef DBSERVER_SQL_RESULT_FILL_H
#define DBSERVER_SQL_RESULT_FILL_H

#include <cstdint>

#include "sql/result_set.h"
#include "sql/row_evaluator.h"
#include "sql/statement_records.h"

// Releases the previous row's texts when `fetchedBefore`, then fills the
// set from the SELECT's tables (opened) at their current rows. 0 or 0x8000.
int32_t fetchRowValues(ResultSet *set, const StmtObj *statement, int32_t fetchedBefore);
int32_t fetchSelectListValues(ResultSet *set, const RowSource &rows, SqlExpr *const *expressions,
                              int32_t count);
int32_t fetchAllColumnValues(ResultSet *set, const TableRef *fromList);

// Releases and clears every value text of the set.
void clearResultValues(ResultSet *set);

#endif
