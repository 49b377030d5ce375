/* Field access: reading and assigning a record's fields by name or number,
 * and the map between field type letters and value types. The catalog and
 * every layer above read records through it. */
#ifndef DBSERVER_ACCESS_FIELDS_H
#define DBSERVER_ACCESS_FIELDS_H

#include <cstddef>
#include <cstdint>

#include "base/value.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- Reading and writing named fields of the current record, bounded into the
 * caller's buffers. The engine's own field texts last only until its next
 * read, so callers copy them out through these. */
// Copies the field's text into out (size bytes), cut to fit; with
// stripBlanks its trailing blanks are removed. False when the field is
// absent (out is then empty).
bool readFieldText(XbaseTable *table, const char *name, char *out, size_t size, bool stripBlanks);
// The field's integer value; false when the field is absent.
bool readFieldLong(XbaseTable *table, const char *name, long *value);
bool readFieldLogical(XbaseTable *table, const char *name, int *value);

// Stores a text (blank-padded or cut by the engine) or a number; 0, or
// 0x8000 when the field is absent or the engine refuses.
int32_t writeFieldText(XbaseTable *table, const char *name, const char *text);
int32_t writeFieldLong(XbaseTable *table, const char *name, long value);

// Removes trailing blanks in place.
void stripTrailingBlanks(char *text);

/* --- Storing a server value into a field of the current record, converted by
 * the field's type letter. */
// The field is found by name, or by number (from 1) when no name is given.
// C stores the text; D the date text; N and F an integer (negated with
// negate) or the formatted number text; L 'T', 'F' or a blank; M nothing.
// 0; 0x8000 without field or value, or for a value the field cannot take;
// -2006, also made pending, for a field type the server does not handle.
int32_t assignField(XbaseTable *table, const char *name, int32_t number, const SqlValue *value, int negate);

/* --- The map between xBase field type letters and the server's value types:
 * C text, D date, N or F decimal (with decimals) or integer (without),
 * L logical, M memo. */
// The value type of a field letter; 0 for a letter the server does not know.
int32_t columnTypeFromLetter(int letter, int32_t decimals);
// The field letter of a value type; 0x8000 for anything else.
int32_t letterFromColumnType(int32_t type);

} // namespace dbserver

#endif
