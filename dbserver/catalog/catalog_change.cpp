/* Appending catalog rows. Each row is prepared from a blank record after
 * the append has started, so no earlier row is ever written over. */

#include "catalog/catalog_change.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "access/fields.h"
#include "access/key_walk.h"
#include "apxapi.h"
#include "catalog/catalog_cache.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_records.h"
#include "catalog/catalog_tables.h"

namespace dbserver {

namespace {

constexpr int32_t kMaxColumnCount = 999; // COLCOUNT is N(3)

int32_t startRow(XbaseTable *table) {
    catalogCache_drop();
    if (xbase_appendStart(table, 0) != 0) return STATUS_FAILURE;
    return xbase_blankRecord(table) == 0 ? STATUS_OK : STATUS_FAILURE;
}

// The row is stored and the locks its change took are given back, so that
// other processes can change the catalog between our statements.
int32_t finishRow(XbaseTable *table) {
    catalogCache_drop();
    if (xbase_append(table) != 0) return STATUS_FAILURE;
    xbase_unlock(table);
    return STATUS_OK;
}

int32_t writeLogical(XbaseTable *table, const char *name, bool value) {
    XbaseField *field = xbase_fieldByName(table, name);
    if (!field) return STATUS_FAILURE;
    return xbase_assignChar(field, value ? 'T' : 'F') == 0 ? STATUS_OK : STATUS_FAILURE;
}

struct ColumnRow {
    const char *table;
    const char *owner;
    const char *column;
    int letter;
    int32_t width;
    int32_t decimals;
    int32_t position;
    bool nullsOk;
};

int32_t appendColumnRow(XbaseTable *catalog, const ColumnRow &row) {
    if (startRow(catalog) != STATUS_OK) return STATUS_FAILURE;
    char column[kColumnNameWidth + 1];
    snprintf(column, sizeof column, "%s", row.column ? row.column : "");
    const char type[2] = {static_cast<char>(row.letter), '\0'};
    int32_t result = STATUS_OK;
    result |= writeFieldText(catalog, kFieldCreator, row.owner);
    result |= writeLogical(catalog, kFieldNullsOk, row.nullsOk);
    result |= writeFieldLong(catalog, kFieldPosition, row.position);
    result |= writeFieldText(catalog, kFieldTable, row.table);
    result |= writeFieldText(catalog, kFieldColumn, column);
    result |= writeFieldText(catalog, kFieldType, type);
    result |= writeFieldLong(catalog, kFieldWidth, row.width);
    result |= writeFieldLong(catalog, kFieldDecimals, row.decimals);
    if (result != STATUS_OK) return STATUS_FAILURE;
    return finishRow(catalog);
}

} // namespace

int32_t insertTableRow(const char *qualifier, const char *name, const char *fileName, const char *path,
                       int32_t n) {
    return registerTable(name, fileName, path, qualifier ? qualifier : kDefaultOwner, n, nullptr);
}

int32_t insertColumnRows(const char *qualifier, const char *table, const XbaseFieldInfo *fields,
                         const ColumnSpec *definitions, int32_t n) {
    XbaseTable *catalog = columnCatalog();
    if (!catalog || !table || !fields || !definitions || n < 0) return STATUS_FAILURE;
    const char *owner = qualifier ? qualifier : kDefaultOwner;
    for (int32_t i = 0; i < n; ++i) {
        ColumnRow row{table,           owner,
                      fields[i].name,  fields[i].type,
                      fields[i].width, fields[i].decimals,
                      i + 1,           definitions[i].nullable != 0};
        if (appendColumnRow(catalog, row) != STATUS_OK) return STATUS_FAILURE;
    }
    return STATUS_OK;
}

int32_t registerTable(const char *name, const char *fileName, const char *path, const char *owner, int32_t n,
                      const ColumnInfo *columns) {
    XbaseTable *catalog = tableCatalog();
    if (!catalog || !name || !fileName || !path || n < 0 || n > kMaxColumnCount) return STATUS_FAILURE;
    const char *creator = owner ? owner : kDefaultOwner;
    if (startRow(catalog) != STATUS_OK) return STATUS_FAILURE;
    int32_t result = STATUS_OK;
    result |= writeFieldText(catalog, kFieldTable, name);
    result |= writeFieldText(catalog, kFieldFileName, getFullPathsFlag() ? path : fileName);
    result |= writeFieldLong(catalog, kFieldColCount, n);
    result |= writeFieldText(catalog, kFieldCreator, creator);
    if (result != STATUS_OK || finishRow(catalog) != STATUS_OK) return STATUS_FAILURE;
    if (!columns) return STATUS_OK;
    return insertColumnInfoRows(name, creator, columns, n);
}

int32_t insertColumnInfoRows(const char *table, const char *owner, const ColumnInfo *columns, int32_t n) {
    XbaseTable *catalog = columnCatalog();
    if (!catalog || !table || !columns || n < 0) return STATUS_FAILURE;
    for (int32_t i = 0; i < n; ++i) {
        const ColumnInfo &column = columns[i];
        int32_t letter = letterFromColumnType(column.type);
        if (letter == STATUS_FAILURE) return STATUS_FAILURE;
        char name[sizeof column.name + 1];
        snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof column.name), column.name);
        ColumnRow row{table,        owner ? owner : kDefaultOwner,
                      name,         letter,
                      column.width, column.decimals,
                      i + 1,        column.nullsOk != 0};
        if (appendColumnRow(catalog, row) != STATUS_OK) return STATUS_FAILURE;
    }
    return STATUS_OK;
}

