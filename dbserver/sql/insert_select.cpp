/* INSERT ... SELECT: the first row of the SELECT (in its walk order) as
 * one new record of the target table. Target fields are matched by the
 * result columns' names; a result column that names no field of the
 * target is passed over. The values are taken from the source row as
 * typed values, not as display texts, so that every one is stored by the
 * target field's own type: a logical stays a logical, a date keeps its
 * century. */
#include <cstring>
#include <vector>

#include "apxapi.h"
#include "catalog/catalog_lookup.h"
#include "sql/cursor.h"
#include "sql/data_change.h"
#include "sql/row_assign.h"
#include "sql/row_evaluator.h"
#include "sql/sql_call.h"
#include "table/open_table.h"
#include "table/value_text.h"

namespace {

struct OwnedValues {
    std::vector<SqlValue> values;
    std::vector<bool> present;
    ~OwnedValues() {
        for (SqlValue &value : values) freeValueText(&value);
    }
};

// SELECT *: every column of every FROM table, in the description's order.
int32_t readAllColumns(OwnedValues &row, const SelectStmt *select, const ResultSet *set) {
    int32_t j = 0;
    for (const TableRef *entry = select->fromList; entry; entry = entry->next) {
        TableInfo info;
        if (findTable(&info, entry->qualifier, entry->tableName) != STATUS_OK) return STATUS_FAILURE;
        for (int32_t position = 1; position <= info.colCount; ++position, ++j) {
            if (j >= set->count) return STATUS_FAILURE;
            if ((set->types[j] & 0x7FFF) == VALUE_MEMO) continue;
            ColumnRef column{entry->tableName, set->names[j]};
            int32_t status = getPathVarValue(&row.values[j], &column, RowSource(entry->dataFile, select->fromList));
            if (status != STATUS_OK) return status;
            row.present[j] = true;
        }
    }
    return STATUS_OK;
}

int32_t readSelectItems(OwnedValues &row, const SelectStmt *select, const ResultSet *set) {
    const SelectList *list = select->selectList;
    if (!list || list->count != set->count) return STATUS_FAILURE;
    RowSource source(select->fromList->dataFile, select->fromList);
    for (int32_t i = 0; i < list->count; ++i) {
        if ((set->types[i] & 0x7FFF) == VALUE_MEMO) continue;
        int32_t status = evalExpr(&row.values[i], list->expressions[i], source, 0);
        if (status != STATUS_OK) return status;
        row.present[i] = true;
    }
    return STATUS_OK;
}

// The first row of the SELECT as typed values: 0, or 0x8000 when it has
// no row or a value cannot be read.
int32_t readFirstRow(OwnedValues &row, StmtObj *select, const ResultSet *set) {
    Cursor *cursor = newCursor(select);
    if (!cursor) return STATUS_FAILURE;
    int32_t status = openCursor(cursor);
    if (status == STATUS_OK) {
        const auto *record = static_cast<const SelectStmt *>(select->record);
        if (cursor->atEnd) status = STATUS_FAILURE;
        else if (record->selectList && record->selectList->kind == KIND_SELECT_STAR)
            status = readAllColumns(row, record, set);
        else
            status = readSelectItems(row, record, set);
        closeCursor(cursor, 0);
    }
    dlmSystem_apxFree(cursor);
    return status == STATUS_OK ? STATUS_OK : STATUS_FAILURE;
}

// A character field takes only texts: numbers and logicals are written out.
int32_t convertForField(SqlValue *value, XbaseField *field) {
    if (xbase_fieldType(field) != 'C' || valueHasText(value)) return STATUS_OK;
    char *text = nullptr;
    if (value->type == VALUE_LOGICAL) {
        text = dupString(value->cell.number ? "T" : "F");
        if (!text) return STATUS_FAILURE;
    } else if (valueToString(&text, value) != STATUS_OK) {
        return STATUS_FAILURE;
    }
    value->type = VALUE_CHARACTER;
    value->cell.text = text;
    return STATUS_OK;
}

int32_t storeRow(XbaseTable *table, OwnedValues &row, const ResultSet *set) {
    std::vector<RowValue> targets;
    for (int32_t i = 0; i < set->count; ++i) {
        if (!row.present[i] || !set->names[i]) continue;
        XbaseField *field = xbase_fieldByName(table, set->names[i]);
        if (!field) continue;
        if (convertForField(&row.values[i], field) != STATUS_OK) return STATUS_FAILURE;
        targets.push_back(RowValue{set->names[i], 0, &row.values[i], 0});
    }
    return assignRowValues(table, targets.data(), static_cast<int32_t>(targets.size()));
}

} // namespace

int32_t executeInsertSelect(InsertStmt *statement) {
    setRowsTouched(0);
    if (!statement || !statement->select || !statement->table) return STATUS_FAILURE;
    StmtObj select{SQL_STMT_SELECT, statement->select};
    ResultSet *set = selectResultSet(&select);
    if (!set) return STATUS_FAILURE;
    OwnedValues row;
    row.values.assign(static_cast<size_t>(set->count), SqlValue{});
    row.present.assign(static_cast<size_t>(set->count), false);
    int32_t status = readFirstRow(row, &select, set);
    if (status != STATUS_OK) {
        releaseResultSet(set);
        return status;
    }
    const TableRef *target = statement->table;
    XbaseTable *table = openTable(target->qualifier, target->tableName, 1, 0, 1);
    if (!table) {
        releaseResultSet(set);
        return STATUS_FAILURE;
    }
    status = xbase_appendStart(table, 0);
    if (status == 0) status = xbase_blankRecord(table);
    if (status == 0) status = storeRow(table, row, set);
    if (status == 0) status = xbase_append(table);
    int32_t closed = closeTable(table);
    if (status == 0) status = closed;
    releaseResultSet(set);
    if (status == 0) setRowsTouched(1);
    return status;
}
