/* Lookups in the catalog: a table by owner and name (its data file, or its
 * TableInfo), and a column by owner, table and name or position. Owners
 * match without regard to case and trailing blanks; names match the index
 * keys exactly (callers pass upper-case names). */
#ifndef DBSERVER_CATALOG_LOOKUP_H
#define DBSERVER_CATALOG_LOOKUP_H

#include <cstddef>
#include <cstdint>

#include "catalog/catalog_records.h"

// The size of the path and alias buffers of resolveTable.
constexpr size_t kTablePathSize = 256;

// Data-file path and engine alias of a table; 0, or -2001 when the catalog
// does not know it. A null owner is "PUBLIC".
int32_t resolveTable(char *path, char *alias, const char *owner, const char *name);

// 0 or 0x8000.
int32_t findTable(TableInfo *out, const char *owner, const char *name);
int32_t findColumnByName(ColumnInfo *out, const char *owner, const char *table, const char *column);
int32_t findColumnByPosition(ColumnInfo *out, const char *owner, const char *table, int32_t position);

#endif
