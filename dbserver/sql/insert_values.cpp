/* INSERT ... VALUES: one new record built from blanks, the values stored
 * by column name (with a column list) or by field position, checked as a
 * whole before anything is stored, and appended once all are in. */
#include <cstring>
#include <vector>

#include "apxapi.h"
#include "catalog/catalog_lookup.h"
#include "sql/data_change.h"
#include "sql/row_assign.h"
#include "table/open_table.h"

namespace {

// The value an INSERT atom stands for; false for NULL (the field keeps
// its blank). Texts stay the statement's.
bool atomValue(SqlValue *out, const Atom *atom) {
    *out = SqlValue{};
    switch (atom->kind) {
    case KIND_ATOM_LITERAL:
        if (!atom->literal) return false;
        std::memcpy(static_cast<void *>(out), atom->literal, sizeof *out);
        return true;
    case KIND_ATOM_DATE:
        out->type = VALUE_CHARACTER;
        out->cell.text = atom->dateText;
        return atom->dateText != nullptr;
    default:
        return false;
    }
}

int32_t storeValues(XbaseTable *table, const InsertStmt *statement, int32_t columnCount) {
    int32_t n = statement->valueCount;
    if (n < 0 || (n > 0 && !statement->values)) return STATUS_FAILURE;
    if (!statement->columnNames && n > columnCount) return STATUS_FAILURE;
    if (statement->columnNames && n > statement->columnCount) return STATUS_FAILURE;
    std::vector<SqlValue> values(static_cast<size_t>(n));
    std::vector<RowValue> row(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const Atom *atom = statement->values[i];
        if (!atom) return STATUS_FAILURE;
        row[i].name = statement->columnNames ? statement->columnNames[i] : nullptr;
        row[i].number = i + 1;
        row[i].negate = atom->negate;
        row[i].value = atomValue(&values[i], atom) ? &values[i] : nullptr;
    }
    return assignRowValues(table, row.data(), n);
}

} // namespace

int32_t executeInsert(InsertStmt *statement) {
    setRowsTouched(0);
    if (!statement || !statement->table) return STATUS_FAILURE;
    if (statement->select) return executeInsertSelect(statement);
    const TableRef *target = statement->table;
    int32_t columnCount = 0;
    if (!statement->columnNames) {
        TableInfo info;
        int32_t found = findTable(&info, target->qualifier, target->tableName);
        if (found != STATUS_OK) return found;
        columnCount = info.colCount;
    }
    XbaseTable *table = openTable(target->qualifier, target->tableName, 1, 0, 1);
    if (!table) return STATUS_FAILURE;
    int32_t status = xbase_appendStart(table, 0);
    if (status == 0) status = xbase_blankRecord(table);
    if (status == 0) status = storeValues(table, statement, columnCount);
    if (status == 0) status = xbase_append(table);
    int32_t closed = closeTable(table);
    if (status == 0) status = closed;
    if (status == 0) setRowsTouched(1);
    return status;
}
