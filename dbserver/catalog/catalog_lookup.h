/* Catalog lookups: a table's row and columns, its index file, and the list
 * of tables, as the layers above read them. */
#ifndef DBSERVER_CATALOG_CATALOG_LOOKUP_H
#define DBSERVER_CATALOG_CATALOG_LOOKUP_H

#include <cstddef>
#include <cstdint>

#include "catalog/catalog_records.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- Lookups in the catalog: a table by owner and name (its data file, or its
 * TableInfo), and a column by owner, table and name or position. Owners
 * match without regard to case and trailing blanks; names match the index
 * keys exactly (callers pass upper-case names). */
// The size of the path and alias buffers of resolveTable.
constexpr size_t kTablePathSize = 256;

// Data-file path and engine alias of a table; 0, or -2001 when the catalog
// does not know it. A null owner is "PUBLIC".
int32_t resolveTable(char *path, char *alias, const char *owner, const char *name);

// 0 or 0x8000.
int32_t findTable(TableInfo *out, const char *owner, const char *name);
int32_t findColumnByName(ColumnInfo *out, const char *owner, const char *table, const char *column);
int32_t findColumnByPosition(ColumnInfo *out, const char *owner, const char *table, int32_t position);

/* --- Opening the index file that a table's catalog row names in MDXFILE. */
// Finds the sqltable row of owner and name (tag CRTB) and opens the index
// file its MDXFILE names on the table: 0 when opened or when MDXFILE is
// blank (nothing opened), the seek's answer when there is no row, 0x8000
// when the file does not open; 0 when the tag or field is missing.
int32_t openTableIndex(XbaseTable *table, const char *owner, const char *name);
int32_t openTableIndexFor(XbaseTable *table, const char *owner, const char *name);

/* --- The names of the live tables of the catalog, as DS_DescribeDatabase
 * hands them to the host. */
// A host-heap buffer with the TABLE of every live sqltable row in record
// order, each followed by a NUL, and one NUL after the last; byteCount
// counts that final NUL too. 0, or 0x8000 (no catalog, a read failure or
// no memory; nothing is handed out).
int32_t listTables(char **buffer, int32_t *byteCount, int32_t *rowCount);

} // namespace dbserver

#endif
