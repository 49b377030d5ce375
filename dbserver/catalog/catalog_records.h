/* The records of the catalog: one column of a table as lookups fill it
 * (ColumnInfo), one table (TableInfo), and one column of a new table as
 * CREATE TABLE defines it (ColumnSpec). */
#ifndef DBSERVER_CATALOG_CATALOG_RECORDS_H
#define DBSERVER_CATALOG_CATALOG_RECORDS_H

#include <cstdint>

namespace dbserver {

struct ColumnInfo {
    char name[32];
    int32_t type; // value type 1..6 (text, date, decimal, integer, logical, memo)
    int32_t width;
    int32_t decimals;
    int32_t position; // from 1
    int32_t nullsOk;  // 1 when the column admits nulls
};

struct TableInfo {
    char fileName[255]; // FILENAME as stored, trailing blanks included
    char owner[9];
    int32_t colCount;
};

// One column of a new table: its name, field type letter (0 for a type the
// server cannot store), width or precision, scale, and whether it admits nulls.
struct ColumnSpec {
    const char *name;
    int32_t letter;
    int32_t width;
    int32_t scale;
    int32_t nullable;
};

// The owner used wherever none is given.
constexpr const char kDefaultOwner[] = "PUBLIC";

} // namespace dbserver

#endif
