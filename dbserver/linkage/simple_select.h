/* Simple SELECT texts of the linkage service: parsing the column list,
 * table and WHERE text, and turning the WHERE text into an engine filter. */
#ifndef DBSERVER_LINKAGE_SIMPLE_SELECT_H
#define DBSERVER_LINKAGE_SIMPLE_SELECT_H

#include <cstdint>

#include "linkage/linkage_records.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- Reading the fixed simple form of SELECT that the linkage service answers
 * without the SQL engine: "select a, b from T where <condition>" or
 * "select * from T", in lower or upper case keywords. */
// Fills the QuerySpec from text: 0, or -2003 for a text of another form or over a
// limit (2047 characters, 32 names, 63 characters of table name, 1023 of
// condition). The column names are on the host heap even after a failure:
// release them with freeQueryColumns.
int32_t parseSimpleSelect(QuerySpec *spec, const char *text);
// Frees the column names and forgets them.
void freeQueryColumns(QuerySpec *spec);

/* --- Turning the WHERE text of a simple query into a dBASE condition for the
 * engine's relation: qualifiers become "->", the words and/or become
 * .AND./.OR., text literals are padded to their field's width, DATE('...')
 * becomes CTOD("..."), and deleted rows are left out. Quoted literals are
 * copied as they are written. */
// Builds the engine condition of `condition` over `table` into the
// module's condition buffer (engineConditionText). 0, or -2003 for a
// condition of a form the service does not read; the buffer then holds
// an empty text.
int32_t whereToFilter(const char *condition, const char *tableName, XbaseTable *table);
// The last condition whereToFilter built (at most 8191 characters).
const char *engineConditionText();

// True when the character before `position` ends an identifier: after
// stepping back over digits (not before `start`) a letter or '_' is reached.
bool endsIdentifier(const char *start, const char *position);

} // namespace dbserver

#endif
