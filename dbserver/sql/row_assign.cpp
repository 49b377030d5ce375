/* Checking and assigning the values of one row. */
#include "sql/row_assign.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apxapi.h"
#include "front/error_reply.h"
#include "table/date_values.h"
#include "table/field_assign.h"
#include "table/number_format.h"

namespace {

// Stores a row in two passes over the same values: the first finds each field and checks its
// value, the second assigns. Nothing in the record changes until the first pass has accepted the
// whole row. Before the second pass the record buffer is copied, and a failing assignment copies
// it back. A field is found by name when one is given, otherwise by number.
XbaseField *fieldOf(XbaseTable *table, const RowValue &value) {
    return value.name ? xbase_fieldByName(table, value.name) : xbase_fieldByNumber(table, value.number);
}

// The number text a numeric field would be given, or empty when the value
// carries none (the assignment itself then decides).
std::string numberTextOf(const SqlValue *value, int negate) {
    if (value->type == VALUE_INTEGER) {
        long number = value->cell.number;
        if (negate) number = -number;
        // A 64-bit long needs at most 20 characters with its sign, plus the terminator.
        char text[24];
        std::snprintf(text, sizeof text, "%ld", number);
        return text;
    }
    if (valueHasText(value) && value->cell.text) return value->cell.text;
    return {};
}

} // namespace

int32_t checkValueFits(XbaseField *field, const SqlValue *value, int negate) {
    if (!field || !value) return STATUS_OK;
    switch (xbase_fieldType(field)) {
    case 'M':
        return ERR_VALUE_TYPE_MISMATCH;
    case 'D': {
        char date[kDateTextSize];
        return valueToDateText(date, value) == STATUS_OK ? int32_t{STATUS_OK} : int32_t{ERR_BAD_DATE};
    }
    case 'N':
    case 'F': {
        // The sign is applied exactly once. An integer gets it here, so 5 with negate becomes "-5"
        // and the formatter is told 0; a text value arrives unsigned and the formatter receives
        // the flag.
        std::string text = numberTextOf(value, value->type == VALUE_INTEGER ? negate : 0);
        if (text.empty()) return STATUS_OK;
        std::string stored = formatNumberText(xbase_fieldLength(field), xbase_fieldDecimals(field), text.c_str(),
                                              value->type == VALUE_INTEGER ? 0 : negate);
        if (stored.find('*') != std::string::npos) return ERR_VALUE_TYPE_MISMATCH;
        return STATUS_OK;
    }
    default:
        return STATUS_OK;
    }
}

int32_t assignRowValues(XbaseTable *table, const RowValue *values, int32_t n) {
    if (!table || (n > 0 && !values)) return STATUS_FAILURE;
    for (int32_t i = 0; i < n; ++i) {
        if (!values[i].value) continue;
        XbaseField *field = fieldOf(table, values[i]);
        if (!field) return STATUS_FAILURE;
        int32_t check = checkValueFits(field, values[i].value, values[i].negate);
        if (check != STATUS_OK) {
            // Only a refused value leaves a pending error code; a field that is not found returns
            // the failure without one.
            extmain_setPendingError(check);
            return STATUS_FAILURE;
        }
    }
    char *record = xbase_recordBuffer(table);
    unsigned width = xbase_recordWidth(table);
    if (!record || width == 0) return STATUS_FAILURE;
    // The copy spans the full record width, so restoring it undoes every assignment of this call,
    // not just the last.
    std::vector<char> before(record, record + width);
    for (int32_t i = 0; i < n; ++i) {
        if (!values[i].value) continue;
        int32_t status = assignField(table, values[i].name, values[i].number, values[i].value, values[i].negate);
        if (status != STATUS_OK) {
            // If the third of three values fails, the first two are taken back as well, and the
            // caller gets the status of the failed assignment.
            std::memcpy(record, before.data(), width);
            return status;
        }
    }
    return STATUS_OK;
}
