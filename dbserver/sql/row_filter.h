/* The row filter that every index walk and every filtered scan applies:
 * the row must be live and satisfy the WHERE condition. Usable directly as
 * the engine's filtered-scan callback. */
#ifndef DBSERVER_SQL_ROW_FILTER_H
#define DBSERVER_SQL_ROW_FILTER_H

#include <cstdint>

#include "sql/table_ref.h"
#include "sql/tree_nodes.h"
#include "xbase/xbase.h"

struct RowFilter {
    Condition *where;          // null: every live row
    XbaseTable *table;         // the walked table
    const TableRef *fromList;  // the statement's tables (null: columns read `table`)
    int32_t status;            // 0, or the failure of the last evaluation (0x8000)
};

// 40 reject (before the first or past the last row, deleted, condition
// false), 45 accept; 0x8000 when the condition could not be evaluated: the
// row is not accepted, filter->status is set, and a filtered scan stops
// with that answer. `filter` is a RowFilter.
int rowPassesWhere(void *filter);

#endif
