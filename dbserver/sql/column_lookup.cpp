/* Column lookups over a FROM list through the catalog. */
#include "sql/column_lookup.h"

#include "apxapi.h"
#include "catalog/catalog_lookup.h"

namespace {

// Resolves column and table names of a statement by walking its FROM list in order, where the
// first match wins. A column name takes precedence over a position, which is used only when the
// name is null.
int32_t lookup(ColumnInfo *out, const char *owner, const char *table, const char *column, int32_t position) {
    return column ? findColumnByName(out, owner, table, column) : findColumnByPosition(out, owner, table, position);
}

} // namespace

int32_t findColumn(ColumnInfo *out, const TableRef *tables, const char *owner, const char *table,
                   const char *column, int32_t position) {
    if (!out) return STATUS_FAILURE;
    // A named table is looked up directly, without consulting `tables`, so that list may be null
    // here.
    if (table) return lookup(out, owner, table, column, position);
    if (!tables) return STATUS_FAILURE;
    for (const TableRef *entry = tables; entry; entry = entry->next) {
        if (!entry->tableName) continue;
        // A failed entry only moves the search on; a column found in two tables resolves to the
        // earlier entry.
        if (lookup(out, entry->qualifier, entry->tableName, column, position) == STATUS_OK) return STATUS_OK;
    }
    return STATUS_FAILURE;
}

const TableRef *findTableEntry(const TableRef *tables, const char *table) {
    if (!table) return nullptr;
    for (const TableRef *entry = tables; entry; entry = entry->next)
        if (entry->tableName && strcmpi(entry->tableName, table) == 0) return entry;
    return nullptr;
}
