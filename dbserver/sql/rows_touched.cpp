/* The rows-touched count. It belongs to the data-changing statement that
 * ran last: UPDATE, DELETE (with or without WHERE) and INSERT start it at
 * 0; statements that touch no rows (CREATE, DROP) neither read nor keep it. */
#include "sql/data_change.h"

namespace {
int32_t count = 0;
}

int32_t rowsTouched() { return count; }
void setRowsTouched(int32_t value) { count = value; }
void addRowTouched() { ++count; }

bool statementCountsRows(uint16_t kind) {
    return kind == SQL_STMT_UPDATE || kind == SQL_STMT_DELETE || kind == SQL_STMT_INSERT;
}
