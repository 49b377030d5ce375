/* The evaluator's value record: a value type and an 8-byte cell holding a
 * host-heap text (character, date CCYYMMDD, decimal), an int32 (integer,
 * logical) or a double while arithmetic is being formed. A literal of a
 * parsed statement has the same layout. Also the small operations on one
 * value: negation, numeric reading, and the value type
 * that an engine field reads as. */
#ifndef DBSERVER_BASE_VALUE_H
#define DBSERVER_BASE_VALUE_H

#include <cstddef>
#include <cstdint>

struct XbaseField;

namespace dbserver {

// Value types of the evaluator's values (and of literals).
enum SqlValueType : int16_t {
    VALUE_NONE = 0,
    VALUE_CHARACTER = 1,
    VALUE_DATE = 2,
    VALUE_DECIMAL = 3,
    VALUE_INTEGER = 4,
    VALUE_LOGICAL = 5,
    VALUE_MEMO = 6
};

struct SqlValue {
    int16_t type; // SqlValueType
    union {
        char *text;     // VALUE_CHARACTER, VALUE_DATE, VALUE_DECIMAL: owned by the value
        int32_t number; // VALUE_INTEGER, VALUE_LOGICAL (1 true, 0 false)
        double real;
    } cell;
};
static_assert(sizeof(SqlValue::cell) == 8);
static_assert(offsetof(SqlValue, type) == 0);

// True for the types whose cell holds a text.
inline bool valueHasText(const SqlValue *value) {
    return value &&
           (value->type == VALUE_CHARACTER || value->type == VALUE_DATE || value->type == VALUE_DECIMAL);
}

// Releases the text of a character, date or decimal value and clears the
// pointer; other types hold no text.
void freeValueText(SqlValue *value);

// Integer: negated (0x8000 when the result leaves the 32-bit range);
// decimal: a leading "-" removed, or one put in front; other types 0x8000.
int32_t negateValue(SqlValue *value);

// 1 for decimal and integer values, else 0.
int32_t isNumericValue(const SqlValue *value);

// Decimal text by atof, integer converted. 0, or 0x8000 for other types.
int32_t valueToDouble(double *out, const SqlValue *value);

// *type := the value type a field reads as without reading it: C 1, D 2,
// N/F 3 with decimals else 4, L 5, any other letter 0. 0, or 0x8000 for
// a null field.
int32_t fieldValueType(int32_t *type, XbaseField *field);

} // namespace dbserver

#endif
