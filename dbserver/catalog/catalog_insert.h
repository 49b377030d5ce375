/* Adding catalog rows: the sqltable row of a new table and its sqlcolmn
 * rows, from CREATE TABLE column definitions or from the ColumnInfo of an
 * existing table (DS_CopyTable). */
#ifndef DBSERVER_CATALOG_INSERT_H
#define DBSERVER_CATALOG_INSERT_H

#include <cstdint>

#include "catalog/catalog_records.h"
#include "sql/tree_nodes.h"
#include "xbase/xbase.h"

// The sqltable row: FILENAME is the path with the full-paths flag, else the
// file name; CREATOR the qualifier or "PUBLIC". 0 or 0x8000.
int32_t insertTableRow(const char *qualifier, const char *name, const char *fileName,
                       const char *path, int32_t n);
// One sqlcolmn row per column of a new table, from its field list and the
// nullable flags of its column definitions. 0 or 0x8000.
int32_t insertColumnRows(const char *qualifier, const char *table, const XbaseFieldInfo *fields,
                         TableElement *const *definitions, int32_t n);
// The sqltable row with the given owner, then, when columns are given,
// their sqlcolmn rows. 0 or 0x8000.
int32_t registerTable(const char *name, const char *fileName, const char *path, const char *owner,
                      int32_t n, const ColumnInfo *columns);
int32_t insertColumnInfoRows(const char *table, const char *owner, const ColumnInfo *columns, int32_t n);

#endif
