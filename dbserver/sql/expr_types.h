/* Static types of SQL expressions from the catalog's column types: the
 * type of a select item, a comparison side or a SET value before anything
 * runs, or the no-type mark (kNoType) with the cause left as the pending
 * error code where one is known (-2002 unknown column, -2012 bad DATE
 * text). */
#ifndef DBSERVER_SQL_EXPR_TYPES_H
#define DBSERVER_SQL_EXPR_TYPES_H

#include <cstdint>

#include "catalog/catalog_records.h"
#include "sql/table_ref.h"
#include "sql/tree_nodes.h"
#include "sql/type_rules.h"

// `column` (may be null) receives the catalog column of a bare column reference.
int32_t exprType(const SqlExpr *expr, const TableRef *fromList, ColumnInfo *column);
int32_t primeExprType(const PrimeExpr *prime, const TableRef *fromList, ColumnInfo *column);
int32_t atomType(const Atom *atom, const TableRef *fromList, ColumnInfo *column);
int32_t funcRefType(const FuncRef *func, const TableRef *fromList);  // always kNoType

// 1 when the text is a DATE form: a 4-character year other than 0, the
// blank date "  /  /  ", or dd?dd?dd.
int32_t isDateLiteralText(const char *text);

#endif
