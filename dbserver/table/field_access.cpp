/* Bounded reads and writes of named fields. */
#include "table/field_access.h"

#include <cstring>

#include "apx_dbrequest.h"

// Finds a field of the table by name, then copies its value out or assigns a new one. A null table
// and an unknown name end the same way, in a failure answer before any field is touched. Texts are
// cut to the caller's buffer first and stripped of blanks afterwards.
void stripTrailingBlanks(char *text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

bool readFieldText(XbaseTable *table, const char *name, char *out, size_t size, bool stripBlanks) {
    if (size == 0) return false;
    // Emptied before the lookup, so a failed read still leaves a terminated text.
    out[0] = '\0';
    XbaseField *field = table ? xbase_fieldByName(table, name) : nullptr;
    if (!field) return false;
    const char *text = xbase_fieldText(field);
    if (!text) return false;
    // One byte is kept for the terminator: with size 5, "ABCDEFG" gives n = 4 and "ABCD".
    size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    if (stripBlanks) stripTrailingBlanks(out);
    return true;
}

bool readFieldLong(XbaseTable *table, const char *name, long *value) {
    XbaseField *field = table ? xbase_fieldByName(table, name) : nullptr;
    // *value keeps its old content when the field is absent.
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
