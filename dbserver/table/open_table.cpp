/* Opening tables by catalog name or path. */

#include "table/open_table.h"

#include <cstdio>

#include "access/table_files.h"
#include "apx_allocator.h"
#include "apxapi.h"
#include "base/debug.h"
#include "base/engine_services.h"
#include "base/errors.h"
#include "base/text.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_records.h"
#include "table/locked_tables.h"

namespace dbserver {

// Opens tables by catalog name or by path and closes them again, sharing the handles of locked
// tables. openTable resolves the name, looks for a locked table of that alias and only then opens
// the file; closeTable likewise asks the shared tables before closing a handle itself. The list
// functions do the same for each table reference, where a null dataFile means "not open". A change
// that would bypass the table's own index is detected here too.
bool changeWouldMissOwnIndex(XbaseTable *table) {
    const char *index = nullptr;
    if (!table || !xbase_productionIndexUnopened(table, &index)) return false;
    char line[kTablePathSize + 64];
    std::snprintf(line, sizeof line, "table's own index not open, no change: <%s>\n", index ? index : "");
    sqlDebugPrint(line);
    // Recorded as a read-only error, so the refusal is reported as an engine error would be.
    recordEngineError(XBASE_ERR_READ_ONLY, index, "own index of the table is not open", nullptr);
    return true;
}

XbaseTable *openTable(const char *owner, const char *name, int resolve, int catalogMode, int reuse) {
    if (!name) return nullptr;
    char path[kTablePathSize];
    char alias[kTablePathSize];
    const char *openPath = name;
    // Without resolve the alias stays empty, so reuse has no effect on a table opened by path.
    alias[0] = '\0';
    if (resolve) {
        // A name the catalog does not know: the failing request says so.
        int32_t resolved = resolveTable(path, alias, owner ? owner : kDefaultOwner, name);
        // Only an unknown name sets the pending error here; other resolve failures just return
        // null.
        if (resolved == ERR_TABLE_NOT_IN_CATALOG) extmain_setPendingError(resolved);
        if (resolved != 0) return nullptr;
        openPath = path;
    }
    if (reuse && alias[0]) {
        // The caller shares this handle, with its record position and selected tag, with the
        // table's other users.
        if (XbaseTable *locked = useLockedTable(alias)) return locked;
    }

    XbaseTable *table = openTableFile(openPath, catalogMode);
    if (!table) return nullptr;
    if (!catalogMode) openTableIndexFor(table, owner ? owner : kDefaultOwner, name);
    return table;
}

int32_t closeTable(XbaseTable *table) {
    if (!table) return STATUS_FAILURE;
    int32_t status;
    // This must come first: closing a locked table directly would leave its list node pointing at
    // a closed handle.
    if (closeSharedTable(table, &status)) return status;
    return xbase_close(table) == 0 ? STATUS_OK : STATUS_FAILURE;
}

int32_t openTableList(TableRef *list, int reuse) {
    for (TableRef *entry = list; entry; entry = entry->next) {
        entry->dataFile = openTable(entry->qualifier, entry->tableName, 1, 0, reuse);
        if (!entry->dataFile) {
            // Walks the whole list, including entries not reached yet, so their dataFile must be
            // null on entry, as newTableRef and closeTableList leave it.
            closeTableList(list);
            return STATUS_FAILURE;
        }
    }
    return STATUS_OK;
}

int32_t closeTableList(TableRef *list) {
    if (!list) return STATUS_FAILURE;
    int32_t result = STATUS_OK;
    for (TableRef *entry = list; entry; entry = entry->next) {
        if (!entry->dataFile) continue;
        // One failed close does not stop the loop; the other tables are still closed and the
        // failure is returned at the end.
        if (closeTable(entry->dataFile) != STATUS_OK) result = STATUS_FAILURE;
        // Cleared so that a second call does not close the same handle again.
        entry->dataFile = nullptr;
    }
    return result;
}

/* --- The table the simple query holds between requests. */
namespace {
XbaseTable *queryTable = nullptr;
}

// Only the pointer is kept: the table held before is not closed, and the new one is not opened
// here.
void setHeldQueryTable(XbaseTable *table) { queryTable = table; }

XbaseTable *heldQueryTable() { return queryTable; }

/* --- Creating and releasing table references and their lists. */
TableRef *newTableRef(const char *qualifier, const char *name) {
    if (!name) return nullptr;
    // Zeroed memory lets freeTableRef take a half-built entry and marks its table as not open.
    TableRef *entry = static_cast<TableRef *>(dlmSystem_apxCalloc(1, sizeof(TableRef)));
    if (!entry) return nullptr;
    entry->tableName = copyUpperName(name);
    if (qualifier) entry->qualifier = copyUpperName(qualifier);
    // A missing qualifier is allowed, but one that was given and could not be copied is a failure.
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
        // Read before freeTableRef releases the entry that holds it.
        TableRef *next = list->next;
        freeTableRef(list);
        list = next;
    }
}

/* --- Closing the data file of a table reference. Nothing in the SQL layer
 * opens tables yet, so there is never a file to close; the table layer
 * fills this in when it opens them. */
void closeTableRefFile(TableRef * /*entry*/) {}

} // namespace dbserver
