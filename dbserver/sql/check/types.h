/* Static types of SQL: the type tables of arithmetic and assignment, the
 * types of expressions from the catalog's column types, column type sizes
 * of CREATE TABLE, and finding the catalog column a reference names.
 * Validation reads them before anything runs; the evaluator follows the
 * same rules per row. */
#ifndef DBSERVER_SQL_CHECK_TYPES_H
#define DBSERVER_SQL_CHECK_TYPES_H

#include <cstdint>

#include "catalog/catalog_records.h"
#include "sql/parse/tree.h"
#include "table/table_ref.h"

namespace dbserver {

/* --- The two constant type tables of SQL values: the result type of the four
 * arithmetic operators over a pair of value types, and which value types
 * a column of each type accepts in an assignment. Validation reads them
 * before anything runs; the evaluator follows the same rules per row. */
// The no-type mark of static typing.
constexpr int32_t kNoType = 0x8000;

// The result type of `left op right` for op + - * / (token numbers), or
// kNoType for a combination the table marks invalid or another operator.
int32_t arithResultType(int32_t op, int32_t left, int32_t right);

// 1 when a column of type `column` accepts a value of type `value`, else 0.
int32_t assignmentAccepts(int32_t column, int32_t value);

/* --- Static types of SQL expressions from the catalog's column types: the
 * type of a select item, a comparison side or a SET value before anything
 * runs, or the no-type mark (kNoType) with the cause left as the pending
 * error code where one is known (-2002 unknown column, -2012 bad DATE
 * text). */
// `column` (may be null) receives the catalog column of a bare column reference.
int32_t exprType(const SqlExpr *expr, const TableRef *fromList, ColumnInfo *column);
int32_t primeExprType(const PrimeExpr *prime, const TableRef *fromList, ColumnInfo *column);
int32_t atomType(const Atom *atom, const TableRef *fromList, ColumnInfo *column);
int32_t funcRefType(const FuncRef *func, const TableRef *fromList); // always kNoType

// 1 when the text is a DATE form: a 4-character year other than 0, the
// blank date "  /  /  ", or dd?dd?dd.
int32_t isDateLiteralText(const char *text);

/* --- The size rules of column types in CREATE TABLE. */

/* --- Finding the catalog column that a column reference of a statement
 * names: in the table its qualifier names, or in the first table of the
 * FROM list that has it. */
// With a table name: that table's column by name (or, without a column
// name, by position). Without: each entry of the list in turn, with its
// qualifier as owner. 0 found, 0x8000 not.
int32_t findColumn(ColumnInfo *out, const TableRef *tables, const char *owner, const char *table,
                   const char *column, int32_t position);

// The entry of the list whose table name equals `table` (case ignored),
// or null.
const TableRef *findTableEntry(const TableRef *tables, const char *table);

} // namespace dbserver

#endif
