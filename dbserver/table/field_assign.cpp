/* Storing values into fields. Only values that carry a text are read as
 * texts; an integer or logical never has its cell taken for a pointer. */
#include "table/field_assign.h"

#include "apxapi.h"
#include "front/error_reply.h"
#include "table/date_values.h"
#include "table/number_format.h"

namespace {

// Converts a server value into the form a field's type letter asks for and hands it to the engine.
// assignField finds the field and picks the conversion; numbers and logicals have their own
// helpers, and a nonzero engine answer becomes STATUS_FAILURE. A conversion that fails returns
// before the engine is called, so the field keeps its value.
int32_t engineAnswer(int answer) { return answer == 0 ? STATUS_OK : STATUS_FAILURE; }

int32_t assignNumber(XbaseField *field, const SqlValue *value, int negate) {
    if (value->type == VALUE_INTEGER) {
        // An integer goes to the engine as a number, without the text formatting used below.
        long number = value->cell.number;
        return engineAnswer(xbase_assignLong(field, negate ? -number : number));
    }
    if (!valueHasText(value) || !value->cell.text) return STATUS_FAILURE;
    char *text = formatNumberField(field, value->cell.text, negate);
    if (!text) return STATUS_FAILURE;
    int answer = xbase_assignText(field, text);
    // The formatted text is a heap copy owned here; it is freed whether or not the engine took it.
    dlmSystem_apxFree(text);
    return engineAnswer(answer);
}

int logicalLetter(const SqlValue *value) {
    if (value->type == VALUE_LOGICAL) return value->cell.number ? 'T' : 'F';
    if (!valueHasText(value)) return 'F';
    const char *text = value->cell.text ? value->cell.text : "";
    // Only the first character decides: "yes" gives 'T', an empty or null text gives a blank, and
    // "1" gives 'F'.
    switch (text[0]) {
    case 'Y': case 'y': case 'T': case 't': return 'T';
    case '\0': case ' ': return ' ';
    default: return 'F';
    }
}

} // namespace

int32_t assignField(XbaseTable *table, const char *name, int32_t number, const SqlValue *value,
                    int negate) {
    if (!table) return STATUS_FAILURE;
    // The number counts only when name is null; an empty name is still looked up as a name.
    XbaseField *field = name ? xbase_fieldByName(table, name) : xbase_fieldByNumber(table, number);
    if (!field || !value) return STATUS_FAILURE;
    switch (xbase_fieldType(field)) {
    case 'C':
        if (!valueHasText(value) || !value->cell.text) return STATUS_FAILURE;
        return engineAnswer(xbase_assignText(field, value->cell.text));
    case 'D': {
        char date[kDateTextSize];
        if (valueToDateText(date, value) != STATUS_OK) return STATUS_FAILURE;
        return engineAnswer(xbase_assignText(field, date));
    }
    case 'N':
    case 'F':
        return assignNumber(field, value, negate);
    case 'L':
        return engineAnswer(xbase_assignChar(field, logicalLetter(value)));
    case 'M':
        return STATUS_OK;
    default:
        return ERR_UNHANDLED_FIELD_TYPE;
    }
}
