/* The statements that change data or tables: UPDATE and DELETE over the
 * rows their condition accepts, INSERT of values and of a SELECT's rows,
 * CREATE and DROP TABLE, and the rows-touched count. */

#include "sql/run/data_change.h"

#include "sql/lex/tokens.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "access/fields.h"
#include "access/table_files.h"
#include "apxapi.h"
#include "base/dates.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "base/text.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_records.h"
#include "sql/eval/evaluator.h"
#include "sql/index/index_walk.h"
#include "sql/run/cursor.h"
#include "sql/run/sql_call.h"
#include "table/open_table.h"
#include "table/table_create.h"

namespace dbserver {

/* --- The rows-touched count. It belongs to the data-changing statement that
 * ran last: UPDATE, DELETE (with or without WHERE) and INSERT start it at
 * 0; statements that touch no rows (CREATE, DROP) neither read nor keep it. */
namespace {
int32_t count = 0;
}

int32_t rowsTouched() { return count; }
void setRowsTouched(int32_t value) { count = value; }
void addRowTouched() { ++count; }

bool statementCountsRows(uint16_t kind) {
    return kind == SQL_STMT_UPDATE || kind == SQL_STMT_DELETE || kind == SQL_STMT_INSERT;
}

/* --- Applying UPDATE's SET items or DELETE's mark to the rows a condition
 * accepts. */
namespace {

// The record numbers of the rows the condition accepts, in walk order.
// The walk stays with the caller, which asks it again for each row.
int32_t collectRows(std::vector<long> &rows, ConditionWalk &walk, XbaseTable *table, Condition *where,
                    const TableRef *tables) {
    int32_t status = beginConditionWalk(&walk, where, table, tables);
    while (status == STATUS_OK && !walk.atEnd) {
        rows.push_back(xbase_recordNumber(table));
        status = nextConditionRow(&walk);
    }
    return status;
}

int32_t applyToCurrentRow(int32_t mode, XbaseTable *table, SetItem *const *items, int32_t count,
                          const TableRef *tables) {
    switch (mode) {
    case APPLY_UPDATE:
        return assignSetList(table, items, count, tables);
    case APPLY_DELETE:
        return xbase_delete(table) == 0 ? STATUS_OK : STATUS_FAILURE;
    default:
        return STATUS_FAILURE;
    }
}

// One row found by the walk, changed under its record lock: locked, read
// again from the file, tested again (a row another process changed so
// that it no longer matches, or deleted, is left alone), changed and
// written, then unlocked. No other process's change is overwritten.
int32_t applyUnderLock(bool *changed, int32_t mode, ConditionWalk &walk, long record, SetItem *const *items,
                       int32_t count, const TableRef *tables) {
    XbaseTable *table = walk.filter.table;
    int32_t answer = lockRecordWithRetries(table, record);
    if (answer != 0) return answer;
    answer = xbase_go(table, record);
    int32_t status = answer;
    if (answer == 0) {
        int32_t still = walkAcceptsCurrentRow(&walk);
        if (still == 0)
            status = applyToCurrentRow(mode, table, items, count, tables);
        else
            status = still == 1 ? int32_t{STATUS_OK} : still;
        *changed = still == 0 && status == STATUS_OK;
    }
    int unlocked = xbase_unlock(table); // writes the row back
    if (status == STATUS_OK && unlocked != 0) {
        *changed = false;
        return unlocked;
    }
    return status;
}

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
    list.values.assign(static_cast<size_t>(count), SqlValue{});
    std::vector<RowValue> row(static_cast<size_t>(count));
    RowSource source(table, tables);
    for (int32_t i = 0; i < count; ++i) {
        const SetItem *item = items[i];
        if (!item || !item->columnName) return STATUS_FAILURE;
        int32_t type = 0;
        if (fieldValueType(&type, xbase_fieldByName(table, item->columnName)) != STATUS_OK)
            return STATUS_FAILURE;
        int32_t status = evalExpr(&list.values[i], item->value, source, type);
        if (status != STATUS_OK) return status;
        row[i] = RowValue{item->columnName, 0, &list.values[i], 0};
    }
    return assignRowValues(table, row.data(), count);
}

int32_t applyToRows(int32_t mode, XbaseTable *table, SetItem *const *items, int32_t count, Condition *where,
                    const TableRef *tables) {
    setRowsTouched(0);
    if (!table) return STATUS_FAILURE;
    if (xbase_readOnly(table) || changeWouldMissOwnIndex(table)) {
        extmain_setPendingError(ERR_TABLE_READ_ONLY);
        return STATUS_FAILURE;
    }
    std::vector<long> rows;
    ConditionWalk walk{};
    int32_t status = collectRows(rows, walk, table, where, tables);
    if (status != STATUS_OK) return status;
    for (long record : rows) {
        bool changed = false;
        status = applyUnderLock(&changed, mode, walk, record, items, count, tables);
        if (status != STATUS_OK) return status;
        if (changed) addRowTouched();
    }
    // The last row changed is written now, not when the table is closed:
    // a table held by DS_LockTable stays open.
    return xbase_flush(table);
}

/* --- Checking and assigning the values of one row. */
namespace {

XbaseField *fieldOf(XbaseTable *table, const RowValue &value) {
    return value.name ? xbase_fieldByName(table, value.name) : xbase_fieldByNumber(table, value.number);
}

// The number text a numeric field would be given, or empty when the value
// carries none (the assignment itself then decides).
std::string numberTextOf(const SqlValue *value, int negate) {
    if (value->type == VALUE_INTEGER) {
        long number = value->cell.number;
        if (negate) number = -number;
        char text[24];
        std::snprintf(text, sizeof text, "%ld", number);
        return text;
    }
    if (valueHasText(value) && value->cell.text) return value->cell.text;
    return {};
}

} // namespace

int32_t checkValueFits(XbaseField *field, const SqlValue *value, int negate) {
    if (!field || !value) return STATUS_OK;
    switch (xbase_fieldType(field)) {
    case 'M':
        return ERR_VALUE_TYPE_MISMATCH;
    case 'D': {
        char date[kDateTextSize];
        return valueToDateText(date, value) == STATUS_OK ? int32_t{STATUS_OK} : int32_t{ERR_BAD_DATE};
    }
    case 'N':
    case 'F': {
        std::string text = numberTextOf(value, value->type == VALUE_INTEGER ? negate : 0);
        if (text.empty()) return STATUS_OK;
        std::string stored = formatNumberText(xbase_fieldLength(field), xbase_fieldDecimals(field),
                                              text.c_str(), value->type == VALUE_INTEGER ? 0 : negate);
        if (stored.find('*') != std::string::npos) return ERR_VALUE_TYPE_MISMATCH;
        return STATUS_OK;
    }
    default:
        return STATUS_OK;
    }
}

int32_t assignRowValues(XbaseTable *table, const RowValue *values, int32_t n) {
    if (!table || (n > 0 && !values)) return STATUS_FAILURE;
    for (int32_t i = 0; i < n; ++i) {
        if (!values[i].value) continue;
        XbaseField *field = fieldOf(table, values[i]);
        if (!field) return STATUS_FAILURE;
        int32_t check = checkValueFits(field, values[i].value, values[i].negate);
        if (check != STATUS_OK) {
            extmain_setPendingError(check);
            return STATUS_FAILURE;
        }
    }
    char *record = xbase_recordBuffer(table);
    unsigned width = xbase_recordWidth(table);
    if (!record || width == 0) return STATUS_FAILURE;
    std::vector<char> before(record, record + width);
    for (int32_t i = 0; i < n; ++i) {
        if (!values[i].value) continue;
        int32_t status =
            assignField(table, values[i].name, values[i].number, values[i].value, values[i].negate);
        if (status != STATUS_OK) {
            std::memcpy(record, before.data(), width);
            return status;
        }
    }
    return STATUS_OK;
}

/* --- UPDATE and DELETE: open the statement's table, apply to the rows its
 * WHERE condition accepts, close. DELETE without WHERE removes every
 * record physically and counts the live rows it removed. */
namespace {

int32_t closedWith(int32_t status, TableRef *tables) {
    int32_t closed = closeTableList(tables);
    return status != STATUS_OK ? status : closed;
}

// The rows of the table that are not marked deleted, in record order.
int32_t countLiveRows(XbaseTable *table, int32_t *count) {
    *count = 0;
    if (xbase_selectTag(table, nullptr) != 0) return STATUS_FAILURE;
    int answer = xbase_top(table);
    while (answer == 0 && !xbase_eof(table)) {
        if (!xbase_deleted(table)) ++*count;
        answer = xbase_skip(table, 1);
    }
    return answer == 0 || answer == XBASE_EOF ? STATUS_OK : answer;
}

int32_t removeAllRows(XbaseTable *table) {
    setRowsTouched(0);
    if (!table) return STATUS_FAILURE;
    if (xbase_readOnly(table) || changeWouldMissOwnIndex(table)) {
        extmain_setPendingError(ERR_TABLE_READ_ONLY);
        return STATUS_FAILURE;
    }
    int32_t live = 0;
    int32_t status = countLiveRows(table, &live);
    if (status != STATUS_OK) return status;
    int answer = xbase_removeRecords(table, 1, 0x7FFFFFFF);
    if (answer != 0) return answer;
    setRowsTouched(live);
    return STATUS_OK;
}

} // namespace

int32_t executeUpdate(UpdateStmt *statement) {
    setRowsTouched(0);
    if (!statement || !statement->table) return STATUS_FAILURE;
    if (openTableList(statement->table, 1) != STATUS_OK) return STATUS_FAILURE;
    int32_t status = applyToRows(APPLY_UPDATE, statement->table->dataFile, statement->setItems,
                                 statement->setItemCount, statement->where, statement->table);
    return closedWith(status, statement->table);
}

int32_t executeDelete(DeleteStmt *statement) {
    setRowsTouched(0);
    if (!statement || !statement->table) return STATUS_FAILURE;
    if (openTableList(statement->table, 1) != STATUS_OK) return STATUS_FAILURE;
    XbaseTable *table = statement->table->dataFile;
    int32_t status = statement->where
                         ? applyToRows(APPLY_DELETE, table, nullptr, 0, statement->where, statement->table)
                         : removeAllRows(table);
    return closedWith(status, statement->table);
}

/* --- INSERT ... VALUES: one new record built from blanks, the values stored
 * by column name (with a column list) or by field position, checked as a
 * whole before anything is stored, and appended once all are in. */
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
    int32_t status =
        changeWouldMissOwnIndex(table) ? int32_t{XBASE_ERR_READ_ONLY} : xbase_appendStart(table, 0);
    if (status == 0) status = xbase_blankRecord(table);
    if (status == 0) status = storeValues(table, statement, columnCount);
    if (status == 0) status = xbase_append(table);
    int32_t closed = closeTable(table);
    if (status == 0) status = closed;
    if (status == 0) setRowsTouched(1);
    return status;
}

