/* Reading and writing named fields of the current record, bounded into the
 * caller's buffers. The engine's own field texts last only until its next
 * read, so callers copy them out through these. */
#ifndef DBSERVER_FIELD_ACCESS_H
#define DBSERVER_FIELD_ACCESS_H

#include <cstddef>
#include <cstdint>

#include "xbase/xbase.h"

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

#endif
