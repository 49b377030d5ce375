/* Storing the values of one row (the SET items of UPDATE, the values of
 * INSERT) into the current record as a whole: every value is checked
 * against its field before any is assigned, and a failure part way puts
 * the record back as it was, so a refused row is never half changed. */
#ifndef DBSERVER_SQL_ROW_ASSIGN_H
#define DBSERVER_SQL_ROW_ASSIGN_H

#include <cstdint>

#include "sql/sql_value.h"
#include "xbase/xbase.h"

struct RowValue {
    const char *name;       // the field by name, or, when null, by number
    int32_t number;         // from 1
    const SqlValue *value;  // null: skipped (the field keeps what it holds)
    int negate;             // INSERT's leading '-'
};

// 0 when the field can take the value as it is; -2005 for a memo field
// (its text would be dropped) and for a number that does not fit a
// numeric field's width and decimals (it would be stored as asterisks);
// -2012 for a date field and a text that is no date (02/30/95).
int32_t checkValueFits(XbaseField *field, const SqlValue *value, int negate);

// Checks every value, then assigns them in order. 0; 0x8000 with -2005
// or -2012 pending for a refused value; 0x8000 for a missing field; or the
// status of the assignment that failed. The record is unchanged unless 0.
int32_t assignRowValues(XbaseTable *table, const RowValue *values, int32_t n);

#endif
