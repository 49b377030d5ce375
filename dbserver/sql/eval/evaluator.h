/* The row evaluator: SQL expressions and WHERE conditions computed against
 * the current rows of a statement's open tables, and the row filter that
 * every index walk and filtered scan applies. */
#ifndef DBSERVER_SQL_EVAL_EVALUATOR_H
#define DBSERVER_SQL_EVAL_EVALUATOR_H

#include <cstdint>

#include "base/value.h"
#include "sql/parse/tree.h"
#include "table/table_ref.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- The row evaluator: SQL expressions and WHERE conditions computed against
 * the current rows of the open tables of a statement. Column references
 * read the table they name (by qualifier, or the first table of the FROM
 * list that has the column) at that table's current row. Arithmetic over
 * integers, decimals and dates, the comparisons and the truth of AND, OR
 * and NOT. Statuses: 0 success, 0x8000 failure, -2002 unknown column;
 * comparisons and conditions answer 1 true, 0 false, 0x8000 failure. */
// A comparison of a column with a constant, prepared once per statement:
// the field's handle and the constant in the field's own form, so that
// each row is judged on the record's bytes (compiled_compare.h).
struct CompiledComparison {
    const Comparison *comparison; // the node it answers
    XbaseField *field;            // the column's field on its open table
    int32_t form;                 // COMPARE_INTEGER or COMPARE_TEXT
    int32_t op;                   // the comparison's operator
    int32_t fieldLength;          // bytes of the field in the record
    int32_t integer;              // COMPARE_INTEGER: the constant
    const char *text;             // COMPARE_TEXT: the constant (the statement's own text)
    int32_t textLength;
};

// The most comparisons of one condition that are prepared; others are
// evaluated as they stand.
constexpr int32_t kMaxCompiledComparisons = 8;

// Where column references are read. A single table converts implicitly.
struct RowSource {
    XbaseTable *table = nullptr;        // the walked table; also reads unqualified columns without a list
    const TableRef *fromList = nullptr; // the statement's FROM list with its open tables, or null
    const CompiledComparison *compiled = nullptr; // comparisons prepared for these tables
    int32_t compiledCount = 0;
    RowSource(XbaseTable *walked = nullptr, const TableRef *list = nullptr) : table(walked), fromList(list) {}
};

// *out := the literal: character and decimal with a host-heap copy of the
// text, integer and logical copied whole. 0, or 0x8000 for any other type
// or no memory (out is then type 0).
int32_t copyValue(SqlValue *out, const Literal *literal);

// The value of an expression on the current row. `expected` is the type
// the caller wants (0 none: the expression's own type is used).
int32_t evalExpr(SqlValue *out, const SqlExpr *expr, const RowSource &rows, int32_t expected);
int32_t evalCompoundExpr(SqlValue *out, const SqlExpr *left, const SqlExpr *right, int32_t op,
                         const RowSource &rows, int32_t expected);
int32_t evalPrimeExpr(SqlValue *out, const PrimeExpr *prime, const RowSource &rows, int32_t expected);
int32_t evalAtom(SqlValue *out, const Atom *atom, const RowSource &rows);
// 0, -2002 when no table of the source has the field, 0x8000 without a table.
int32_t getPathVarValue(SqlValue *out, const ColumnRef *column, const RowSource &rows);
// The field a column reference reads (resolved as getPathVarValue does),
// or null when it names none.
XbaseField *columnField(const ColumnRef *column, const RowSource &rows);
// The value of a field of the current record, by its type letter: C the
// text without its trailing blanks, D the CCYYMMDD text, N and F an integer
// (no decimals) or the number text without its blank fill, L 1 or 0, M an
// empty text. 0; 0x8000 for a malformed number or no memory; -2006 (made
// pending) for a field type the server does not read.
int32_t readFieldValue(SqlValue *out, XbaseField *field);
// The integer value of a numeric field without decimals: 0; 0x8000 for a
// malformed text; 0x8000 with -2015 pending beyond the 32-bit range.
int32_t fieldIntegerValue(XbaseField *field, int32_t *value);
// Aggregates are parsed, never computed: always 0x8000.
int32_t evalFuncRef(SqlValue *out, const FuncRef *func, const RowSource &rows);

// Date arithmetic: left + right or left - right, dates as day numbers.
int32_t evalDateArith(SqlValue *result, const SqlValue *left, const SqlValue *right, int32_t op,
                      int32_t expected);
// + - * / over integers and decimals.
int32_t evalNumericArith(SqlValue *result, const SqlValue *left, const SqlValue *right, int32_t op,
                         int32_t expected);

// Comparisons by operator token (= <> > < >= <=): 1, 0, or 0x8000.
// compareOrdered answers for an order already found (<0, 0, >0).
int32_t compareOrdered(int order, int32_t op);
int32_t compareStrings(const char *left, const char *right, int32_t op);
int32_t compareInts(int32_t left, int32_t right, int32_t op);
// Through the engine's expression evaluator on the table; both texts must
// be well-formed numbers (a blank text reads as 0), else 0x8000.
int32_t compareDecimals(const char *left, const char *right, int32_t op, XbaseTable *table);
int32_t compareDates(const SqlValue *left, const SqlValue *right, int32_t op);

int32_t evalComparison(const Comparison *comparison, const RowSource &rows);
int32_t evalPredicate(const Predicate *predicate, const RowSource &rows);
// The right side (written second) is evaluated first.
int32_t evalAndOr(const Condition *right, const Condition *left, int32_t op, const RowSource &rows);
int32_t evalCondition(const Condition *condition, const RowSource &rows);

/* --- The row filter that every index walk and every filtered scan applies:
 * the row must be live and satisfy the WHERE condition. Usable directly as
 * the engine's filtered-scan callback. */
struct RowFilter {
    Condition *where;          // null: every live row
    XbaseTable *table;         // the walked table
    const TableRef *fromList;  // the statement's tables (null: columns read `table`)
    int32_t status;            // 0, or the failure of the last evaluation (0x8000)
    int32_t compiledCount = 0; // comparisons of `where` prepared for these tables
    CompiledComparison compiled[kMaxCompiledComparisons] = {};
};

// 40 reject (before the first or past the last row, deleted, condition
// false), 45 accept; 0x8000 when the condition could not be evaluated: the
// row is not accepted, filter->status is set, and a filtered scan stops
// with that answer. `filter` is a RowFilter.
int rowPassesWhere(void *filter);

} // namespace dbserver

#endif
