/* Catalog changes: the rows of a new table added to the catalog tables, and
 * a dropped table's rows removed. */
#ifndef DBSERVER_CATALOG_CATALOG_CHANGE_H
#define DBSERVER_CATALOG_CATALOG_CHANGE_H

#include <cstdint>

#include "catalog/catalog_records.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- Adding catalog rows: the sqltable row of a new table and its sqlcolmn
 * rows, from the columns of a CREATE TABLE or from the ColumnInfo of an
 * existing table (DS_CopyTable). */
// The sqltable row: FILENAME is the path with the full-paths flag, else the
// file name; CREATOR the qualifier or "PUBLIC". 0 or 0x8000.
int32_t insertTableRow(const char *qualifier, const char *name, const char *fileName, const char *path,
                       int32_t n);
// One sqlcolmn row per column of a new table, from its field list and the
// nullable flags of its column definitions. 0 or 0x8000.
int32_t insertColumnRows(const char *qualifier, const char *table, const XbaseFieldInfo *fields,
                         const ColumnSpec *definitions, int32_t n);
// The sqltable row with the given owner, then, when columns are given,
// their sqlcolmn rows. 0 or 0x8000.
int32_t registerTable(const char *name, const char *fileName, const char *path, const char *owner, int32_t n,
                      const ColumnInfo *columns);
int32_t insertColumnInfoRows(const char *table, const char *owner, const ColumnInfo *columns, int32_t n);

/* --- Removing catalog rows: the sqltable row of a table and its sqlcolmn
 * rows, found through a filtered scan that accepts the owner's live rows. */
// One field condition of a row match.
struct RowCondition {
    const char *field;
    const char *text;
    int caseSensitive; // 1: exact comparison, 0: case ignored
    int keepBlanks;    // 1: the field's trailing blanks take part
};

// The filtered-scan record of the two delete operations.
struct RowMatch {
    const RowCondition *conditions;
    int32_t count;
    XbaseTable *table;
};

// Filtered-scan callback: 40 for a deleted record or a condition that does
// not hold, 45 when every condition holds.
int matchRowFields(void *rowMatch);

// Marks the owner's sqltable row of the table deleted; 0, or 0x8000 when none.
int32_t deleteTableRow(const char *owner, const char *name);
// Marks every sqlcolmn row of the owner's table deleted; 0, or 0x8000 when none.
int32_t deleteColumnRows(const char *owner, const char *table);

} // namespace dbserver

#endif
