/* Statement validation: each parsed statement is checked against the
 * catalog (its tables and columns exist, or for CREATE TABLE do not) and
 * against the static type rules (every expression has a type, compared
 * operands are comparable, assigned values fit their columns, INSERT gives
 * one value per column). A refusal answers 0 and, where the check knows the
 * cause, leaves it as the pending error code; the statement is not touched.
 * Executing the statement is not done here. */
#include "sql/check/validation.h"

#include "apxapi.h"
#include "base/debug.h"
#include "base/errors.h"
#include "catalog/catalog_lookup.h"
#include "sql/check/types.h"

namespace dbserver {

namespace {

// Checks a parsed statement from the top down. A switch on the statement kind picks one check per
// kind, which confirms the tables first and then passes the table list on, because conditions and
// expressions need it to look up the columns they name. Conditions recurse down to single
// comparisons, whose two static types are then matched. Each check answers kValid or kRefused, and
// most stop at the first refusal. Beside that answer, the checks share the pending error code, so
// a refusal can reach the caller with or without a cause.
constexpr int32_t kValid = 1;
constexpr int32_t kRefused = 0;

// A null text equals nothing, not even another null, so callers that want "both missing" to count
// as equal must test for it themselves.
bool sameText(const char *a, const char *b) { return a && b && strcmpi(a, b) == 0; }

// Two FROM entries name the same thing: equal aliases, or (when `p` has
// none) the same table under the same qualifier or both without one.
bool fromEntriesClash(const TableRef *p, const TableRef *q) {
    // The test is not symmetric, since only the alias of `p` decides which names are compared. For
    // `T, T A` the pair (T A, T) passes, but (T, T A) clashes on the table name, so the caller has
    // to try both orders. `T A, T B` passes in both.
    if (p->alias) return sameText(p->alias, q->alias);
    if (!sameText(p->tableName, q->tableName)) return false;
    if (!p->qualifier && !q->qualifier) return true;
    // When just one of the two has a qualifier, sameText answers false and the entries count as
    // different tables.
    return sameText(p->qualifier, q->qualifier);
}

// The table is listed in the catalog under the owner; else -2001 pending.
bool tableInCatalog(const TableRef *table) {
    if (!table || !table->tableName) return false;
    char path[kTablePathSize];
    char alias[kTablePathSize];
    // Only the status matters here; the path and alias are buffers the call needs and are dropped.
    if (resolveTable(path, alias, table->qualifier, table->tableName) == 0) return true;
    extmain_setPendingError(ERR_TABLE_NOT_IN_CATALOG);
    return false;
}

// A range test, so it depends on the other value types being numbered between VALUE_CHARACTER and
// VALUE_MEMO.
bool isValueType(int32_t type) { return type >= VALUE_CHARACTER && type <= VALUE_MEMO; }

} // namespace

// The kind alone decides which type the untyped record is cast to, so the two must agree. A null
// record may be passed on, because each check refuses it.
int32_t validateSqlStatement(const StmtObj *statement) {
    if (!statement) return kRefused;
    const void *record = statement->record;
    switch (statement->kind) {
    case SQL_STMT_SELECT:
        return validateSelect(static_cast<const SelectStmt *>(record));
    case SQL_STMT_UPDATE:
        return validateUpdate(static_cast<const UpdateStmt *>(record));
    case SQL_STMT_DELETE:
        return validateDelete(static_cast<const DeleteStmt *>(record));
    case SQL_STMT_INSERT:
        return validateInsert(static_cast<const InsertStmt *>(record));
    case SQL_STMT_CREATE_TABLE:
        return validateCreateTable(static_cast<const CreateTableStmt *>(record));
    case SQL_STMT_DROP_TABLE:
        return validateDropTable(static_cast<const DropTableStmt *>(record));
    case SQL_STMT_CREATE_INDEX:
        return validateCreateIndex(static_cast<const CreateIndexStmt *>(record));
    case SQL_STMT_CREATE_DATABASE:
        // Nothing is looked up for CREATE DATABASE; having a record is enough.
        return record ? kValid : kRefused;
    default:
        sqlDebugPrint("request to validate unsupported statement type\n");
        return kRefused;
    }
}

int32_t validateSelect(const SelectStmt *select) {
    if (!select || !select->selectList) return kRefused;
    // The FROM list goes first, so the select items and the condition are typed only against
    // tables known to exist.
    if (validateFromList(select->fromList) != kValid) return kRefused;
    const SelectList *list = select->selectList;
    if (list->kind == KIND_SELECT_EXPRESSIONS) {
        if (validateSelectExprs(list->expressions, list->count, select->fromList) != kValid) return kRefused;
    } else if (list->kind != KIND_SELECT_STAR) {
        return kRefused;
    }
    if (select->where) return validateCondition(select->where, select->fromList);
    return kValid;
}

int32_t validateFromList(const TableRef *fromList) {
    if (!fromList) return kRefused;
    // Compares every entry with every other in both orders, as fromEntriesClash requires. A clash
    // is refused without setting a pending code, and before any catalog lookup is made.
    for (const TableRef *p = fromList; p; p = p->next) {
        if (!p->tableName) return kRefused;
        for (const TableRef *q = fromList; q; q = q->next)
            if (p != q && q->tableName && fromEntriesClash(p, q)) return kRefused;
    }
    for (const TableRef *entry = fromList; entry; entry = entry->next) {
        TableInfo info{};
        if (findTable(&info, entry->qualifier, entry->tableName) != STATUS_OK) {
            extmain_setPendingError(ERR_TABLE_NOT_IN_CATALOG);
            return kRefused;
        }
    }
    return kValid;
}

int32_t validateSelectExprs(SqlExpr *const *expressions, int32_t count, const TableRef *fromList) {
    if (count < 0 || (count > 0 && !expressions)) return kRefused;
    // Sets no code of its own: whatever cause exprType left pending stands. A count of 0 passes.
    for (int32_t i = 0; i < count; ++i)
        if (!expressions[i] || exprType(expressions[i], fromList, nullptr) == kNoType) return kRefused;
    return kValid;
}

int32_t validateUpdate(const UpdateStmt *update) {
    if (!update || !tableInCatalog(update->table)) return kRefused;
    // The single target table takes the place of a FROM list, both here and for the condition
    // below.
    if (validateSetItems(update->setItems, update->setItemCount, update->table) != kValid) return kRefused;
    if (update->where) return validateCondition(update->where, update->table);
    return kValid;
}

int32_t validateSetItems(SetItem *const *items, int32_t count, const TableRef *tables) {
    if (count < 0 || (count > 0 && !items)) return kRefused;
    for (int32_t i = 0; i < count; ++i) {
        const SetItem *item = items[i];
        if (!item || !item->columnName || !item->value) return kRefused;
        ColumnInfo column{};
        // With neither owner nor table given, findColumn walks `tables` and uses each entry's own
        // qualifier. The position 0 plays no part, because a column name is always present here.
        if (findColumn(&column, tables, nullptr, nullptr, item->columnName, 0) != STATUS_OK) {
            extmain_setPendingError(ERR_COLUMN_NOT_IN_CATALOG);
            return kRefused;
        }
        int32_t valueType = exprType(item->value, tables, nullptr);
        if (valueType == kNoType) {
            // Set after exprType has run, and so after any cause that exprType itself left
            // pending.
            extmain_setPendingError(ERR_EXPRESSION_WITHOUT_TYPE);
            return kRefused;
        }
        if (!assignmentAccepts(column.type, valueType)) {
            extmain_setPendingError(ERR_VALUE_TYPE_MISMATCH);
            return kRefused;
        }
    }
    return kValid;
}

int32_t validateDelete(const DeleteStmt *remove) {
    if (!remove || !tableInCatalog(remove->table)) return kRefused;
    // A missing WHERE is valid; only a condition that is present gets checked.
    if (remove->where) return validateCondition(remove->where, remove->table);
    return kValid;
}

int32_t validateInsert(const InsertStmt *insert) {
    if (!insert || !tableInCatalog(insert->table)) return kRefused;
    // When a select supplies the rows, its own check gives the answer and the value list is not
    // looked at.
    if (insert->select) return validateSelect(insert->select);
    if (insert->valueCount < 0 || (insert->valueCount > 0 && !insert->values)) return kRefused;
    const TableRef *table = insert->table;
    if (insert->columnNames) {
        // The loop below indexes both arrays by valueCount, so the counts must match first: with 2
        // names and 3 values it would read a third name that does not exist.
        if (insert->valueCount != insert->columnCount) {
            extmain_setPendingError(ERR_INSERT_VALUE_COUNT);
            return kRefused;
        }
        for (int32_t i = 0; i < insert->valueCount; ++i) {
            if (!insert->columnNames[i]) return kRefused;
            if (validateInsertValue(insert->columnNames[i], 0, insert->values[i], table) != kValid)
                return kRefused;
        }
        return kValid;
    }
    TableInfo info{};
    if (findTable(&info, table->qualifier, table->tableName) != STATUS_OK) {
        extmain_setPendingError(ERR_TABLE_NOT_IN_CATALOG);
        return kRefused;
    }
    // Without column names the values go to the columns by position, so there must be exactly one
    // per catalog column. For 3 columns, indexes 0 to 2 become positions 1 to 3.
    if (insert->valueCount != info.colCount) {
        extmain_setPendingError(ERR_INSERT_VALUE_COUNT);
        return kRefused;
    }
    for (int32_t i = 0; i < insert->valueCount; ++i)
        if (validateInsertValue(nullptr, i + 1, insert->values[i], table) != kValid) return kRefused;
    return kValid;
}

int32_t validateInsertValue(const char *columnName, int32_t position, const Atom *value,
                            const TableRef *table) {
    if (!value || !table || !table->tableName) return kRefused;
    // Position counts only when there is no name, and then it starts at 1; callers with a name
    // pass 0.
    if (!columnName && position <= 0) return kRefused;
    // A VALUES list has no source row from which a column reference could be read.
    if (value->kind == KIND_ATOM_COLUMN) return kRefused;
    ColumnInfo column{};
    int32_t found = columnName ? findColumnByName(&column, table->qualifier, table->tableName, columnName)
                               : findColumnByPosition(&column, table->qualifier, table->tableName, position);
    if (found != STATUS_OK) {
        extmain_setPendingError(ERR_COLUMN_NOT_IN_CATALOG);
        return kRefused;
    }
    // Must come before the type rules: NULL is judged by the column's nullsOk alone, whatever the
    // column's type. This refusal sets no pending code.
    if (value->kind == KIND_ATOM_NULL) return column.nullsOk ? kValid : kRefused;
    int32_t valueType = atomType(value, table, nullptr);
    if (valueType == kNoType) return kRefused;
    // Only a number can be negated; a negated text, date or logical would
    // otherwise be stored as if written without its '-'.
    if (value->negate && valueType != VALUE_DECIMAL && valueType != VALUE_INTEGER) {
        extmain_setPendingError(ERR_EXPRESSION_WITHOUT_TYPE);
        return kRefused;
    }
    if (!assignmentAccepts(column.type, valueType)) {
        extmain_setPendingError(ERR_VALUE_TYPE_MISMATCH);
        return kRefused;
    }
    return kValid;
}

int32_t validateCreateTable(const CreateTableStmt *create) {
    if (!create || !create->tableName) return kRefused;
    char path[kTablePathSize];
    char alias[kTablePathSize];
    // The sense is reversed here: a successful lookup means the name is taken. Any other status
    // counts as a free name.
    if (resolveTable(path, alias, create->qualifier, create->tableName) == 0) {
        extmain_setPendingError(ERR_TABLE_EXISTS);
        return kRefused;
    }
    return kValid;
}

int32_t validateDropTable(const DropTableStmt *drop) {
    if (!drop || !drop->tableName) return kRefused;
    char path[kTablePathSize];
    char alias[kTablePathSize];
    if (resolveTable(path, alias, drop->qualifier, drop->tableName) == 0) return kValid;
    extmain_setPendingError(ERR_TABLE_NOT_IN_CATALOG);
    return kRefused;
}

// SQL makes no index tags.
int32_t validateCreateIndex(const CreateIndexStmt *) { return kRefused; }

// Recurses along the condition tree. A null condition is refused, so a NOT or AND/OR node that
// lacks an operand is refused too, without a separate test.
int32_t validateCondition(const Condition *condition, const TableRef *fromList) {
    if (!condition) return kRefused;
    switch (condition->kind) {
    case KIND_CONDITION_SIMPLE:
        return validatePredicate(condition->predicate, fromList);
    case KIND_CONDITION_NOT:
        // NOT keeps its single operand in `right`; `left` is not read.
        return validateCondition(condition->right, fromList);
    case KIND_CONDITION_AND_OR: {
        // Both sides are checked, so the pending code is the last one found.
        int32_t right = validateCondition(condition->right, fromList);
        int32_t left = validateCondition(condition->left, fromList);
        return right == kValid && left == kValid ? kValid : kRefused;
    }
    default:
        sqlDebugPrint("attempt to validate unknown condition\n");
        return kRefused;
    }
}

int32_t validatePredicate(const Predicate *predicate, const TableRef *fromList) {
    if (!predicate || predicate->kind != KIND_PREDICATE) return kRefused;
    const Comparison *comparison = predicate->comparison;
    if (!comparison || !comparison->left || !comparison->right) return kRefused;
    // Both sides are typed before either result is tested, so an untyped left side does not keep
    // the right side from being examined.
    int32_t leftType = exprType(comparison->left, fromList, nullptr);
    int32_t rightType = exprType(comparison->right, fromList, nullptr);
    if (leftType == kNoType || rightType == kNoType) return kRefused;
    return isComparable(leftType, comparison->left->hasColumn, rightType, comparison->right->hasColumn);
}

// Numbers compare with numbers of either kind and dates only with dates. Character and logical mix
// only when the character side contains no column: a logical column against the text 'T' passes, a
// character column against a logical value does not. Memo never compares: on the left it reaches
// the default, and on the right no case accepts it.
int32_t isComparable(int32_t leftType, int32_t leftHasColumn, int32_t rightType, int32_t rightHasColumn) {
    if (!isValueType(rightType)) return kRefused;
    switch (leftType) {
    case VALUE_CHARACTER:
        return rightType == VALUE_CHARACTER || (rightType == VALUE_LOGICAL && !leftHasColumn) ? kValid
                                                                                              : kRefused;
    case VALUE_DATE:
        return rightType == VALUE_DATE ? kValid : kRefused;
    case VALUE_DECIMAL:
    case VALUE_INTEGER:
        return rightType == VALUE_DECIMAL || rightType == VALUE_INTEGER ? kValid : kRefused;
    case VALUE_LOGICAL:
        // Mirror of the character case: here the character operand is on the right, so the right
        // side's column flag decides.
        return rightType == VALUE_LOGICAL || (rightType == VALUE_CHARACTER && !rightHasColumn) ? kValid
                                                                                               : kRefused;
    default:
        return kRefused;
    }
}

} // namespace dbserver
