/* Releasing the text a value owns. */
#include "sql/sql_value.h"

#include "apx_allocator.h"

void freeValueText(SqlValue *value) {
    if (!valueHasText(value)) return;
    dlmSystem_apxFree(value->cell.text);
    value->cell.text = nullptr;
}