/* --- INSERT ... SELECT: the first row of the SELECT (in its walk order) as
 * one new record of the target table. Target fields are matched by the
 * result columns' names; a result column that names no field of the
 * target is passed over. The values are taken from the source row as
 * typed values, not as display texts, so that every one is stored by the
 * target field's own type: a logical stays a logical, a date keeps its
 * century. */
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
            int32_t status =
                getPathVarValue(&row.values[j], &column, RowSource(entry->dataFile, select->fromList));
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
        if (cursor->atEnd)
            status = STATUS_FAILURE;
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
    status = changeWouldMissOwnIndex(table) ? int32_t{XBASE_ERR_READ_ONLY} : xbase_appendStart(table, 0);
    if (status == 0) status = xbase_blankRecord(table);
    if (status == 0) status = storeRow(table, row, set);
    if (status == 0) status = xbase_append(table);
    int32_t closed = closeTable(table);
    if (status == 0) status = closed;
    releaseResultSet(set);
    if (status == 0) setRowsTouched(1);
    return status;
}

/* --- CREATE TABLE and DROP TABLE: the table's data file and its catalog rows
 * together, through table access. Neither touches rows, so neither reads
 * or keeps the rows-touched count. */
namespace {

// The type token of FLOAT columns (field letter F), which no keyword names.
constexpr int32_t kFloatTypeToken = 356;

int32_t letterForToken(int32_t token) {
    switch (token) {
    case TOKEN_CHAR:
        return 'C';
    case TOKEN_DECIMAL:
    case TOKEN_INTEGER:
    case TOKEN_REAL:
    case TOKEN_NUMERIC:
    case TOKEN_SMALLINT:
    case TOKEN_DOUBLE_PRECISION:
        return 'N';
    case TOKEN_DATE:
        return 'D';
    case kFloatTypeToken:
        return 'F';
    case TOKEN_LOGICAL:
        return 'L';
    default:
        return 0;
    }
}

} // namespace

