/* Removing catalog rows: the sqltable row of a table and its sqlcolmn
 * rows, found through a filtered scan that accepts the owner's live rows. */
#ifndef DBSERVER_CATALOG_DELETE_H
#define DBSERVER_CATALOG_DELETE_H

#include <cstdint>

#include "xbase/xbase.h"

// One field condition of a row match.
struct RowCondition {
    const char *field;
    const char *text;
    int caseSensitive;  // 1: exact comparison, 0: case ignored
    int keepBlanks;     // 1: the field's trailing blanks take part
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

#endif
