/* Describing the result columns of a SELECT from its select list and the
 * catalog. */
#include "sql/result_describe.h"

#include <cstring>
#include <string>

#include "apxapi.h"
#include "catalog/catalog_lookup.h"
#include "sql/column_lookup.h"
#include "sql/expr_text.h"
#include "sql/expr_types.h"

namespace {

// A select item that is nothing but a column reference.
bool isBareColumn(const SqlExpr *expr) {
    // Each pointer is tested before the next one is followed, so the order of these tests matters.
    // A true answer also promises that the column reference is there. A null expression, or one of
    // another kind, counts as computed.
    return expr && expr->kind == KIND_EXPR_SIMPLE && expr->prime && expr->prime->kind == KIND_PRIME_ATOM &&
           expr->prime->atom && expr->prime->atom->kind == KIND_ATOM_COLUMN && expr->prime->atom->columnRef;
}

} // namespace

// The answer points into the argument and allocates nothing, so it lasts only as long as that text
// and must be copied to be kept. "T.NAME" gives "NAME", and "A.B.C" gives "B.C", because the
// search stops at the first dot.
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

// The caller owns the returned set and releases it with freeResultSet. A count of 0 gives an empty
// set and may come with null expressions.
ResultSet *describeSelectList(const TableRef *fromList, int32_t count, SqlExpr *const *expressions) {
    if (count < 0 || (count > 0 && !expressions)) return nullptr;
    ResultSet *set = newResultSet(count);
    if (!set) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const SqlExpr *expr = expressions[i];
        bool bare = isBareColumn(expr);
        ColumnInfo column{};
        // For a bare column the type lookup is also handed the column record, which
        // setResultColumn reads further down. One item without a type gives up the whole set,
        // including the columns already described.
        int32_t type = exprType(expr, fromList, bare ? &column : nullptr);
        if (type == kNoType) {
            freeResultSet(set);
            return nullptr;
        }
        // An expression without an engine form (a DATE text) keeps what
        // was rendered of it.
        std::string text;
        exprToText(text, expr);
        // The rendered text dies at the end of this pass, and resultColumnName points into it, so
        // the set needs a copy of its own.
        char *name = dupString(resultColumnName(text.c_str()));
        if (!name) {
            freeResultSet(set);
            return nullptr;
        }
        // Once stored here the name belongs to the set, so the failure exit below releases it
        // through freeResultSet.
        set->names[i] = name;
        if (bare) {
            // The last argument 0 keeps the rendered name just stored; only type, nullability and
            // size come from the catalog.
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
        if (!entry->tableName || findTable(&info, entry->qualifier, entry->tableName) != STATUS_OK) return nullptr;
        // The limit is tested by subtraction, so the sum cannot overflow. With 32000 columns so
        // far and 800 more, 32000 is above 32767 - 800 = 31967 and the list is refused before the
        // addition.
        if (info.colCount < 0 || total > 32767 - info.colCount) return nullptr;
        total += info.colCount;
    }
    ResultSet *set = newResultSet(total);
    if (!set) return nullptr;
    int32_t next = 0;
    // The second pass asks the catalog again, while the set was sized by the first. The tests on
    // next catch a count that differs between the two.
    for (const TableRef *entry = fromList; entry; entry = entry->next) {
        TableInfo info{};
        if (findTable(&info, entry->qualifier, entry->tableName) != STATUS_OK) {
            freeResultSet(set);
            return nullptr;
        }
        for (int32_t position = 1; position <= info.colCount; ++position) {
            ColumnInfo column{};
            // Catalog positions start at 1 but set entries at 0, and next runs on across the
            // tables. The bound is tested first, so a longer second pass never writes beyond the
            // arrays.
            if (next >= total || findColumnByPosition(&column, entry->qualifier, entry->tableName, position) != STATUS_OK ||
                setResultColumn(set, next, &column, 1) != STATUS_OK) {
                freeResultSet(set);
                return nullptr;
            }
            ++next;
        }
    }
    // A shorter second pass would leave trailing entries without a name, so it is refused as well.
    if (next != total) {
        freeResultSet(set);
        return nullptr;
    }
    return set;
}