std::vector<ColumnSpec> columnSpecsOf(TableElement *const *definitions, int32_t n) {
    std::vector<ColumnSpec> columns;
    if (!definitions || n <= 0) return columns;
    columns.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const ColumnDef *column = definitions[i] ? definitions[i]->column : nullptr;
        if (!column || !column->type) {
            columns.push_back({nullptr, 0, 0, 0, 0});
            continue;
        }
        columns.push_back({column->columnName, letterForToken(column->type->typeToken), column->type->width,
                           column->type->scale, column->nullable});
    }
    return columns;
}

int32_t executeCreateTable(CreateTableStmt *statement) {
    if (!statement || !statement->tableName) return STATUS_FAILURE;
    std::vector<ColumnSpec> columns = columnSpecsOf(statement->elements, statement->elementCount);
    return createTable(statement->qualifier, statement->tableName, columns.empty() ? nullptr : columns.data(),
                       statement->elementCount);
}

namespace {

// A table that an open cursor or the simple query reads is not dropped:
// its files, and a handle DS_LockTable holds, would go from under the
// reader.
bool tableIsRead(const char *qualifier, const char *name) {
    char path[kTablePathSize];
    char alias[kTablePathSize];
    if (resolveTable(path, alias, qualifier ? qualifier : kDefaultOwner, name) != STATUS_OK) return false;
    if (cursorTable_readsTable(alias)) return true;
    XbaseTable *held = heldQueryTable();
    const char *queried = held ? xbase_alias(held) : nullptr;
    return queried && strcasecmp(queried, alias) == 0;
}

} // namespace

int32_t executeDropTable(DropTableStmt *statement) {
    if (!statement || !statement->tableName) return STATUS_FAILURE;
    if (tableIsRead(statement->qualifier, statement->tableName)) return STATUS_FAILURE;
    return dropTable(statement->qualifier, statement->tableName);
}

} // namespace dbserver
