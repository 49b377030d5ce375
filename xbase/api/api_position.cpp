// Moving through a table: top, bottom, skip, go, seek, and the position flags.
#include "api/api_support.h"

// Passes moves, seeks and delete marks to the table handle, which flushes a changed record before
// it moves. Calls that act return the handle's status, or XBASE_ERR_ARGUMENT for a null table; the
// three flag calls answer 1 or 0 and give 0 for null.
extern "C" int xbase_top(XbaseTable *table) { return table ? table->top() : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_bottom(XbaseTable *table) { return table ? table->bottom() : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_skip(XbaseTable *table, long count) {
  return table ? table->skip(count) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_go(XbaseTable *table, long record) { return table ? table->go(record) : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_bof(XbaseTable *table) { return table && table->bof ? 1 : 0; }
extern "C" int xbase_eof(XbaseTable *table) { return table && table->eof ? 1 : 0; }
// The first byte of the record buffer is the delete mark, so an unsaved mark counts too.
extern "C" int xbase_deleted(XbaseTable *table) {
  return table && !table->record.empty() && table->record[0] == '*' ? 1 : 0;
}
extern "C" int xbase_delete(XbaseTable *table) { return table ? table->markDeleted(true) : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_recall(XbaseTable *table) { return table ? table->markDeleted(false) : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_seek(XbaseTable *table, const char *key) {
  return table ? table->seekText(key) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_seekDouble(XbaseTable *table, double key) {
  return table ? table->seekNumber(key) : XBASE_ERR_ARGUMENT;
}
