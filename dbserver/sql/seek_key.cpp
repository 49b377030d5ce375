/* Turning the constant of a comparison into the text a tag is sought by. */
#include "sql/seek_key.h"

#include <cctype>

#include "apxapi.h"
#include "sql/row_evaluator.h"
#include "sql/sql_value.h"
#include "table/value_text.h"

namespace {

// N keys: decimal when a field of the expression has decimals or a
// constant in it has a decimal point.
int32_t numericKeyType(XbaseTable *table, const char *expression) {
    const char *p = expression;
    while (*p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalpha(c) || c == '_') {
            const char *start = p;
            while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) ++p;
            std::string name(start, p);
            int32_t type = 0;
            XbaseField *field = xbase_fieldByName(table, name.c_str());
            if (field && fieldValueType(&type, field) == STATUS_OK && type == VALUE_DECIMAL) return VALUE_DECIMAL;
        } else if (std::isdigit(c)) {
            while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) {
                if (*p == '.') return VALUE_DECIMAL;
                ++p;
            }
        } else {
            ++p;
        }
    }
    return VALUE_INTEGER;
}

// Whether the row-by-row comparison of a key of type `keyType` with a value
// of the right side's type orders them as the tag does: texts with texts,
// dates with real dates (a blank date has no key form), numbers with
// numbers. Any other pair (a text against a logical, a date against a
// text) is compared differently, or fails, and is left to the scan.
bool comparesInKeyOrder(int32_t keyType, const SqlValue &value) {
    switch (keyType) {
    case VALUE_CHARACTER: return value.type == VALUE_CHARACTER;
    case VALUE_DATE: {
        if (value.type != VALUE_DATE || !value.cell.text) return false;
        for (const char *p = value.cell.text; *p; ++p)
            if (*p != ' ') return true;
        return false;
    }
    case VALUE_DECIMAL:
    case VALUE_INTEGER: return value.type == VALUE_DECIMAL || value.type == VALUE_INTEGER;
    default: return false;
    }
}

} // namespace

int32_t tagKeyValueType(XbaseTable *table, XbaseTag *tag) {
    if (!table || !tag) return VALUE_NONE;
    XbaseExpr *key = xbase_tagKeyExpr(tag);
    const char *expression = xbase_tagExpression(tag);
    if (!key || !expression) return VALUE_NONE;
    switch (xbase_exprType(key)) {
    case 'C': return VALUE_CHARACTER;
    case 'D': return VALUE_DATE;
    case 'L': return VALUE_LOGICAL;
    case 'N': return numericKeyType(table, expression);
    default: return VALUE_NONE;
    }
}

int32_t seekKeyText(std::string &out, XbaseTable *table, XbaseTag *tag, const SqlExpr *right) {
    out.clear();
    int32_t expected = tagKeyValueType(table, tag);
    if (expected == VALUE_NONE) return STATUS_FAILURE;
    SqlValue value{};
    int32_t status = evalExpr(&value, right, RowSource(table), expected);
    if (status != STATUS_OK || !comparesInKeyOrder(expected, value)) {
        freeValueText(&value);
        return STATUS_FAILURE;
    }
    char *text = nullptr;
    status = valueToString(&text, &value);
    freeValueText(&value);
    if (status != STATUS_OK || !text) return STATUS_FAILURE;
    out = text;
    dlmSystem_apxFree(text);
    return STATUS_OK;
}
