/* Filling a result set with the current row's value texts. */
#include "sql/result_fill.h"

#include <cstring>

#include "apxapi.h"
#include "catalog/catalog_lookup.h"
#include "sql/result_set.h"
#include "table/date_values.h"
#include "table/value_text.h"

namespace {

// Removes the blank fill of a field text in place: trailing blanks, and
// for a number the leading ones as well (numbers are right-aligned).
void removeBlankFill(char *text, bool number) {
    strpspc(text);
    if (!number) return;
    size_t skip = std::strspn(text, " ");
    // The two ranges overlap, hence memmove. The extra byte carries the terminator along: "  12"
    // has skip 2 and moves three bytes.
    if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

} // namespace

void clearResultValues(ResultSet *set) {
    if (!set || !set->values) return;
    for (int32_t i = 0; i < set->count; ++i) {
        dlmSystem_apxFree(set->values[i]);
        // The pointer is cleared because the set lives on: the next fetch and freeResultSet both
        // release whatever they find here.
        set->values[i] = nullptr;
    }
}

int32_t fetchRowValues(ResultSet *set, const StmtObj *statement, int32_t fetchedBefore) {
    if (!set || !statement || statement->kind != SQL_STMT_SELECT || !statement->record) return STATUS_FAILURE;
    // Texts of an earlier row are released whether or not that fetch
    // succeeded (a failed fetch leaves the texts it had filled).
    (void)fetchedBefore;
    // Clearing comes before any evaluation, so a fetch that fails part way cannot leave texts of
    // the previous row beside those of the new one.
    clearResultValues(set);
    const auto *select = static_cast<const SelectStmt *>(statement->record);
    if (!select->selectList || !select->fromList) return STATUS_FAILURE;
    if (select->selectList->kind == KIND_SELECT_STAR) return fetchAllColumnValues(set, select->fromList);
    // The first table of the FROM list is passed as the row's own table, with the whole list
    // beside it for the other columns.
    RowSource rows(select->fromList->dataFile, select->fromList);
    return fetchSelectListValues(set, rows, select->selectList->expressions, select->selectList->count);
}

// The count may be smaller than the set's, and the entries beyond it are then left alone. A
// failing item ends the loop with its status, while the items before it keep their new texts.
int32_t fetchSelectListValues(ResultSet *set, const RowSource &rows, SqlExpr *const *expressions, int32_t count) {
    if (!set || count < 0 || count > set->count || (count > 0 && !expressions)) return STATUS_FAILURE;
    for (int32_t i = 0; i < count; ++i) {
        SqlValue value{};
        int32_t status = evalExpr(&value, expressions[i], rows, VALUE_NONE);
        char *text = nullptr;
        if (status == STATUS_OK) {
            if (value.type == VALUE_DATE) {
                char display[64];
                // A date value that carries no text is passed on as eight blanks instead of a null
                // pointer.
                status = dateToDisplayText(display, sizeof display, value.cell.text ? value.cell.text : "        ");
                if (status == STATUS_OK) {
                    text = dupString(display);
                    if (!text) status = STATUS_FAILURE;
                }
            } else {
                status = valueToString(&text, &value);
            }
        }
        // The value is released on success and on failure alike, before the status is looked at.
        // The text outlives it and goes to the set, so it must not point into the value.
        freeValueText(&value);
        if (status != STATUS_OK) return status;
        // The old text is given up only once its replacement exists, so a failed item leaves its
        // entry as it was.
        dlmSystem_apxFree(set->values[i]);
        set->values[i] = text;
    }
    return STATUS_OK;
}

int32_t fetchAllColumnValues(ResultSet *set, const TableRef *fromList) {
    if (!set) return STATUS_FAILURE;
    int32_t j = 0;
    // Tables and columns are walked in the order describeAllColumns used, with j running on across
    // tables. If two tables have 3 and 2 columns, the second one fills entries 3 and 4.
    for (const TableRef *entry = fromList; entry; entry = entry->next) {
        TableInfo info{};
        int32_t status = findTable(&info, entry->qualifier, entry->tableName);
        if (status != STATUS_OK) return status;
        for (int32_t k = 0; k < info.colCount; ++k, ++j) {
            // The field is read by the name stored at description time, so an entry without a
            // name, or a catalog that now lists more columns than the set holds, ends the fetch.
            if (j >= set->count || !set->names[j]) return STATUS_FAILURE;
            char *text = fieldDisplayText(entry->dataFile, set->names[j]);
            if (!text) return STATUS_FAILURE;
            int32_t type = 0;
            unpackTypeNullable(&type, nullptr, set->types[j]);
            if (type == VALUE_DATE) {
                // A date keeps at most its first eight characters; a shorter text stays as it is.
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
