// Explicit locks and unlocking.
#include "api/api_support.h"

// Takes and drops locks by handing each call to the table handle; a null table gives
// XBASE_ERR_ARGUMENT.
extern "C" int xbase_lockFile(XbaseTable *table) { return table ? table->lockFile() : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_lockRecord(XbaseTable *table, long record) {
  if (!table) return XBASE_ERR_ARGUMENT;
  // Checked before the cast, which would turn -1 into 4294967295.
  if (record < 1) return table->fail(XBASE_ERR_RECORD);
  return table->lockRecord(uint32_t(record));
}
extern "C" int xbase_lockIndexes(XbaseTable *table) { return table ? table->lockIndexes() : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_unlock(XbaseTable *table) { return table ? table->unlock() : XBASE_ERR_ARGUMENT; }
