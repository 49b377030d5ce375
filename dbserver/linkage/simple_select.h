/* Reading the fixed simple form of SELECT that the linkage service answers
 * without the SQL engine: "select a, b from T where <condition>" or
 * "select * from T", in lower or upper case keywords. */
#ifndef DBSERVER_SIMPLE_SELECT_H
#define DBSERVER_SIMPLE_SELECT_H

#include <cstdint>

#include "linkage/linkage_records.h"

// Fills the QuerySpec from text: 0, or -2003 for a text of another form or over a
// limit (2047 characters, 32 names, 63 characters of table name, 1023 of
// condition). The column names are on the host heap even after a failure:
// release them with freeQueryColumns.
int32_t parseSimpleSelect(QuerySpec *spec, const char *text);
// Frees the column names and forgets them.
void freeQueryColumns(QuerySpec *spec);

#endif
