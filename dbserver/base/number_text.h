/* Values as texts: numbers formatted into a field's width and decimals, and
 * values and fields as the host-heap texts in which row values travel. */
#ifndef DBSERVER_BASE_NUMBER_TEXT_H
#define DBSERVER_BASE_NUMBER_TEXT_H

#include <cstdint>
#include <string>

#include "base/value.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- Writing a number text into a numeric field's fixed width: right-aligned,
 * exactly the field's decimals (cut, not rounded, or padded with zeros),
 * and asterisks across the width when the integer part does not fit. */
// The field text of `text` for a field of `width` and `decimals`; a leading
// '-' in the text, or negate, makes it negative.
std::string formatNumberText(int32_t width, int32_t decimals, const char *text, int negate);

// The same for an engine field, as a host-heap text; null on failure.
char *formatNumberField(XbaseField *field, const char *text, int negate);

/* --- Values and fields as host-heap texts, the form in which row values
 * travel to the host. */
// *out := a host-heap text: a copy of the text for character, date and
// decimal values, "%ld" of an integer, "%d" of a logical. 0, or 0x8000
// (with a trace line) for other types or no memory.
int32_t valueToString(char **out, const SqlValue *value);

// A host-heap copy of the field's text, dates in display form; null when
// the field is absent or memory runs out.
char *fieldDisplayText(XbaseTable *table, const char *name);
// The same for a field handle (null gives null).
char *fieldDisplayTextOf(XbaseField *field);

} // namespace dbserver

#endif
