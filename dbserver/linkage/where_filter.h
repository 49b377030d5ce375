/* Turning the WHERE text of a simple query into a dBASE condition for the
 * engine's relation: qualifiers become "->", the words and/or become
 * .AND./.OR., text literals are padded to their field's width, DATE('...')
 * becomes CTOD("..."), and deleted rows are left out. Quoted literals are
 * copied as they are written. */
#ifndef DBSERVER_WHERE_FILTER_H
#define DBSERVER_WHERE_FILTER_H

#include <cstdint>

#include "xbase/xbase.h"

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

#endif
