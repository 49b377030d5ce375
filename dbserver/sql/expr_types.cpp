/* Static expression types (being written). */
#include "sql/expr_types.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t exprType(const SqlExpr *expr, const TableRef *fromList, ColumnInfo *column) { return 0x8000; }
int32_t primeExprType(const PrimeExpr *prime, const TableRef *fromList, ColumnInfo *column) { return 0x8000; }
int32_t atomType(const Atom *atom, const TableRef *fromList, ColumnInfo *column) { return 0x8000; }
int32_t funcRefType(const FuncRef *func, const TableRef *fromList) { return 0x8000; }
int32_t isDateLiteralText(const char *text) { return 0x8000; }
