/* Result sets: making, describing and filling the columns of a SELECT. */

#include "sql/eval/result_set.h"

#include <cstring>
#include <new>
#include <string>

#include "apxapi.h"
#include "base/dates.h"
#include "base/number_text.h"
#include "base/text.h"
#include "catalog/catalog_lookup.h"
#include "sql/check/types.h"
#include "sql/parse/tree.h"
#include "sql/parse/tree_text.h"

namespace dbserver {

/* --- Creating, filling from the catalog and releasing result sets, and the
 * packing of type words and sizes. */
namespace {

constexpr int32_t kMaxColumns = 32767;

size_t alignUp(size_t offset, size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

} // namespace

ResultSet *newResultSet(int32_t n) {
    if (n < 0 || n > kMaxColumns) return nullptr;
    auto *set = static_cast<ResultSet *>(dlmSystem_apxCalloc(1, sizeof(ResultSet)));
    if (!set) return nullptr;
    size_t count = static_cast<size_t>(n);
    size_t valuesAt = 0;
    size_t namesAt = valuesAt + count * sizeof(char *);
    size_t typesAt = alignUp(namesAt + count * sizeof(char *), 2);
    size_t sizesAt = alignUp(typesAt + count * sizeof(uint16_t), 4);
    // 16n + 6 bytes hold the arrays with 4-byte pointers; wider pointers
    // (a 64-bit tool build) need the arrays' own size.
    size_t needed = sizesAt + count * sizeof(int32_t);
    size_t blockSize = 16 * count + 6;
    if (blockSize < needed) blockSize = needed;
    auto *block = static_cast<uint8_t *>(dlmSystem_apxCalloc(1, blockSize));
    if (!block) {
        dlmSystem_apxFree(set);
        return nullptr;
    }
    set->count = static_cast<int16_t>(n);
    set->values = reinterpret_cast<char **>(block + valuesAt);
    set->names = reinterpret_cast<char **>(block + namesAt);
    set->types = reinterpret_cast<uint16_t *>(block + typesAt);
    set->sizes = reinterpret_cast<int32_t *>(block + sizesAt);
    set->spare = block + sizesAt + count * sizeof(int32_t);
    set->block = block;
    return set;
}

void freeResultSet(ResultSet *set) {
    if (!set) return;
    for (int32_t i = 0; i < set->count; ++i) {
        dlmSystem_apxFree(set->names[i]);
        dlmSystem_apxFree(set->values[i]);
    }
    dlmSystem_apxFree(set->block);
    dlmSystem_apxFree(set);
}

int32_t setResultColumn(ResultSet *set, int32_t i, const ColumnInfo *column, int copyName) {
    if (!set || !column || i < 0 || i >= set->count) return STATUS_FAILURE;
    if (copyName) {
        char name[sizeof column->name + 1];
        size_t n = strnlen(column->name, sizeof column->name);
        std::memcpy(name, column->name, n);
        name[n] = '\0';
        char *copy = dupString(name);
        if (!copy) return STATUS_FAILURE;
        dlmSystem_apxFree(set->names[i]);
        set->names[i] = copy;
    }
    packTypeNullable(&set->types[i], column->type, column->nullsOk);
    if (column->type == VALUE_DECIMAL || column->type == VALUE_INTEGER)
        packWidthDecimals(&set->sizes[i], column->width, column->decimals);
    else
        set->sizes[i] = column->width;
    return STATUS_OK;
}

int32_t lookupTableInfo(TableInfo *out, const char *owner, const char *table) {
    return findTable(out, owner, table);
}

int32_t lookupColumnAt(ColumnInfo *out, const char *owner, const char *table, int32_t position) {
    return findColumnByPosition(out, owner, table, position);
}

void packTypeNullable(uint16_t *out, int32_t type, int32_t nullable) {
    if (!out) return;
    *out = static_cast<uint16_t>((static_cast<uint32_t>(type) & 0x7FFF) | (nullable ? kNullableBit : 0));
}

void unpackTypeNullable(int32_t *type, int32_t *nullable, uint16_t word) {
    if (type) *type = word & 0x7FFF;
    if (nullable) *nullable = (word & kNullableBit) ? 1 : 0;
}

void packWidthDecimals(int32_t *out, int32_t width, int32_t decimals) {
    if (!out) return;
    *out = ((width & 0xFF) << 8) | (decimals & 0xFF);
}

void unpackWidthDecimals(int32_t *high, int32_t *low, int32_t packed) {
    if (!high || !low) return;
    *high = packed & 0xFF00;
    *low = packed & 0xFF;
}

/* --- Describing the result columns of a SELECT from its select list and the
 * catalog. */
namespace {

// A select item that is nothing but a column reference.
bool isBareColumn(const SqlExpr *expr) {
    return expr && expr->kind == KIND_EXPR_SIMPLE && expr->prime && expr->prime->kind == KIND_PRIME_ATOM &&
           expr->prime->atom && expr->prime->atom->kind == KIND_ATOM_COLUMN && expr->prime->atom->columnRef;
}

} // namespace

const char *resultColumnName(const char *text) {
    if (!text) return nullptr;
    const char *dot = std::strchr(text, '.');
    return dot ? dot + 1 : text;
}

ResultSet *describeSelect(const StmtObj *statement) {
    if (!statement || statement->kind != SQL_STMT_SELECT || !statement->record) return nullptr;
    const auto *select = static_cast<const SelectStmt *>(statement->record);
    if (!select->selectList) return nullptr;
    if (select->selectList->kind == KIND_SELECT_STAR) return describeAllColumns(select->fromList);
    if (select->selectList->kind != KIND_SELECT_EXPRESSIONS) return nullptr;
    return describeSelectList(select->fromList, select->selectList->count, select->selectList->expressions);
}

ResultSet *describeSelectList(const TableRef *fromList, int32_t count, SqlExpr *const *expressions) {
    if (count < 0 || (count > 0 && !expressions)) return nullptr;
    ResultSet *set = newResultSet(count);
    if (!set) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const SqlExpr *expr = expressions[i];
        bool bare = isBareColumn(expr);
        ColumnInfo column{};
        int32_t type = exprType(expr, fromList, bare ? &column : nullptr);
        if (type == kNoType) {
            freeResultSet(set);
            return nullptr;
        }
        // An expression without an engine form (a DATE text) keeps what
        // was rendered of it.
        std::string text;
        exprToText(text, expr);
        char *name = dupString(resultColumnName(text.c_str()));
        if (!name) {
            freeResultSet(set);
            return nullptr;
        }
        set->names[i] = name;
        if (bare) {
            if (setResultColumn(set, i, &column, 0) != STATUS_OK) {
                freeResultSet(set);
                return nullptr;
            }
        } else {
            packTypeNullable(&set->types[i], type, 0);
            set->sizes[i] = 0;
        }
    }
    return set;
}

ResultSet *describeAllColumns(const TableRef *fromList) {
    int32_t total = 0;
    for (const TableRef *entry = fromList; entry; entry = entry->next) {
        TableInfo info{};
        if (!entry->tableName || findTable(&info, entry->qualifier, entry->tableName) != STATUS_OK)
            return nullptr;
        if (info.colCount < 0 || total > 32767 - info.colCount) return nullptr;
        total += info.colCount;
    }
    ResultSet *set = newResultSet(total);
    if (!set) return nullptr;
    int32_t next = 0;
    for (const TableRef *entry = fromList; entry; entry = entry->next) {
        TableInfo info{};
        if (findTable(&info, entry->qualifier, entry->tableName) != STATUS_OK) {
            freeResultSet(set);
            return nullptr;
        }
        for (int32_t position = 1; position <= info.colCount; ++position) {
            ColumnInfo column{};
            if (next >= total ||
                findColumnByPosition(&column, entry->qualifier, entry->tableName, position) != STATUS_OK ||
                setResultColumn(set, next, &column, 1) != STATUS_OK) {
                freeResultSet(set);
                return nullptr;
            }
            ++next;
        }
    }
    if (next != total) {
        freeResultSet(set);
        return nullptr;
    }
    return set;
}

/* --- Filling a result set with the current row's value texts. */
namespace {

// Removes the blank fill of a field text in place: trailing blanks, and
// for a number the leading ones as well (numbers are right-aligned).
void removeBlankFill(char *text, bool number) {
    strpspc(text);
    if (!number) return;
    size_t skip = std::strspn(text, " ");
    if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

} // namespace

void clearResultValues(ResultSet *set) {
    if (!set || !set->values) return;
    for (int32_t i = 0; i < set->count; ++i) {
        dlmSystem_apxFree(set->values[i]);
        set->values[i] = nullptr;
    }
}

int32_t fetchRowValues(ResultSet *set, const StmtObj *statement, int32_t fetchedBefore) {
    if (!set || !statement || statement->kind != SQL_STMT_SELECT || !statement->record) return STATUS_FAILURE;
    // Texts of an earlier row are released whether or not that fetch
    // succeeded (a failed fetch leaves the texts it had filled).
    (void)fetchedBefore;
    clearResultValues(set);
    const auto *select = static_cast<const SelectStmt *>(statement->record);
    if (!select->selectList || !select->fromList) return STATUS_FAILURE;
    if (select->selectList->kind == KIND_SELECT_STAR) return fetchAllColumnValues(set, select->fromList);
    RowSource rows(select->fromList->dataFile, select->fromList);
    return fetchSelectListValues(set, rows, select->selectList->expressions, select->selectList->count);
}

namespace {

// The value's text as a result column shows it: a date in display form,
// any other value as valueToString gives it. A value's own text is taken
// over rather than copied again. 0 or the failure; the value is released.
int32_t resultText(SqlValue *value, char **text) {
    *text = nullptr;
    int32_t status;
    if (value->type == VALUE_DATE) {
        char display[64];
        status = dateToDisplayText(display, sizeof display, value->cell.text ? value->cell.text : "        ");
        if (status == STATUS_OK) {
            *text = dupString(display);
            if (!*text) status = STATUS_FAILURE;
        }
    } else if ((value->type == VALUE_CHARACTER || value->type == VALUE_DECIMAL) && value->cell.text) {
        *text = value->cell.text;
        value->cell.text = nullptr;
        status = STATUS_OK;
    } else {
        status = valueToString(text, value);
    }
    freeValueText(value);
    return status;
}

} // namespace

int32_t fetchSelectListValues(ResultSet *set, const RowSource &rows, SqlExpr *const *expressions,
                              int32_t count) {
    if (!set || count < 0 || count > set->count || (count > 0 && !expressions)) return STATUS_FAILURE;
    for (int32_t i = 0; i < count; ++i) {
        SqlValue value{};
        int32_t status = evalExpr(&value, expressions[i], rows, VALUE_NONE);
        char *text = nullptr;
        if (status == STATUS_OK)
            status = resultText(&value, &text);
        else
            freeValueText(&value);
        if (status != STATUS_OK) return status;
        dlmSystem_apxFree(set->values[i]);
        set->values[i] = text;
    }
    return STATUS_OK;
}

int32_t fetchAllColumnValues(ResultSet *set, const TableRef *fromList) {
    if (!set) return STATUS_FAILURE;
    int32_t j = 0;
    for (const TableRef *entry = fromList; entry; entry = entry->next) {
        TableInfo info{};
        int32_t status = findTable(&info, entry->qualifier, entry->tableName);
        if (status != STATUS_OK) return status;
        for (int32_t k = 0; k < info.colCount; ++k, ++j) {
            if (j >= set->count || !set->names[j]) return STATUS_FAILURE;
            char *text = fieldDisplayText(entry->dataFile, set->names[j]);
            if (!text) return STATUS_FAILURE;
            int32_t type = 0;
            unpackTypeNullable(&type, nullptr, set->types[j]);
            if (type == VALUE_DATE) {
                if (std::strlen(text) > 8) text[8] = '\0';
            } else {
                removeBlankFill(text, type == VALUE_DECIMAL || type == VALUE_INTEGER);
            }
            dlmSystem_apxFree(set->values[j]);
            set->values[j] = text;
        }
    }
    return STATUS_OK;
}

/* --- Binding a result set to its SELECT's open tables, and fetching through
 * the binding. Each column's form says how its text is made; the forms
 * give exactly the texts of fetchAllColumnValues (SELECT *) and
 * fetchSelectListValues (a select list). */
namespace {

enum BoundForm : int32_t {
    FORM_FAIL,         // the fetch fails here with the column's status
    FORM_FIELD_TEXT,   // SELECT *: the field's text without its trailing blanks
    FORM_FIELD_NUMBER, // SELECT *: a number's text without its blank fill
    FORM_FIELD_DATE,   // SELECT *: a date in display form
    FORM_COLUMN_VALUE, // a select item that is a column: its value's text
    FORM_EXPRESSION,   // a select item evaluated on the row
};

BoundColumn failingColumn(int32_t status) { return BoundColumn{nullptr, nullptr, FORM_FAIL, status}; }

// SELECT *: the columns of every FROM table in list order, as many of each
// as the catalog gives it, matched to the description's names.
void bindAllColumns(RowBinding *binding, const TableRef *fromList) {
    const ResultSet *set = binding->set;
    int32_t j = 0;
    for (const TableRef *entry = fromList; entry; entry = entry->next) {
        TableInfo info{};
        int32_t status = lookupTableInfo(&info, entry->qualifier, entry->tableName);
        if (status != STATUS_OK) {
            binding->columns.push_back(failingColumn(status));
            return;
        }
        for (int32_t k = 0; k < info.colCount; ++k, ++j) {
            if (j >= set->count) {
                binding->afterLast = STATUS_FAILURE;
                return;
            }
            XbaseField *field = set->names[j] && entry->dataFile
                                    ? xbase_fieldByName(entry->dataFile, set->names[j])
                                    : nullptr;
            if (!field) {
                binding->columns.push_back(failingColumn(STATUS_FAILURE));
                return;
            }
            int32_t type = 0;
            unpackTypeNullable(&type, nullptr, set->types[j]);
            int32_t form = type == VALUE_DATE                               ? FORM_FIELD_DATE
                           : type == VALUE_DECIMAL || type == VALUE_INTEGER ? FORM_FIELD_NUMBER
                                                                            : FORM_FIELD_TEXT;
            binding->columns.push_back(BoundColumn{field, nullptr, form, STATUS_OK});
        }
    }
}

void bindSelectList(RowBinding *binding, const SelectList *list) {
    int32_t count = list->count;
    if (count < 0 || count > binding->set->count || (count > 0 && !list->expressions)) {
        binding->columns.push_back(failingColumn(STATUS_FAILURE));
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const SqlExpr *expr = list->expressions[i];
        XbaseField *field =
            isBareColumn(expr) ? columnField(expr->prime->atom->columnRef, binding->rows) : nullptr;
        binding->columns.push_back(BoundColumn{field, expr, field ? FORM_COLUMN_VALUE : FORM_EXPRESSION, 0});
    }
}

// The text of one bound column on the current row; 0 or the failure.
int32_t boundText(const BoundColumn &column, const RowSource &rows, char **text) {
    *text = nullptr;
    SqlValue value{};
    int32_t status;
    switch (column.form) {
    case FORM_FIELD_TEXT:
    case FORM_FIELD_NUMBER:
        *text = fieldDisplayTextOf(column.field);
        if (!*text) return STATUS_FAILURE;
        removeBlankFill(*text, column.form == FORM_FIELD_NUMBER);
        return STATUS_OK;
    case FORM_FIELD_DATE:
        *text = fieldDisplayTextOf(column.field);
        if (!*text) return STATUS_FAILURE;
        if (std::strlen(*text) > 8) (*text)[8] = '\0';
        return STATUS_OK;
    case FORM_COLUMN_VALUE:
        status = readFieldValue(&value, column.field);
        break;
    case FORM_EXPRESSION:
        status = evalExpr(&value, column.expr, rows, VALUE_NONE);
        break;
    default:
        return column.status != STATUS_OK ? column.status : STATUS_FAILURE;
    }
    if (status != STATUS_OK) {
        freeValueText(&value);
        return status;
    }
    return resultText(&value, text);
}

} // namespace

RowBinding *bindResultSet(const ResultSet *set, const StmtObj *statement) {
    auto *binding = new (std::nothrow) RowBinding{};
    if (!binding) return nullptr;
    binding->set = set;
    const SelectStmt *select = statement && statement->kind == SQL_STMT_SELECT
                                   ? static_cast<const SelectStmt *>(statement->record)
                                   : nullptr;
    if (!set || !select || !select->selectList || !select->fromList) {
        binding->columns.push_back(failingColumn(STATUS_FAILURE));
        return binding;
    }
    binding->rows = RowSource(select->fromList->dataFile, select->fromList);
    if (select->selectList->kind == KIND_SELECT_STAR)
        bindAllColumns(binding, select->fromList);
    else
        bindSelectList(binding, select->selectList);
    return binding;
}

void freeRowBinding(RowBinding *binding) { delete binding; }

int32_t fetchBoundRow(ResultSet *set, const RowBinding *binding) {
    if (!set || !binding || binding->set != set) return STATUS_FAILURE;
    clearResultValues(set);
    int32_t i = 0;
    for (const BoundColumn &column : binding->columns) {
        if (i >= set->count) return STATUS_FAILURE;
        char *text = nullptr;
        int32_t status = boundText(column, binding->rows, &text);
        if (status != STATUS_OK) return status;
        set->values[i++] = text;
    }
    return binding->afterLast;
}

} // namespace dbserver
