/* CREATE TABLE and DROP TABLE: the table's data file and its catalog rows
 * together, through table access. Neither touches rows, so neither reads
 * or keeps the rows-touched count. */
#include <strings.h>

#include "apxapi.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_records.h"
#include "linkage/link_query.h"
#include "sql/cursor_table.h"
#include "sql/data_change.h"
#include "table/table_create.h"

int32_t executeCreateTable(CreateTableStmt *statement) {
    if (!statement || !statement->tableName) return STATUS_FAILURE;
    return createTable(statement->qualifier, statement->tableName, statement->elements, statement->elementCount);
}

namespace {

// A table that an open cursor or the simple query reads is not dropped:
// its files, and a handle DS_LockTable holds, would go from under the
// reader.
bool tableIsRead(const char *qualifier, const char *name) {
    char path[kTablePathSize];
    char alias[kTablePathSize];
    if (resolveTable(path, alias, qualifier ? qualifier : kDefaultOwner, name) != STATUS_OK) return false;
    if (cursorTable_readsTable(alias)) return true;
    const char *queried = linkQueryIsOpen() ? xbase_alias(linkQueryTable()) : nullptr;
    return queried && strcasecmp(queried, alias) == 0;
}

} // namespace

int32_t executeDropTable(DropTableStmt *statement) {
    if (!statement || !statement->tableName) return STATUS_FAILURE;
    if (tableIsRead(statement->qualifier, statement->tableName)) return STATUS_FAILURE;
    return dropTable(statement->qualifier, statement->tableName);
}
