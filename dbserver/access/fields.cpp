/* Bounded reads and writes of named fields. */

#include "access/fields.h"

#include <cstring>

#include "apx_dbrequest.h"
#include "apxapi.h"
#include "base/dates.h"
#include "base/errors.h"
#include "base/number_text.h"

namespace dbserver {

// Moves values between a record's fields and the caller's buffers or SqlValue cells, looking the
// field up by name or number first. Reads are copied out within the caller's size, and the
// engine's answer to a write is reduced to STATUS_OK or STATUS_FAILURE. assignField picks the
// conversion from the field's type letter and hands numbers to assignNumber and logicals to
// logicalLetter. The last two functions map type letters to value types and back without touching
// a table.
void stripTrailingBlanks(char *text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

bool readFieldText(XbaseTable *table, const char *name, char *out, size_t size, bool stripBlanks) {
    // A zero size has no room even for the terminator, and size - 1 below would wrap to a huge
    // bound.
    if (size == 0) return false;
    out[0] = '\0';
    XbaseField *field = table ? xbase_fieldByName(table, name) : nullptr;
    if (!field) return false;
    const char *text = xbase_fieldText(field);
    if (!text) return false;
    size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    // Stripping follows the cut, so blanks that the cut leaves at the end go too: "AB  CD" with
    // size 5 is cut to "AB  " and ends as "AB".
    if (stripBlanks) stripTrailingBlanks(out);
    return true;
}

bool readFieldLong(XbaseTable *table, const char *name, long *value) {
    XbaseField *field = table ? xbase_fieldByName(table, name) : nullptr;
    // Without a table or field *value keeps what the caller put there, so it is meaningful only
    // after true.
    if (!field) return false;
    *value = xbase_fieldLong(field);
    return true;
}

bool readFieldLogical(XbaseTable *table, const char *name, int *value) {
    XbaseField *field = table ? xbase_fieldByName(table, name) : nullptr;
    if (!field) return false;
    *value = xbase_fieldLogical(field);
    return true;
}

int32_t writeFieldText(XbaseTable *table, const char *name, const char *text) {
    XbaseField *field = table ? xbase_fieldByName(table, name) : nullptr;
    if (!field || !text) return STATUS_FAILURE;
    return xbase_assignText(field, text) == 0 ? STATUS_OK : STATUS_FAILURE;
}

int32_t writeFieldLong(XbaseTable *table, const char *name, long value) {
    XbaseField *field = table ? xbase_fieldByName(table, name) : nullptr;
    if (!field) return STATUS_FAILURE;
    return xbase_assignLong(field, value) == 0 ? STATUS_OK : STATUS_FAILURE;
}

/* --- Storing values into fields. Only values that carry a text are read as
 * texts; an integer or logical never has its cell taken for a pointer. */
namespace {

int32_t engineAnswer(int answer) { return answer == 0 ? STATUS_OK : STATUS_FAILURE; }

// Integers go to the engine as a long, negated here; other values need a text, which
// formatNumberField shapes for this field and which receives negate instead.
int32_t assignNumber(XbaseField *field, const SqlValue *value, int negate) {
    if (value->type == VALUE_INTEGER) {
        long number = value->cell.number;
        return engineAnswer(xbase_assignLong(field, negate ? -number : number));
    }
    if (!valueHasText(value) || !value->cell.text) return STATUS_FAILURE;
    char *text = formatNumberField(field, value->cell.text, negate);
    if (!text) return STATUS_FAILURE;
    int answer = xbase_assignText(field, text);
    // The formatted text belongs to this function and is released whether or not the engine took
    // it.
    dlmSystem_apxFree(text);
    return engineAnswer(answer);
}

// Only the first character of a text counts: "yes" gives 'T', "no" and "1" give 'F', and " yes"
// gives a blank, as does a null text.
int logicalLetter(const SqlValue *value) {
    if (value->type == VALUE_LOGICAL) return value->cell.number ? 'T' : 'F';
    if (!valueHasText(value)) return 'F';
    const char *text = value->cell.text ? value->cell.text : "";
    switch (text[0]) {
    case 'Y':
    case 'y':
    case 'T':
    case 't':
        return 'T';
    case '\0':
    case ' ':
        return ' ';
    default:
        return 'F';
    }
}

} // namespace

int32_t assignField(XbaseTable *table, const char *name, int32_t number, const SqlValue *value, int negate) {
    if (!table) return STATUS_FAILURE;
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
    // A memo answers success with the field untouched, so storing several fields in a row does not
    // stop at it.
    case 'M':
        return STATUS_OK;
    default:
        // I, Y, T and the other binary fields: the statement's reply says why.
        extmain_setPendingError(ERR_UNHANDLED_FIELD_TYPE);
        // The separate code lets a caller tell an unhandled field type from a refused value.
        return ERR_UNHANDLED_FIELD_TYPE;
    }
}

/* --- Field type letters and value types. */
int32_t columnTypeFromLetter(int letter, int32_t decimals) {
    switch (letter) {
    case 'C':
        return VALUE_CHARACTER;
    case 'D':
        return VALUE_DATE;
    case 'N':
    case 'F':
        return decimals != 0 ? VALUE_DECIMAL : VALUE_INTEGER;
    case 'L':
        return VALUE_LOGICAL;
    case 'M':
        return VALUE_MEMO;
    default:
        return VALUE_NONE;
    }
}

// Not an exact inverse of columnTypeFromLetter: 'F' without decimals becomes VALUE_INTEGER and
// comes back as 'N'.
int32_t letterFromColumnType(int32_t type) {
    switch (type) {
    case VALUE_CHARACTER:
        return 'C';
    case VALUE_DATE:
        return 'D';
    case VALUE_DECIMAL:
    case VALUE_INTEGER:
        return 'N';
    case VALUE_LOGICAL:
        return 'L';
    case VALUE_MEMO:
        return 'M';
    default:
        // 0x8000 lies above any single-byte character code, so it cannot be mistaken for a letter.
        return STATUS_FAILURE;
    }
}

} // namespace dbserver
