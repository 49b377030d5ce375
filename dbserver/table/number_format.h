/* Writing a number text into a numeric field's fixed width: right-aligned,
 * exactly the field's decimals (cut, not rounded, or padded with zeros),
 * and asterisks across the width when the integer part does not fit. */
#ifndef DBSERVER_NUMBER_FORMAT_H
#define DBSERVER_NUMBER_FORMAT_H

#include <cstdint>
#include <string>

#include "xbase/xbase.h"

// The field text of `text` for a field of `width` and `decimals`; a leading
// '-' in the text, or negate, makes it negative.
std::string formatNumberText(int32_t width, int32_t decimals, const char *text, int negate);

// The same for an engine field, as a host-heap text; null on failure.
char *formatNumberField(XbaseField *field, const char *text, int negate);

#endif
