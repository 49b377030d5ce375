/* The evaluator's value record: a value type and an 8-byte cell holding a
 * host-heap text (character, date CCYYMMDD, decimal), an int32 (integer,
 * logical) or a double while arithmetic is being formed. A literal of a
 * parsed statement has the same layout. */
#ifndef DBSERVER_SQL_VALUE_H
#define DBSERVER_SQL_VALUE_H

#include <cstddef>
#include <cstdint>

#include "sql/tree_nodes.h"

struct SqlValue {
    int16_t type;  // SqlValueType
    union {
        char *text;      // VALUE_CHARACTER, VALUE_DATE, VALUE_DECIMAL: owned by the value
        int32_t number;  // VALUE_INTEGER, VALUE_LOGICAL (1 true, 0 false)
        double real;
    } cell;
};
static_assert(sizeof(SqlValue::cell) == 8);
static_assert(offsetof(SqlValue, type) == 0);
static_assert(offsetof(SqlValue, cell) == offsetof(Literal, value));
static_assert(sizeof(SqlValue) == sizeof(Literal));

// True for the types whose cell holds a text.
inline bool valueHasText(const SqlValue *value) {
    return value && (value->type == VALUE_CHARACTER || value->type == VALUE_DATE ||
                     value->type == VALUE_DECIMAL);
}

// Releases the text of a character, date or decimal value and clears the
// pointer; other types hold no text.
void freeValueText(SqlValue *value);

#endif
