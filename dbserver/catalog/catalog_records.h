/* The records that catalog lookups fill: one column of a table
 * (ColumnInfo) and one table (TableInfo). */
#ifndef DBSERVER_CATALOG_CATALOG_RECORDS_H
#define DBSERVER_CATALOG_CATALOG_RECORDS_H

#include <cstdint>

struct ColumnInfo {
    char name[32];
    int32_t type;      // value type 1..6 (text, date, decimal, integer, logical, memo)
    int32_t width;
    int32_t decimals;
    int32_t position;  // from 1
    int32_t nullsOk;   // 1 when the column admits nulls
};

struct TableInfo {
    char fileName[255];  // FILENAME as stored, trailing blanks included
    char owner[9];
    int32_t colCount;
};

// The owner used wherever none is given.
constexpr const char kDefaultOwner[] = "PUBLIC";

#endif
