/* Storing a server value into a field of the current record, converted by
 * the field's type letter. */
#ifndef DBSERVER_FIELD_ASSIGN_H
#define DBSERVER_FIELD_ASSIGN_H

#include <cstdint>

#include "sql/sql_value.h"
#include "xbase/xbase.h"

// The field is found by name, or by number (from 1) when no name is given.
// C stores the text; D the date text; N and F an integer (negated with
// negate) or the formatted number text; L 'T', 'F' or a blank; M nothing.
// 0; 0x8000 without field or value, or for a value the field cannot take;
// -2006 for a field type the server does not handle.
int32_t assignField(XbaseTable *table, const char *name, int32_t number, const SqlValue *value,
                    int negate);

#endif
