// Field lookup, reading and assigning field contents, memo texts.
#include <cstring>
#include <strings.h>

#include "api/api_support.h"
#include "table/field_codec.h"

using namespace xbase;

namespace {

// Finds a table's fields and reads or sets their contents in the table's one record buffer,
// without moving the table or writing the record. Assignments encode into that buffer and end
// here, except for memo fields, whose text goes through the table's assignMemo(). The changed
// buffer reaches the file later, when the handle flushes or writes the record. Returned fields and
// strings belong to the table, so callers must not free them.
int assignDone(XbaseField *field) {
    // Assigning a value to a nullable field clears its NULL bit.
    const FieldDef &def = fieldDefOf(field);
    setFieldNull(field->table->dbf(), def, field->table->record.data(), false);
    return 0;
}

} // namespace

extern "C" XbaseField *xbase_fieldByName(XbaseTable *table, const char *name) {
    if (!table || !name) return nullptr;
    // Looks at no more than 64 characters, so a longer name is cut before the lookup; a negative
    // index means no such field.
    int i = table->dbf().fieldIndex(std::string(name, strnlen(name, 64)));
    return i < 0 ? nullptr : table->fields[size_t(i)].get();
}

extern "C" XbaseField *xbase_fieldByNumber(XbaseTable *table, int number) {
    // Numbers start at 1: on a table of 3 fields, 1 gives fields[0] and 3 gives fields[2], while 0
    // and 4 give null.
    if (!table || number < 1 || size_t(number) > table->fields.size()) return nullptr;
    return table->fields[size_t(number - 1)].get();
}

extern "C" int xbase_fieldType(XbaseField *field) { return field ? fieldDefOf(field).type : 0; }
extern "C" int xbase_fieldLength(XbaseField *field) { return field ? int(fieldDefOf(field).length) : 0; }
extern "C" int xbase_fieldDecimals(XbaseField *field) { return field ? fieldDefOf(field).decimals : 0; }
extern "C" const char *xbase_fieldName(XbaseField *field) {
    return field ? fieldDefOf(field).name.c_str() : "";
}

extern "C" const char *xbase_fieldText(XbaseField *field) {
    if (!field) return "";
    XbaseTable *table = field->table;
    // textBuffer is shared by the table's fields, so the next call for another field of the same
    // table replaces the text returned here.
    fieldTextInto(fieldDefOf(field), table->record.data(), &table->textBuffer);
    return table->textBuffer.c_str();
}

// Points straight into the record buffer with no terminator after the field: the bytes that follow
// it come next, so read no more than xbase_fieldLength() bytes.
extern "C" const char *xbase_fieldBytes(XbaseField *field) {
    if (!field) return "";
    return reinterpret_cast<const char *>(field->table->record.data() + fieldDefOf(field).offset);
}

extern "C" long xbase_fieldLong(XbaseField *field) {
    return field ? fieldLong(fieldDefOf(field), field->table->record.data()) : 0;
}
extern "C" int xbase_fieldInt(XbaseField *field) { return int(xbase_fieldLong(field)); }
extern "C" double xbase_fieldDouble(XbaseField *field) {
    return field ? fieldDouble(fieldDefOf(field), field->table->record.data()) : 0;
}
extern "C" int xbase_fieldChar(XbaseField *field) {
    return field ? field->table->record[fieldDefOf(field).offset] : 0;
}
extern "C" int xbase_fieldLogical(XbaseField *field) {
    if (!field) return 0;
    char c = static_cast<char>(field->table->record[fieldDefOf(field).offset]);
    // Any other byte, a blank included, counts as false.
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 1 : 0;
}

extern "C" int xbase_assignText(XbaseField *field, const char *text) {
    if (!field) return XBASE_ERR_ARGUMENT;
    const FieldDef &def = fieldDefOf(field);
    // A memo field's place in the record holds only a block number, so its text must not be
    // encoded there.
    if (isMemoField(def, field->table->dbf().isVfp()))
        return field->table->assignMemo(def, text, text ? unsigned(strlen(text)) : 0);
    int status = assignFieldText(def, field->table->record.data(), text ? text : "");
    if (status != 0) return field->table->fail(status, def.name, "does not take this text");
    return assignDone(field);
}

extern "C" int xbase_assignDouble(XbaseField *field, double value) {
    if (!field) return XBASE_ERR_ARGUMENT;
    const FieldDef &def = fieldDefOf(field);
    int status = assignFieldDouble(def, field->table->record.data(), value);
    if (status != 0) return field->table->fail(status, def.name, "does not take this number");
    return assignDone(field);
}

extern "C" int xbase_assignLong(XbaseField *field, long value) {
    if (!field) return XBASE_ERR_ARGUMENT;
    const FieldDef &def = fieldDefOf(field);
    int status = assignFieldLong(def, field->table->record.data(), value);
    if (status != 0) return field->table->fail(status, def.name, "does not take this number");
    return assignDone(field);
}

extern "C" int xbase_assignInt(XbaseField *field, int value) { return xbase_assignLong(field, value); }

extern "C" int xbase_assignChar(XbaseField *field, int value) {
    if (!field) return XBASE_ERR_ARGUMENT;
    // A value of 0 makes an empty string, which assigns the same as empty text.
    char text[2] = {static_cast<char>(value), '\0'};
    return xbase_assignText(field, text);
}

extern "C" const char *xbase_memoText(XbaseField *field, unsigned *length) {
    // Set first, so the error returns below leave the caller a length of 0.
    if (length) *length = 0;
    if (!field) return "";
    XbaseTable *table = field->table;
    const FieldDef &def = fieldDefOf(field);
    if (!isMemoField(def, table->dbf().isVfp())) {
        table->fail(XBASE_ERR_FIELD, def.name, "is not a memo field");
        return "";
    }
    // A failed read has been reported already; clearing drops whatever part was read.
    if (table->memoText(def, &table->memoBuffer) != 0) table->memoBuffer.clear();
    if (length) *length = unsigned(table->memoBuffer.size());
    return table->memoBuffer.c_str();
}

// Takes the length from the caller, so the text may hold NUL bytes, where xbase_assignText() stops
// at the first one.
extern "C" int xbase_assignMemo(XbaseField *field, const char *text, unsigned length) {
    if (!field) return XBASE_ERR_ARGUMENT;
    const FieldDef &def = fieldDefOf(field);
    if (!isMemoField(def, field->table->dbf().isVfp()))
        return field->table->fail(XBASE_ERR_FIELD, def.name, "is not a memo field");
    return field->table->assignMemo(def, text, length);
}
