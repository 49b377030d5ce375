// Field contents of a record as text and numbers, and assignments into a
// record, for every field type the engine reads (C N F D L M and the Visual
// FoxPro I Y B T G V Q 0 fields).
#ifndef XBASE_TABLE_FIELD_CODEC_H
#define XBASE_TABLE_FIELD_CODEC_H

#include <cstdint>
#include <string>
#include <string_view>

#include "table/dbf_file.h"

namespace xbase {

// The field as text: C N F D L as stored; I, Y, B and T written out
// ("-12", "12.3400", "1.5", "CCYYMMDD hh:mm:ss"); 4-byte memo pointers as
// their block number; other binary fields as hexadecimal digits.
std::string fieldText(const FieldDef &field, const uint8_t *record);
void fieldTextInto(const FieldDef &field, const uint8_t *record, std::string *out);
double fieldDouble(const FieldDef &field, const uint8_t *record);
long fieldLong(const FieldDef &field, const uint8_t *record);

// Stores text in the field: C blank-padded or cut; N F right-aligned (too
// long: asterisks); D the first 8 characters; L the first character; I Y B
// T parsed. Returns 0 or XBASE_ERR_FIELD for a field that takes no text.
int assignFieldText(const FieldDef &field, uint8_t *record, std::string_view text);
int assignFieldDouble(const FieldDef &field, uint8_t *record, double value);
int assignFieldLong(const FieldDef &field, uint8_t *record, long value);

// Blank contents: blanks for text fields, zero bytes for binary fields.
void blankField(const FieldDef &field, uint8_t *record);

bool isMemoField(const FieldDef &field, bool vfp);
// The memo block a memo field points at (0 none), and setting it.
uint32_t memoBlock(const FieldDef &field, const uint8_t *record);
void setMemoBlock(const FieldDef &field, uint8_t *record, uint32_t block);

// VFP: the field's NULL bit, when it has one.
bool fieldIsNull(const DbfFile &table, const FieldDef &field, const uint8_t *record);
void setFieldNull(const DbfFile &table, const FieldDef &field, uint8_t *record, bool isNull);

} // namespace xbase

#endif
