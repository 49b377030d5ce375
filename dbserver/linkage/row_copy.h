/* Copying the current record of one table into the record buffer of
 * another: byte for byte when both have the same field layout, otherwise
 * field by field by name; memo texts always go into the destination's own
 * memo file. */
#ifndef DBSERVER_LINKAGE_ROW_COPY_H
#define DBSERVER_LINKAGE_ROW_COPY_H

#include "xbase/xbase.h"
#include <cstdint>

namespace dbserver {

// True when both tables have the same fields (names, types, widths and
// decimals) in the same order.
bool sameFieldLayout(XbaseTable *a, XbaseTable *b);

// Fills the destination's record buffer from the source's current record.
// Fields of the destination that the source lacks stay blank. 0, or
// 0x8000 when a value cannot be stored.
int32_t copyRecordContents(XbaseTable *destination, XbaseTable *source);

} // namespace dbserver

#endif
