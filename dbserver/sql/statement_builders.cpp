/* Builders of statement records from what the statement's rules left on
 * the node stack and in the list queues. Each takes all it needs first and
 * releases everything it took when a part is missing or memory runs out. */
#include "sql/statement_builders.h"

#include <cstring>

#include "sql/builder_support.h"
#include "sql/list_builders.h"
#include "sql/tree_destroy.h"
#include "sql/tree_text.h"

// Assembles statement records whose parts come from three places: names from the arguments,
// conditions and select lists from the node stack, and lists from the queues. The record is
// allocated first, so a failure there returns before anything is taken. Later failures pass the
// part-filled record to its own free function, which needs the members not yet set to be null. A
// finished record owns copies of the names it was given.
SelectStmt *newSelectStmt() {
    SelectStmt *record = allocateNode<SelectStmt>();
    if (!record) return nullptr;
    record->fromList = takeFromList();
    // The holder is expected for every SELECT and carries a null condition when there is no WHERE.
    // A missing holder is therefore a failure, while a null where is not. It is popped before the
    // select list because it lies above it on the stack.
    WhereHolder *holder = popNodeOf<WhereHolder>(NodeType::WhereHolder);
    if (holder) {
        record->where = holder->condition;
        // Clearing the pointer leaves the record as the condition's only owner before the holder
        // is released.
        holder->condition = nullptr;
        freeWhereHolder(holder);
    }
    record->selectList = popNodeOf<SelectList>(NodeType::SelectList);
    // The holder has been released by now, so it may only be compared with null here, not read
    // through.
    if (!record->fromList || !holder || !record->selectList) {
        freeSelectStmt(record);
        return nullptr;
    }
    return record;
}

UpdateStmt *newUpdateStmt(const char *qualifier, const char *name, int withWhere) {
    UpdateStmt *record = allocateNode<UpdateStmt>();
    if (!record) return nullptr;
    record->table = newTableRef(qualifier, name);
    // A failed table reference is noted rather than returned at once, so that the SET items and
    // the condition are still taken and then released with the record.
    bool complete = record->table != nullptr;
    // An UPDATE whose every assignment is NULL has no SET item at all.
    if (listQueue(LIST_SET_ITEMS)) {
        record->setItems = takeSetItems(&record->setItemCount);
        // The queue was not empty, so a null array here means that taking the items failed, not
        // that there were none.
        complete = complete && record->setItems != nullptr;
    }
    if (withWhere) {
        // Here the condition itself is on the stack, without the holder that SELECT uses, so
        // withWhere must tell whether to pop one.
        record->where = popNodeOf<Condition>(NodeType::Condition);
        complete = complete && record->where != nullptr;
    }
    if (!complete) {
        freeUpdateStmt(record);
        return nullptr;
    }
    return record;
}

DeleteStmt *newDeleteStmt(const char *qualifier, const char *name, int withWhere) {
    DeleteStmt *record = allocateNode<DeleteStmt>();
    if (!record) return nullptr;
    record->table = newTableRef(qualifier, name);
    bool complete = record->table != nullptr;
    if (withWhere) {
        record->where = popNodeOf<Condition>(NodeType::Condition);
        complete = complete && record->where != nullptr;
    }
    if (!complete) {
        freeDeleteStmt(record);
        return nullptr;
    }
    return record;
}

// Shortens in place by writing a NUL, so the array still owns the same allocations. With a limit
// of 10 bytes, CUSTOMER_NUMBER becomes CUSTOMER_N, and a name of exactly 10 bytes is left alone.
// Null entries are skipped.
void truncateColumnNames(char **names, int32_t count) {
    if (!names) return;
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] && std::strlen(names[i]) > COLUMN_NAME_BYTES) names[i][COLUMN_NAME_BYTES] = '\0';
    }
}

