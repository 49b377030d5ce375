/* Values and fields as host-heap texts, the form in which row values
 * travel to the host. */
#ifndef DBSERVER_VALUE_TEXT_H
#define DBSERVER_VALUE_TEXT_H

#include <cstdint>

#include "sql/sql_value.h"
#include "xbase/xbase.h"

// *out := a host-heap text: a copy of the text for character, date and
// decimal values, "%ld" of an integer, "%d" of a logical. 0, or 0x8000
// (with a trace line) for other types or no memory.
int32_t valueToString(char **out, const SqlValue *value);

// A host-heap copy of the field's text, dates in display form; null when
// the field is absent or memory runs out.
char *fieldDisplayText(XbaseTable *table, const char *name);

#endif
