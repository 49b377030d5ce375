// Values of the expression language and their text forms.
//
// Every expression has a static type and width, fixed when it is parsed:
// the text form of a result is always that wide (character results blank
// padded or cut, numbers right-aligned with their decimals, dates CCYYMMDD,
// logicals T or F), which is what index keys and key texts rely on.
#ifndef XBASE_EXPR_VALUE_H
#define XBASE_EXPR_VALUE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "table/dbf_file.h"

namespace xbase::expr {

enum class ValueType : char { character = 'C', numeric = 'N', date = 'D', logical = 'L' };

struct Value {
    ValueType type = ValueType::logical;
    std::string text;     // character
    double number = 0;    // numeric
    int32_t julian = 0;   // date: Julian day, 0 blank
    bool logical = false; // logical
};

// The static shape of an expression's result.
struct Shape {
    ValueType type = ValueType::logical;
    int width = 1;
    int decimals = 0;
};

// Longest text form a string expression may have.
constexpr int kMaxWidth = 65535;

// A number written right-aligned in `width` with `decimals` decimals,
// rounded half away from zero; too wide gives asterisks.
std::string formatNumber(double value, int width, int decimals);
// Reads a number from text: blanks around it ignored, blank gives 0; sets
// *ok to false when the text is not a number (the value is then 0).
double parseNumber(std::string_view text, bool *ok = nullptr);
// The result as text of exactly the shape's width.
std::string textForm(const Value &value, const Shape &shape);

// Field contents as a value, and the shape a field reference has.
bool fieldShape(const FieldDef &field, Shape *shape);
void fieldValue(const FieldDef &field, const uint8_t *record, Value *value);

} // namespace xbase::expr

#endif
