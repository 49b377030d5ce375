/* Creating and dropping tables: the data file in the database directory
 * and the table's catalog rows together. */
#ifndef DBSERVER_TABLE_CREATE_H
#define DBSERVER_TABLE_CREATE_H

#include <cstdint>

#include "sql/tree_nodes.h"

// CREATE TABLE: a new empty table under a new file name, with its sqltable
// and sqlcolmn rows. 0; -2003 (made pending) for a name that cannot be a
// file name; 0x8000 otherwise (nothing is left behind).
int32_t createTable(const char *qualifier, const char *name, TableElement *const *definitions, int32_t n);

// DROP TABLE: the catalog rows, then the data file and the memo and
// production-index files beside it. 0, or 0x8000 for a table the catalog
// does not know.
int32_t dropTable(const char *qualifier, const char *name);

// DS_CopyTable: an empty table with the source's columns (nulls flags
// kept) under a new name, owner "PUBLIC". 0; -2003 (made pending) for a new
// name that is not a plain identifier; 0x8000 otherwise.
int32_t copyTableDefinition(const char *source, const char *newName);

#endif
