/* Creating tables: the field list of a CREATE TABLE, the data file with
 * its fields, and the catalog rows that describe it. */
#ifndef DBSERVER_TABLE_TABLE_CREATE_H
#define DBSERVER_TABLE_TABLE_CREATE_H

#include <cstdint>

#include "catalog/catalog_records.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- Creating and dropping tables: the data file in the database directory
 * and the table's catalog rows together. */
// CREATE TABLE: a new empty table under a new file name, with its sqltable
// and sqlcolmn rows. 0; -2003 (made pending) for a name that cannot be a
// file name; 0x8000 otherwise (nothing is left behind).
int32_t createTable(const char *qualifier, const char *name, const ColumnSpec *columns, int32_t n);

// DROP TABLE: the catalog rows, then the data file and the memo and
// production-index files beside it. 0, or 0x8000 for a table the catalog
// does not know.
int32_t dropTable(const char *qualifier, const char *name);

// DS_CopyTable: an empty table with the source's columns (nulls flags
// kept) under a new name, owner "PUBLIC". 0; -2003 (made pending) for a new
// name that is not a plain identifier; 0x8000 otherwise.
int32_t copyTableDefinition(const char *source, const char *newName);

/* --- Field lists for creating tables: XbaseFieldInfo arrays ended by an entry
 * of zeros, with host-heap copies of the names, built from the columns of a
 * CREATE TABLE or from an existing table's catalog columns. */
// Letter, width and scale as the columns give them; names cut to the 10
// bytes a field name holds. Null for a column without a letter or a name,
// no columns, or no memory.
XbaseFieldInfo *buildFieldList(const ColumnSpec *columns, int32_t n);

// The field list and ColumnInfo array of a catalog table (owner "PUBLIC"),
// whose data file must open; null on any failure.
XbaseFieldInfo *fieldListFromCatalog(const char *tableName, ColumnInfo **columns, int32_t *n);

// Releases the names and the array (null is fine).
void freeFieldList(XbaseFieldInfo *fields);

} // namespace dbserver

#endif
