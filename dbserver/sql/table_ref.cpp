/* Creating and releasing table references and their lists. */
#include "sql/table_ref.h"

#include "apx_allocator.h"
#include "sql/tree_text.h"

// Builds table references that own upper-case copies of their names at full length, and releases
// them singly or along their next links. The entry starts zeroed, so freeTableRef can also clean
// up one whose copies failed.
TableRef *newTableRef(const char *qualifier, const char *name) {
    if (!name) return nullptr;
    TableRef *entry = static_cast<TableRef *>(dlmSystem_apxCalloc(1, sizeof(TableRef)));
    if (!entry) return nullptr;
    entry->tableName = copyUpperName(name);
    if (qualifier) entry->qualifier = copyUpperName(qualifier);
    if (!entry->tableName || (qualifier && !entry->qualifier)) {
        freeTableRef(entry);
        return nullptr;
    }
    return entry;
}

void freeTableRef(TableRef *entry) {
    if (!entry) return;
    closeTableRefFile(entry);
    dlmSystem_apxFree(entry->qualifier);
    dlmSystem_apxFree(entry->tableName);
    dlmSystem_apxFree(entry->alias);
    dlmSystem_apxFree(entry);
}

void freeTableRefList(TableRef *list) {
    while (list) {
        // The link is read first because freeTableRef releases the entry that holds it.
        TableRef *next = list->next;
        freeTableRef(list);
        list = next;
    }
}
