/* Opening and closing the tables the server works on. Every table goes
 * through openTable and is released through closeTable, which leaves the
 * tables held by DS_LockTable open until commit. The SQL layer and the
 * linkage service open every table here. */
#ifndef DBSERVER_TABLE_OPEN_TABLE_H
#define DBSERVER_TABLE_OPEN_TABLE_H

#include <cstdint>

#include "table/table_ref.h"
#include "xbase/xbase.h"

namespace dbserver {

// With resolve, `name` is a catalog name (owner "PUBLIC" when none);
// without, it is the path. With reuse, a locked table of the same alias is
// returned as it is. With catalogMode, the production index opens with the
// table; without, the index file its catalog row names. Null on failure.
XbaseTable *openTable(const char *owner, const char *name, int resolve, int catalogMode, int reuse);
// Closes the table unless it is locked (then 0); 0x8000 for null.
int32_t closeTable(XbaseTable *table);

// Opens every entry of the list (owner = its qualifier) and stores the
// table in it; at the first failure closes those opened and gives 0x8000.
int32_t openTableList(TableRef *list, int reuse);
// Closes every open table of the list and forgets it; 0x8000 for null.
int32_t closeTableList(TableRef *list);

// True when the table's header flags a production index that is not open
// with it (the catalog names another index, or none): a change would be
// missing from that index, so the table takes none. The SQL trace and the
// engine's read-only error, naming the index, say so.
bool changeWouldMissOwnIndex(XbaseTable *table);

// The table that the linkage service's simple query holds open between
// requests (null: none); DROP TABLE leaves it alone while it is held.
void setHeldQueryTable(XbaseTable *table);
XbaseTable *heldQueryTable();

} // namespace dbserver

#endif
