/* Deleting catalog rows. The rows to delete are found first and marked
 * afterwards, so the walk never runs over a tag that the marking changes. */
#include "catalog/catalog_delete.h"

#include <cstring>
#include <string>
#include <vector>

#include "apxapi.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_records.h"
#include "catalog/catalog_tables.h"
#include "table/field_access.h"
#include "table/key_walk.h"

namespace {

bool conditionHolds(XbaseTable *table, const RowCondition &condition) {
    char text[256];
    if (!readFieldText(table, condition.field, text, sizeof text, !condition.keepBlanks)) return false;
    const char *wanted = condition.text ? condition.text : "";
    return condition.caseSensitive ? std::strcmp(text, wanted) == 0 : strcmpi(text, wanted) == 0;
}

// The record numbers of the owner's live rows whose tag key is `name`.
std::vector<long> matchingRows(XbaseTable *table, const char *tagName, const char *owner,
                               const char *name, bool all) {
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
    while (all && filterSkipSameKey(table, tag, name, &scan) == STATUS_OK) rows.push_back(xbase_recordNumber(table));
    return rows;
}

int32_t markDeleted(XbaseTable *table, const std::vector<long> &rows) {
    if (rows.empty()) return STATUS_FAILURE;
    int32_t result = STATUS_OK;
    for (long row : rows) {
        if (xbase_go(table, row) != 0 || xbase_delete(table) != 0) result = STATUS_FAILURE;
    }
    xbase_flush(table);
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
