/* Creating tables: the field list of a CREATE TABLE, the data file with
 * its fields, and the catalog rows that describe it. */
#ifndef DBSERVER_TABLE_TABLE_CREATE_H
#define DBSERVER_TABLE_TABLE_CREATE_H

#include <cstdint>

#include "catalog/catalog_records.h"
#include "sql/parse/tree.h"
#include "xbase/xbase.h"

/* --- Creating and dropping tables: the data file in the database directory
 * and the table's catalog rows together. */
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

/* --- Field lists for creating tables: XbaseFieldInfo arrays ended by an entry
 * of zeros, with host-heap copies of the names, built from CREATE TABLE
 * column definitions or from an existing table's catalog columns. */
// The type token of FLOAT columns (field letter F).
constexpr int32_t kFloatTypeToken = 356;

// CHAR -> C; DECIMAL, INTEGER, REAL, NUMERIC, SMALLINT, DOUBLE PRECISION
// -> N; DATE -> D; FLOAT -> F; LOGICAL -> L; width and scale from the
// definition's data type; names cut to the 10 bytes a field name holds.
// Null for an unknown type, a missing definition or no memory.
XbaseFieldInfo *buildFieldList(TableElement *const *definitions, int32_t n);

// The field list and ColumnInfo array of a catalog table (owner "PUBLIC"),
// whose data file must open; null on any failure.
XbaseFieldInfo *fieldListFromCatalog(const char *tableName, ColumnInfo **columns, int32_t *n);

// Releases the names and the array (null is fine).
void freeFieldList(XbaseFieldInfo *fields);

#endif
