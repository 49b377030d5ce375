/* Releasing statement records, and destroying the record a statement
 * object holds by the object's kind. */
#include "sql/tree_destroy.h"

#include "apx_allocator.h"
#include "sql/sql_debug.h"

namespace {

// Releases each item through freeItem and then the array itself. A null array returns at once,
// whatever the count says, which covers lists that were never taken.
template <typename Node>
void freeNodeArray(Node **items, int32_t count, void (*freeItem)(Node *)) {
    if (!items) return;
    for (int32_t i = 0; i < count; ++i) freeItem(items[i]);
    dlmSystem_apxFree(items);
}

// Gives the release of a plain text the char * signature from which freeNodeArray deduces its Node
// type.
void freeTextItem(char *text) { dlmSystem_apxFree(text); }

} // namespace

// Accepts null because freeInsertStmt passes its select on unconditionally, and an INSERT with
// VALUES has none.
void freeSelectStmt(SelectStmt *record) {
    if (!record) return;
    freeSelectList(record->selectList);
    freeTableRefList(record->fromList);
    freeCondition(record->where);
    dlmSystem_apxFree(record);
}

void freeUpdateStmt(UpdateStmt *record) {
    if (!record) return;
    freeTableRefList(record->table);
    freeSetItems(record->setItems, record->setItemCount);
    freeCondition(record->where);
    dlmSystem_apxFree(record);
}

void freeDeleteStmt(DeleteStmt *record) {
    if (!record) return;
    freeTableRefList(record->table);
    freeCondition(record->where);
    dlmSystem_apxFree(record);
}

// Serves both forms of INSERT: the members that a form does not use are null and are passed over.
// A SELECT attached to the record is released with it.
void freeInsertStmt(InsertStmt *record) {
    if (!record) return;
    freeTableRefList(record->table);
    freeNodeArray(record->columnNames, record->columnCount, freeTextItem);
    freeNodeArray(record->values, record->valueCount, freeAtom);
    freeSelectStmt(record->select);
    dlmSystem_apxFree(record);
}

void freeCreateTableStmt(CreateTableStmt *record) {
    if (!record) return;
    dlmSystem_apxFree(record->qualifier);
    dlmSystem_apxFree(record->tableName);
    freeNodeArray(record->elements, record->elementCount, freeTableElement);
    dlmSystem_apxFree(record);
}

void freeDropTableStmt(DropTableStmt *record) {
    if (!record) return;
    dlmSystem_apxFree(record->qualifier);
    dlmSystem_apxFree(record->tableName);
    dlmSystem_apxFree(record);
}

void freeCreateDatabaseStmt(CreateDatabaseStmt *record) {
    if (!record) return;
    dlmSystem_apxFree(record->folder);
    dlmSystem_apxFree(record);
}

void freeCreateIndexStmt(CreateIndexStmt *record) {
    if (!record) return;
    dlmSystem_apxFree(record->indexName);
    dlmSystem_apxFree(record->indexQualifier);
    // The single table goes through the list function, which follows next and would also release
    // any entries chained to it.
    freeTableRefList(record->table);
    freeNodeArray(record->elements, record->elementCount, freeIndexElement);
    dlmSystem_apxFree(record);
}

// Chooses the free function by kind, so kind and record must always be set together: the void
// pointer is cast with no further check. The statement object itself is not released, which lets
// storeStatement pass one that lives on its stack.
void destroySqlStatement(StmtObj *statement) {
    if (!statement) return;
    void *record = statement->record;
    switch (statement->kind) {
    case SQL_STMT_SELECT: freeSelectStmt(static_cast<SelectStmt *>(record)); break;
    case SQL_STMT_UPDATE: freeUpdateStmt(static_cast<UpdateStmt *>(record)); break;
    case SQL_STMT_DELETE: freeDeleteStmt(static_cast<DeleteStmt *>(record)); break;
    case SQL_STMT_INSERT: freeInsertStmt(static_cast<InsertStmt *>(record)); break;
    case SQL_STMT_CREATE_TABLE: freeCreateTableStmt(static_cast<CreateTableStmt *>(record)); break;
    case SQL_STMT_DROP_TABLE: freeDropTableStmt(static_cast<DropTableStmt *>(record)); break;
    case SQL_STMT_CREATE_INDEX: freeCreateIndexStmt(static_cast<CreateIndexStmt *>(record)); break;
    case SQL_STMT_CREATE_DATABASE: freeCreateDatabaseStmt(static_cast<CreateDatabaseStmt *>(record)); break;
    default:
        sqlDebugPrint("destroy SQL statement called on unknown type\n");
        // Returns without clearing record, so after an unknown kind, SQL_STMT_NONE included, the
        // pointer is unchanged.
        return;
    }
    // Clearing the pointer makes a second call harmless, since the free functions return on null.
    // The kind keeps its old value until the caller sets it or frees the object.
    statement->record = nullptr;
}
