/* The highest link value of a table. */
#include "table/highest_link.h"

#include "apxapi.h"
#include "table/key_walk.h"
#include "table/open_table.h"

namespace {
// Finds the highest link by selecting the tag on it, going to the last record and stepping back
// over deleted ones until a live record turns up.
constexpr const char kLinkName[] = "DQLINK";
} // namespace

int32_t highestLink(int32_t *value, const char *tableName) {
    if (!value) return STATUS_FAILURE;
    XbaseTable *table = openTable(nullptr, tableName, 1, 0, 1);
    if (!table) return STATUS_FAILURE;
    XbaseTag *tag = findTagByExpression(table, kLinkName);
    XbaseField *field = xbase_fieldByName(table, kLinkName);
    int32_t result = STATUS_FAILURE;
    if (tag && field) {
        // The tag must be selected before xbase_bottom, which otherwise would not go by link
        // order.
        xbase_selectTag(table, tag);
        int answer = xbase_bottom(table);
        while (answer == 0 && xbase_deleted(table)) answer = xbase_skip(table, -1);
        // A positive answer means no live record was reached and gives 0; a negative one is an
        // engine error and leaves *value alone.
        if (answer >= 0) {
            *value = answer == 0 ? static_cast<int32_t>(xbase_fieldInt(field)) : 0;
            result = STATUS_OK;
        }
    }
    closeTable(table);
    return result;
}
