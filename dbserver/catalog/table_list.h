/* The names of the live tables of the catalog, as DS_DescribeDatabase
 * hands them to the host. */
#ifndef DBSERVER_TABLE_LIST_H
#define DBSERVER_TABLE_LIST_H

#include <cstdint>

// A host-heap buffer with the TABLE of every live sqltable row in record
// order, each followed by a NUL, and one NUL after the last; byteCount
// counts that final NUL too. 0, or 0x8000 (no catalog, a read failure or
// no memory; nothing is handed out).
int32_t listTables(char **buffer, int32_t *byteCount, int32_t *rowCount);

#endif
