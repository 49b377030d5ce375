// Record buffer, appending, writing and removing records.
#include "api/api_support.h"

// Works on the table's record buffer: clears it, starts an append, adds it as a new record or
// writes it over an existing one; removal takes a first and a last record number instead.
extern "C" int xbase_blankRecord(XbaseTable *table) {
  if (!table) return XBASE_ERR_ARGUMENT;
  table->blank();
  return 0;
}
extern "C" int xbase_appendStart(XbaseTable *table, int useMemoEntries) {
  return table ? table->appendStart(useMemoEntries != 0) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_append(XbaseTable *table) { return table ? table->append() : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_writeRecord(XbaseTable *table, long record) {
  return table ? table->writeAt(record) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_removeRecords(XbaseTable *table, long first, long last) {
  return table ? table->remove(first, last) : XBASE_ERR_ARGUMENT;
}
