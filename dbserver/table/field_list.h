/* Field lists for creating tables: XbaseFieldInfo arrays ended by an entry
 * of zeros, with host-heap copies of the names, built from CREATE TABLE
 * column definitions or from an existing table's catalog columns. */
#ifndef DBSERVER_FIELD_LIST_H
#define DBSERVER_FIELD_LIST_H

#include <cstdint>

#include "catalog/catalog_records.h"
#include "sql/tree_nodes.h"
#include "xbase/xbase.h"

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
