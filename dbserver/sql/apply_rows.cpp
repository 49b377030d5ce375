/* Applying UPDATE's SET items or DELETE's mark to the rows a condition
 * accepts. */
#include "sql/apply_rows.h"

#include <vector>

#include "apxapi.h"
#include "front/error_reply.h"
#include "sql/data_change.h"
#include "sql/index_walk.h"
#include "sql/row_assign.h"
#include "sql/row_evaluator.h"

namespace {

// The record numbers of the rows the condition accepts, in walk order.
int32_t collectRows(std::vector<long> &rows, XbaseTable *table, Condition *where, const TableRef *tables) {
    // Only record numbers are kept, so the walk is finished before the caller changes a row. If a
    // step fails, the loop ends with that status and the caller drops the partial list.
    ConditionWalk walk{};
    int32_t status = beginConditionWalk(&walk, where, table, tables);
    while (status == STATUS_OK && !walk.atEnd) {
        rows.push_back(xbase_recordNumber(table));
        status = nextConditionRow(&walk);
    }
    return status;
}

// Works on the row the table is positioned on, so the caller must go to the record first. A delete
// ignores the items and count.
int32_t applyToCurrentRow(int32_t mode, XbaseTable *table, SetItem *const *items, int32_t count,
                          const TableRef *tables) {
    switch (mode) {
    case APPLY_UPDATE: return assignSetList(table, items, count, tables);
    case APPLY_DELETE: return xbase_delete(table) == 0 ? STATUS_OK : STATUS_FAILURE;
    default: return STATUS_FAILURE;
    }
}

// Owns the evaluated values and frees their text on every way out of assignSetList, including the
// early returns.
struct ValueList {
    std::vector<SqlValue> values;
    ~ValueList() {
        for (SqlValue &value : values) freeValueText(&value);
    }
};

} // namespace

int32_t assignSetList(XbaseTable *table, SetItem *const *items, int32_t count, const TableRef *tables) {
    if (!table || !items || count <= 0) return STATUS_FAILURE;
    ValueList list;
    // Sized once and never grown, because the row entries below keep pointers to these elements.
    list.values.assign(static_cast<size_t>(count), SqlValue{});
    std::vector<RowValue> row(static_cast<size_t>(count));
    RowSource source(table, tables);
    for (int32_t i = 0; i < count; ++i) {
        const SetItem *item = items[i];
        if (!item || !item->columnName) return STATUS_FAILURE;
        int32_t type = 0;
        if (fieldValueType(&type, xbase_fieldByName(table, item->columnName)) != STATUS_OK) return STATUS_FAILURE;
        // Nothing is stored inside this loop, so every expression sees the old row: SET A = B, B =
        // A exchanges the two values. A failure at any item leaves the row as it was.
        int32_t status = evalExpr(&list.values[i], item->value, source, type);
        if (status != STATUS_OK) return status;
        row[i] = RowValue{item->columnName, 0, &list.values[i], 0};
    }
    return assignRowValues(table, row.data(), count);
}

int32_t applyToRows(int32_t mode, XbaseTable *table, SetItem *const *items, int32_t count, Condition *where,
                    const TableRef *tables) {
    // Reset before the checks, so a refused statement does not leave the previous statement's
    // count behind.
    setRowsTouched(0);
    if (!table) return STATUS_FAILURE;
    if (xbase_readOnly(table)) {
        extmain_setPendingError(ERR_TABLE_READ_ONLY);
        return STATUS_FAILURE;
    }
    std::vector<long> rows;
    int32_t status = collectRows(rows, table, where, tables);
    if (status != STATUS_OK) return status;
    for (long record : rows) {
        int answer = xbase_go(table, record);  // also writes the row changed before
        // A nonzero answer is passed on as it came, not turned into STATUS_FAILURE.
        if (answer != 0) return answer;
        status = applyToCurrentRow(mode, table, items, count, tables);
        if (status != STATUS_OK) return status;
        // Counted after the change succeeded: if the third of five rows fails, the count stays at
        // 2.
        addRowTouched();
    }
    // The last row changed is written now, not when the table is closed:
    // a table held by DS_LockTable stays open.
    return xbase_flush(table);
}
