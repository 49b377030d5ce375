/* Describing the result columns of a SELECT: one ResultSet entry per
 * select item (its rendered text as name, its static type, and for a bare
 * column the catalog's nullability and packed size), or every column of
 * every FROM table for SELECT *. */
#ifndef DBSERVER_SQL_RESULT_DESCRIBE_H
#define DBSERVER_SQL_RESULT_DESCRIBE_H

#include <cstdint>

#include "sql/result_set.h"
#include "sql/statement_records.h"

// A new set, or null (not a SELECT, a lookup failed, no memory).
ResultSet *describeSelect(const StmtObj *statement);
ResultSet *describeSelectList(const TableRef *fromList, int32_t count, SqlExpr *const *expressions);
ResultSet *describeAllColumns(const TableRef *fromList);

// The name of a result column from its rendered text: the text after its
// first ".", or the whole text.
const char *resultColumnName(const char *text);

#endif
