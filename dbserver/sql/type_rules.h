/* The two constant type tables of SQL values: the result type of the four
 * arithmetic operators over a pair of value types, and which value types
 * a column of each type accepts in an assignment. Validation reads them
 * before anything runs; the evaluator follows the same rules per row. */
#ifndef DBSERVER_SQL_TYPE_RULES_H
#define DBSERVER_SQL_TYPE_RULES_H

#include <cstdint>

// The no-type mark of static typing.
constexpr int32_t kNoType = 0x8000;

// The result type of `left op right` for op + - * / (token numbers), or
// kNoType for a combination the table marks invalid or another operator.
int32_t arithResultType(int32_t op, int32_t left, int32_t right);

// 1 when a column of type `column` accepts a value of type `value`, else 0.
int32_t assignmentAccepts(int32_t column, int32_t value);

#endif
