/* Finding the catalog column that a column reference of a statement
 * names: in the table its qualifier names, or in the first table of the
 * FROM list that has it. */
#ifndef DBSERVER_SQL_COLUMN_LOOKUP_H
#define DBSERVER_SQL_COLUMN_LOOKUP_H

#include <cstdint>

#include "catalog/catalog_records.h"
#include "sql/table_ref.h"

// With a table name: that table's column by name (or, without a column
// name, by position). Without: each entry of the list in turn, with its
// qualifier as owner. 0 found, 0x8000 not.
int32_t findColumn(ColumnInfo *out, const TableRef *tables, const char *owner, const char *table,
                   const char *column, int32_t position);

// The entry of the list whose table name equals `table` (case ignored),
// or null.
const TableRef *findTableEntry(const TableRef *tables, const char *table);

#endif
