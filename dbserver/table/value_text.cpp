/* Values and fields as texts. */
#include "table/value_text.h"

#include <cstdio>
#include <cstring>

#include "apxapi.h"
#include "sql/result_set.h"
#include "sql/sql_debug.h"
#include "table/date_values.h"

// Makes host-heap texts that the caller releases. valueToString picks or prints the text by value
// type and copies it last, because a printed number lives in a local buffer; fieldDisplayText
// reads an engine field and sends dates through dateToDisplayText first.
int32_t valueToString(char **out, const SqlValue *value) {
    if (!out || !value) return STATUS_FAILURE;
    char number[32];
    const char *text = nullptr;
    switch (value->type) {
    case VALUE_CHARACTER:
    case VALUE_DATE:
    case VALUE_DECIMAL:
        // A null text counts as empty, so the caller gets "" and not a failure.
        text = value->cell.text ? value->cell.text : "";
        break;
    case VALUE_INTEGER:
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(value->cell.number));
        text = number;
        break;
    case VALUE_LOGICAL:
        std::snprintf(number, sizeof number, "%d", static_cast<int>(value->cell.number));
        text = number;
        break;
    default:
        sqlDebugPrint("attempt to get string value for unsupported type\n");
        return STATUS_FAILURE;
    }
    *out = dupString(text);
    return *out ? STATUS_OK : STATUS_FAILURE;
}

char *fieldDisplayText(XbaseTable *table, const char *name) {
    XbaseField *field = table && name ? xbase_fieldByName(table, name) : nullptr;
    if (!field) return nullptr;
    const char *text = xbase_fieldText(field);
    if (!text) return nullptr;
    if (xbase_fieldType(field) == 'D') {
        char date[kDateTextSize];
        // The engine's text is bounded and ended here before conversion; a stored 19951231 then
        // shows as 12/31/95.
        size_t n = strnlen(text, kDateTextSize - 1);
        std::memcpy(date, text, n);
        date[n] = '\0';
        char display[64];
        if (dateToDisplayText(display, sizeof display, date) != STATUS_OK) return nullptr;
        return dupString(display);
    }
    return dupString(text);
}
