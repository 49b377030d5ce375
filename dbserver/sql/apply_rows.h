/* UPDATE and DELETE over the rows their WHERE condition accepts. The rows
 * are found first (by an index tag on one comparison, or by the filtered
 * scan) and changed afterwards, one by one in the order found: a change of
 * an indexed column can then neither move a row ahead of the walk (and be
 * changed twice) nor behind it. */
#ifndef DBSERVER_SQL_APPLY_ROWS_H
#define DBSERVER_SQL_APPLY_ROWS_H

#include <cstdint>

#include "sql/table_ref.h"
#include "sql/tree_nodes.h"
#include "xbase/xbase.h"

enum ApplyMode : int32_t { APPLY_UPDATE = 2, APPLY_DELETE = 3 };

// Rows-touched count := 0, then the mode applied to every live row that
// `where` accepts (every live row without one), adding 1 per row. A
// read-only table: -2013 pending, 0x8000. The first row that fails stops
// the statement with its status; rows changed before it stay changed.
// `tables` is the statement's table list (where column references read).
int32_t applyToRows(int32_t mode, XbaseTable *table, SetItem *const *items, int32_t count, Condition *where,
                    const TableRef *tables);

// The SET items on the current row: every value evaluated (with the
// field's type as expected type) and checked before any is stored.
int32_t assignSetList(XbaseTable *table, SetItem *const *items, int32_t count, const TableRef *tables);

#endif
