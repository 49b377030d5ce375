/* CREATE TABLE and DROP TABLE: the table's data file and its catalog rows
 * together, through table access. Neither touches rows, so neither reads
 * or keeps the rows-touched count. */
#include "apxapi.h"
#include "sql/data_change.h"
#include "table/table_create.h"

int32_t executeCreateTable(CreateTableStmt *statement) {
    if (!statement || !statement->tableName) return STATUS_FAILURE;
    return createTable(statement->qualifier, statement->tableName, statement->elements, statement->elementCount);
}

int32_t executeDropTable(DropTableStmt *statement) {
    if (!statement || !statement->tableName) return STATUS_FAILURE;
    return dropTable(statement->qualifier, statement->tableName);
}
