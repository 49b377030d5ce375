/* Row evaluator (being written). */
#include "sql/row_evaluator.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Each evaluator and comparison here answers 0x8000 at once, reading no argument and writing no
// output. For a select item, fetchSelectListValues takes that as a failed status and returns it
// before storing a text. For a WHERE condition, rowPassesWhere records the failure in its filter.
int32_t evalExpr(SqlValue *out, const SqlExpr *expr, const RowSource &rows, int32_t expected) { return 0x8000; }
int32_t evalCompoundExpr(SqlValue *out, const SqlExpr *left, const SqlExpr *right, int32_t op, const RowSource &rows, int32_t expected) { return 0x8000; }
int32_t evalPrimeExpr(SqlValue *out, const PrimeExpr *prime, const RowSource &rows, int32_t expected) { return 0x8000; }
int32_t evalAtom(SqlValue *out, const Atom *atom, const RowSource &rows) { return 0x8000; }
int32_t getPathVarValue(SqlValue *out, const ColumnRef *column, const RowSource &rows) { return 0x8000; }
int32_t evalFuncRef(SqlValue *out, const FuncRef *func, const RowSource &rows) { return 0x8000; }
int32_t evalDateArith(SqlValue *result, const SqlValue *left, const SqlValue *right, int32_t op, int32_t expected) { return 0x8000; }
int32_t evalNumericArith(SqlValue *result, const SqlValue *left, const SqlValue *right, int32_t op, int32_t expected) { return 0x8000; }
// As an int32_t, 0x8000 is the positive number 32768, so a test for a negative status would miss
// it.
int32_t compareStrings(const char *left, const char *right, int32_t op) { return 0x8000; }
int32_t compareInts(int32_t left, int32_t right, int32_t op) { return 0x8000; }
int32_t compareDecimals(const char *left, const char *right, int32_t op, XbaseTable *table) { return 0x8000; }
int32_t compareDates(const SqlValue *left, const SqlValue *right, int32_t op) { return 0x8000; }
int32_t evalComparison(const Comparison *comparison, const RowSource &rows) { return 0x8000; }
int32_t evalPredicate(const Predicate *predicate, const RowSource &rows) { return 0x8000; }
int32_t evalAndOr(const Condition *right, const Condition *left, int32_t op, const RowSource &rows) { return 0x8000; }
// The answer shares one number with truth values, and 0x8000 is not zero. A caller must therefore
// test for failure before truth, as rowPassesWhere does.
int32_t evalCondition(const Condition *condition, const RowSource &rows) { return 0x8000; }