InsertStmt *newInsertValuesStmt(const char *qualifier, const char *name, int withColumns) {
    InsertStmt *record = allocateNode<InsertStmt>();
    if (!record) return nullptr;
    record->table = newTableRef(qualifier, name);
    bool complete = record->table != nullptr;
    if (withColumns) {
        record->columnNames = takeInsertColumns(&record->columnCount);
        // This runs before the null check below and relies on truncateColumnNames returning at
        // once for a null array.
        truncateColumnNames(record->columnNames, record->columnCount);
        complete = complete && record->columnNames != nullptr;
    }
    // The values are taken even when an earlier part failed, so that they leave the queue and are
    // released with the record.
    record->values = takeInsertValues(&record->valueCount);
    if (!complete || !record->values) {
        freeInsertStmt(record);
        return nullptr;
    }
    return record;
}

InsertStmt *newInsertSelectStmt(const char *qualifier, const char *name, SelectStmt *select) {
    if (!name || !select) return nullptr;
    InsertStmt *record = allocateNode<InsertStmt>();
    if (!record) return nullptr;
    record->table = newTableRef(qualifier, name);
    if (!record->table) {
        freeInsertStmt(record);
        return nullptr;
    }
    // Attached last, because freeInsertStmt also releases the select. On the failure paths above,
    // the SELECT must stay with the caller, which still holds it.
    record->select = select;
    return record;
}

CreateTableStmt *newCreateTableStmt(const char *qualifier, const char *name) {
    CreateTableStmt *record = allocateNode<CreateTableStmt>();
    if (!record) return nullptr;
    record->tableName = copyUpperName(name);
    if (qualifier) record->qualifier = copyUpperName(qualifier);
    record->elements = takeTableElements(&record->elementCount);
    // A null name gives a null copy and so fails here, after the elements have been taken. The
    // qualifier counts as missing only if one was given and its copy failed.
    if (!record->tableName || (qualifier && !record->qualifier) || !record->elements) {
        freeCreateTableStmt(record);
        return nullptr;
    }
    return record;
}

DropTableStmt *newDropTableStmt(const char *qualifier, const char *name) {
    if (!name) return nullptr;
    DropTableStmt *record = allocateNode<DropTableStmt>();
    if (!record) return nullptr;
    record->tableName = copyUpperName(name);
    if (qualifier) record->qualifier = copyUpperName(qualifier);
    if (!record->tableName || (qualifier && !record->qualifier)) {
        freeDropTableStmt(record);
        return nullptr;
    }
    return record;
}

CreateDatabaseStmt *newCreateDatabaseStmt(const char *text) {
    if (!text) return nullptr;
    CreateDatabaseStmt *record = allocateNode<CreateDatabaseStmt>();
    if (!record) return nullptr;
    record->folder = copyText(text);
    if (!record->folder) {
        freeCreateDatabaseStmt(record);
        return nullptr;
    }
    return record;
}

CreateIndexStmt *newCreateIndexStmt(int unique, int32_t order) {
    CreateIndexStmt *record = allocateNode<CreateIndexStmt>();
    if (!record) return nullptr;
    record->unique = unique;
    record->order = order;
    // The table name is popped first because it was pushed after the index name; swapping these
    // two lines would exchange the names.
    ColumnRef *tableName = popNodeOf<ColumnRef>(NodeType::ColumnRef);
    ColumnRef *indexName = popNodeOf<ColumnRef>(NodeType::ColumnRef);
    bool complete = tableName && indexName;
    if (complete) {
        record->table = newTableRef(tableName->qualifier, tableName->columnName);
        record->indexName = copyText(indexName->columnName);
        if (indexName->qualifier) record->indexQualifier = copyText(indexName->qualifier);
        // This has to be worked out before the column references are released, since it still
        // reads indexName->qualifier.
        complete = record->table && record->indexName && (!indexName->qualifier || record->indexQualifier);
    }
    // Everything the record keeps from the two references is a copy, so both can be released on
    // success and on failure alike.
    freeColumnRef(tableName);
    freeColumnRef(indexName);
    record->elements = takeIndexElements(&record->elementCount);
    if (!complete || !record->elements) {
        freeCreateIndexStmt(record);
        return nullptr;
    }
    return record;
}