/* --- Deleting catalog rows. The rows to delete are found first and marked
 * afterwards, so the walk never runs over a tag that the marking changes. */
namespace {

bool conditionHolds(XbaseTable *table, const RowCondition &condition) {
    char text[256];
    if (!readFieldText(table, condition.field, text, sizeof text, !condition.keepBlanks)) return false;
    const char *wanted = condition.text ? condition.text : "";
    return condition.caseSensitive ? std::strcmp(text, wanted) == 0 : strcmpi(text, wanted) == 0;
}

// The record numbers of the owner's live rows whose tag key is `name`.
std::vector<long> matchingRows(XbaseTable *table, const char *tagName, const char *owner, const char *name,
                               bool all) {
    std::vector<long> rows;
    XbaseTag *tag = xbase_tagByName(table, tagName);
    if (!tag || !name) return rows;
    std::string key(name);
    if (key.size() > static_cast<size_t>(kTableNameWidth)) return rows;
    key.resize(static_cast<size_t>(kTableNameWidth), ' ');

    xbase_selectTag(table, tag);
    xbase_top(table);
    std::string ownerText(owner ? owner : kDefaultOwner);
    while (!ownerText.empty() && ownerText.back() == ' ') ownerText.pop_back();
    const RowCondition conditions[] = {{kFieldCreator, ownerText.c_str(), 0, 0}};
    RowMatch match{conditions, 1, table};
    XbaseFilter scan;
    if (xbase_filterInit(&scan, table, matchRowFields, &match) != 0) return rows;
    if (xbase_filterSeek(&scan, key.c_str()) != 0) return rows;
    rows.push_back(xbase_recordNumber(table));
    while (all && filterSkipSameKey(table, tag, name, &scan) == STATUS_OK)
        rows.push_back(xbase_recordNumber(table));
    return rows;
}

int32_t markDeleted(XbaseTable *table, const std::vector<long> &rows) {
    catalogCache_drop();
    if (rows.empty()) return STATUS_FAILURE;
    int32_t result = STATUS_OK;
    for (long row : rows) {
        if (xbase_go(table, row) != 0 || xbase_delete(table) != 0) result = STATUS_FAILURE;
    }
    xbase_unlock(table); // writes the last row back and gives its locks back
    return result;
}

} // namespace

int matchRowFields(void *rowMatch) {
    auto *match = static_cast<RowMatch *>(rowMatch);
    if (!match || !match->table || xbase_deleted(match->table)) return XBASE_REJECT;
    for (int32_t i = 0; i < match->count; ++i)
        if (!conditionHolds(match->table, match->conditions[i])) return XBASE_REJECT;
    return XBASE_ACCEPT;
}

int32_t deleteTableRow(const char *owner, const char *name) {
    XbaseTable *table = tableCatalog();
    if (!table) return STATUS_FAILURE;
    return markDeleted(table, matchingRows(table, kTagTable, owner, name, false));
}

int32_t deleteColumnRows(const char *owner, const char *table) {
    XbaseTable *catalog = columnCatalog();
    if (!catalog) return STATUS_FAILURE;
    return markDeleted(catalog, matchingRows(catalog, kTagColumnTable, owner, table, true));
}

} // namespace dbserver
