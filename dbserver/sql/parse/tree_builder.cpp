/* The tree builder: nodes from the node stack and the token values, list
 * items into their queues, and the statement records. Called by the
 * grammar's reductions only. */

#include "sql/parse/tree_builder.h"

#include <cstring>

#include "base/text.h"
#include "sql/lex/tokens.h"
#include "sql/parse/tree_destroy.h"
#include "sql/parse/tree_text.h"

namespace dbserver {

/* --- Builders of expression nodes: column references, literals, atoms,
 * prime expressions, aggregate references and expressions. */
namespace {

// This holds a token number, which cannot wait on the node stack because that stack carries tree
// nodes. Nothing resets it, so setFuncRefName must run before the newFuncRef it belongs to.
uint16_t rememberedAggregate = 0; // set by the aggregate name, read by newFuncRef

// Looks only at the outermost prime expression. The bare column PRICE passes, while (PRICE) and
// -PRICE do not, since their kinds are KIND_PRIME_PARENTHESISED and KIND_PRIME_NEGATED.
bool isPlainColumn(const PrimeExpr *prime) {
    return prime->kind == KIND_PRIME_ATOM && prime->atom && prime->atom->kind == KIND_ATOM_COLUMN;
}

} // namespace

// With star set, the name is ignored and may be null; without it, a name is required. The
// qualifier is kept whole, while the column name is cut to COLUMN_NAME_BYTES.
int newColumnRef(const char *qualifier, const char *name, int star) {
    if (!name && !star) return BUILD_FAILED;
    ColumnRef *node = allocateNode<ColumnRef>();
    if (!node) return BUILD_FAILED;
    // The star is copied to the heap like a real name because the node owns its texts and they are
    // released with it.
    node->columnName = star ? copyText("*") : copyUpperName(name, COLUMN_NAME_BYTES);
    if (qualifier) node->qualifier = copyUpperName(qualifier);
    // A qualifier that was given but could not be copied fails the build. Otherwise T.PRICE would
    // quietly become the unqualified PRICE.
    if (!node->columnName || (qualifier && !node->qualifier)) {
        freeColumnRef(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::ColumnRef, freeColumnRef);
}

// The token decides both the value type and which member of the union is filled, so readers must
// check the type before they touch the value.
int newLiteral(int32_t token, const TokenValueCell &value) {
    Literal *node = allocateNode<Literal>();
    if (!node) return BUILD_FAILED;
    switch (token) {
    case TOKEN_INTEGER_LITERAL:
        node->type = VALUE_INTEGER;
        node->value.integer = cellInteger(value);
        break;
    case TOKEN_DECIMAL_LITERAL:
    case TOKEN_STRING_LITERAL:
        // Both tokens store text and only the type tells them apart. A decimal such as 1.50 keeps
        // its digits as written and is not converted here.
        node->type = token == TOKEN_DECIMAL_LITERAL ? VALUE_DECIMAL : VALUE_CHARACTER;
        node->value.text = copyText(cellText(value));
        if (!node->value.text) {
            freeLiteral(node);
            return BUILD_FAILED;
        }
        break;
    case TOKEN_TRUE:
    case TOKEN_FALSE:
        node->type = VALUE_LOGICAL;
        // The logical value shares the integer member, so TRUE is stored as 1 and FALSE as 0.
        node->value.integer = token == TOKEN_TRUE ? 1 : 0;
        break;
    default:
        freeLiteral(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Literal, freeLiteral);
}

// Column and literal atoms take their child from the top of the node stack, so that child must
// have been pushed just before. A date atom takes nothing from the stack and copies the text
// passed in.
int newAtom(uint16_t kind, const char *text) {
    if (kind == KIND_ATOM_DATE && !text) return BUILD_FAILED;
    // KIND_ATOM_NULL is refused here because NULL atoms are made by newInsertValue. The check
    // comes before the pop, so a refused kind leaves the stack as it was.
    if (kind != KIND_ATOM_COLUMN && kind != KIND_ATOM_LITERAL && kind != KIND_ATOM_DATE) return BUILD_FAILED;
    Atom *node = allocateNode<Atom>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    if (kind == KIND_ATOM_COLUMN)
        node->columnRef = popNodeOf<ColumnRef>(NodeType::ColumnRef);
    else if (kind == KIND_ATOM_LITERAL)
        node->literal = popNodeOf<Literal>(NodeType::Literal);
    else
        node->dateText = copyText(text);
    // The three children share one union, so the test must read the member that was written for
    // this kind.
    bool haveChild = kind == KIND_ATOM_COLUMN    ? node->columnRef != nullptr
                     : kind == KIND_ATOM_LITERAL ? node->literal != nullptr
                                                 : node->dateText != nullptr;
    if (!haveChild) {
        freeAtom(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Atom, freeAtom);
}

// NULL gets a new atom of its own. Any other value is already on the stack as an atom, which is
// popped, marked if needed and pushed back, so either way one atom is left for addInsertValue.
int newInsertValue(int isNull, int negate) {
    Atom *node = nullptr;
    if (isNull) {
        node = allocateNode<Atom>();
        if (node) node->kind = KIND_ATOM_NULL;
    } else {
        node = popNodeOf<Atom>(NodeType::Atom);
        // The sign is recorded beside the literal and not applied to it: for -5 the literal holds
        // 5 and negate is 1. Code that reads INSERT values has to combine the two.
        if (node && negate) node->negate = 1;
    }
    if (!node) return BUILD_FAILED;
    return pushOrRelease(node, NodeType::Atom, freeAtom);
}

// The kind is first mapped to the node type its child must have, and an unknown kind is refused
// there, before anything is allocated or popped.
int newPrimeExpr(uint16_t kind) {
    NodeType childType;
    switch (kind) {
    case KIND_PRIME_ATOM:
        childType = NodeType::Atom;
        break;
    case KIND_PRIME_FUNCTION:
        childType = NodeType::FuncRef;
        break;
    case KIND_PRIME_PARENTHESISED:
        childType = NodeType::SqlExpr;
        break;
    case KIND_PRIME_NEGATED:
    case KIND_PRIME_PLUS:
        childType = NodeType::PrimeExpr;
        break;
    default:
        return BUILD_FAILED;
    }
    PrimeExpr *node = allocateNode<PrimeExpr>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    // popNode checks the type of the top entry. When it differs, the entry stays on the stack and
    // the null result makes this build fail below.
    void *child = popNode(childType);
    switch (childType) {
    case NodeType::Atom:
        node->atom = static_cast<Atom *>(child);
        break;
    case NodeType::FuncRef:
        node->funcRef = static_cast<FuncRef *>(child);
        break;
    case NodeType::SqlExpr:
        node->expr = static_cast<SqlExpr *>(child);
        break;
    // Only NodeType::PrimeExpr reaches this case, for the negated and unary plus kinds. A new
    // child type needs its own case, or its node would be stored as an operand.
    default:
        node->operand = static_cast<PrimeExpr *>(child);
        break;
    }
    if (!child) {
        freePrimeExpr(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::PrimeExpr, freePrimeExpr);
}

// Must run before the newFuncRef of the same function reference, which copies the token into its
// node.
void setFuncRefName(int32_t token) { rememberedAggregate = static_cast<uint16_t>(token); }

// The argument kind decides which node is expected on top of the stack: SUM(DISTINCT PRICE) takes
// a ColumnRef, while SUM(PRICE + 1) takes a finished SqlExpr.
int newFuncRef(uint16_t argumentKind) {
    if (argumentKind != FUNC_ARGUMENT_DISTINCT_COLUMN && argumentKind != FUNC_ARGUMENT_EXPRESSION)
        return BUILD_FAILED;
    FuncRef *node = allocateNode<FuncRef>();
    if (!node) return BUILD_FAILED;
    node->aggregate = rememberedAggregate;
    node->argumentKind = argumentKind;
    bool haveArgument;
    if (argumentKind == FUNC_ARGUMENT_DISTINCT_COLUMN) {
        node->column = popNodeOf<ColumnRef>(NodeType::ColumnRef);
        haveArgument = node->column != nullptr;
    } else {
        node->expr = popNodeOf<SqlExpr>(NodeType::SqlExpr);
        haveArgument = node->expr != nullptr;
    }
    if (!haveArgument) {
        freeFuncRef(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::FuncRef, freeFuncRef);
}

// A simple expression wraps one prime expression. An operation joins the two expressions on top of
// the stack, so a chain of operators grows into a tree one reduction at a time.
int newExpr(uint16_t kind, int32_t op) {
    if (kind != KIND_EXPR_SIMPLE && kind != KIND_EXPR_OPERATION) return BUILD_FAILED;
    SqlExpr *node = allocateNode<SqlExpr>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    if (kind == KIND_EXPR_SIMPLE) {
        node->prime = popNodeOf<PrimeExpr>(NodeType::PrimeExpr);
        if (!node->prime) {
            freeExpr(node);
            return BUILD_FAILED;
        }
        // Only a bare column sets the flag at this level. Operations then inherit it from their
        // operands.
        node->hasColumn = isPlainColumn(node->prime) ? 1 : 0;
    } else {
        node->op = static_cast<uint16_t>(op);
        // The right operand was pushed last and so comes off first. For A - B the pops give B and
        // then A; taking them the other way round would compute B - A.
        node->right = popNodeOf<SqlExpr>(NodeType::SqlExpr);
        if (node->right) node->left = popNodeOf<SqlExpr>(NodeType::SqlExpr);
        // The left operand is popped only after the right one was found, and the node starts
        // zeroed, so this one test catches either operand missing.
        if (!node->left) {
            freeExpr(node);
            return BUILD_FAILED;
        }
        // The flag passes upward through nested operations: PRICE + 1 has it from its left side,
        // and so does (the same sum) * 2 only if the operand is the sum itself and not a
        // parenthesised prime.
        node->hasColumn = node->left->hasColumn || node->right->hasColumn ? 1 : 0;
    }
    return pushOrRelease(node, NodeType::SqlExpr, freeExpr);
}

/* --- Builders of WHERE conditions: comparisons, predicates, conditions and the
 * holder that carries a SELECT's condition to its statement record. */
int newComparison(uint16_t kind, int32_t op) {
    if (kind != KIND_COMPARISON) return BUILD_FAILED;
    Comparison *node = allocateNode<Comparison>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    node->op = static_cast<uint16_t>(op);
    // As in newExpr, the right side lies on top. Swapping the two pops would turn A > B into B >
    // A.
    node->right = popNodeOf<SqlExpr>(NodeType::SqlExpr);
    if (node->right) node->left = popNodeOf<SqlExpr>(NodeType::SqlExpr);
    if (!node->left) {
        freeComparison(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Comparison, freeComparison);
}

// Wraps the comparison on top of the stack, so newComparison must have run just before.
// newCondition with KIND_CONDITION_SIMPLE then takes the result.
int newPredicate(uint16_t kind) {
    if (kind != KIND_PREDICATE) return BUILD_FAILED;
    Predicate *node = allocateNode<Predicate>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    node->comparison = popNodeOf<Comparison>(NodeType::Comparison);
    if (!node->comparison) {
        freePredicate(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Predicate, freePredicate);
}

// A simple condition consumes one predicate, NOT consumes one condition, and AND and OR consume
// two. In each case one condition goes back, so a complete WHERE clause ends as a single tree on
// the stack.
int newCondition(uint16_t kind, int32_t op) {
    if (kind != KIND_CONDITION_SIMPLE && kind != KIND_CONDITION_NOT && kind != KIND_CONDITION_AND_OR)
        return BUILD_FAILED;
    Condition *node = allocateNode<Condition>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    bool complete;
    if (kind == KIND_CONDITION_SIMPLE) {
        node->predicate = popNodeOf<Predicate>(NodeType::Predicate);
        complete = node->predicate != nullptr;
    } else if (kind == KIND_CONDITION_NOT) {
        // The operand of NOT goes into right and left stays null, so code that walks the tree must
        // not expect a left side here.
        node->right = popNodeOf<Condition>(NodeType::Condition);
        complete = node->right != nullptr;
    } else {
        node->op = static_cast<uint16_t>(op);
        node->right = popNodeOf<Condition>(NodeType::Condition);
        // The left side is tried only when the right one was there, so a non-null left proves that
        // both are present.
        if (node->right) node->left = popNodeOf<Condition>(NodeType::Condition);
        complete = node->left != nullptr;
    }
    if (!complete) {
        freeCondition(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Condition, freeCondition);
}

// A holder is pushed even when there is no WHERE clause, with a null condition. newSelectStmt can
// thus tell a SELECT without WHERE from one whose condition went missing, and it refuses the
// latter.
int newWhereHolder(int conditionPresent) {
    WhereHolder *node = allocateNode<WhereHolder>();
    if (!node) return BUILD_FAILED;
    if (conditionPresent) {
        node->condition = popNodeOf<Condition>(NodeType::Condition);
        if (!node->condition) {
            freeWhereHolder(node);
            return BUILD_FAILED;
        }
    }
    return pushOrRelease(node, NodeType::WhereHolder, freeWhereHolder);
}

/* --- Builders of the nodes of statement clauses: SET items, FROM items,
 * column types and definitions, CREATE TABLE and CREATE INDEX elements,
 * and the SELECT list. */
int newSetItem(const char *name) {
    if (!name) return BUILD_FAILED;
    SetItem *node = allocateNode<SetItem>();
    if (!node) return BUILD_FAILED;
    // The value is popped before the name is copied, so from here on the node owns it. If the copy
    // fails, the value is released together with the node.
    node->value = popNodeOf<SqlExpr>(NodeType::SqlExpr);
    node->columnName = copyUpperName(name, COLUMN_NAME_BYTES);
    if (!node->value || !node->columnName) {
        freeSetItem(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::SetItem, freeSetItem);
}

// Works from token texts alone and takes nothing from the node stack. An absent qualifier or alias
// stays null.
int newFromItem(const char *qualifier, const char *name, const char *alias) {
    if (!name) return BUILD_FAILED;
    FromItem *node = allocateNode<FromItem>();
    if (!node) return BUILD_FAILED;
    node->tableName = copyUpperName(name);
    if (qualifier) node->qualifier = copyUpperName(qualifier);
    if (alias) node->alias = copyUpperName(alias);
    // A null qualifier or alias is an error only when one was given, so each optional text is
    // tested together with its source.
    if (!node->tableName || (qualifier && !node->qualifier) || (alias && !node->alias)) {
        freeFromItem(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::FromItem, freeFromItem);
}

int newDataType(int32_t token, int32_t width, int32_t scale) {
    // checkDataType rewrites the local width and scale, so the node below gets the completed
    // sizes: CHAR without a width arrives as -1 and is stored as 1. BUILD_REFUSED tells a size or
    // type that is not allowed apart from a missing node or lack of memory.
    if (checkDataType(&width, &scale, token) != 0) return BUILD_REFUSED;
    DataType *node = allocateNode<DataType>();
    if (!node) return BUILD_FAILED;
    node->typeToken = token;
    node->width = width;
    node->scale = scale;
    return pushOrRelease(node, NodeType::DataType, freeDataType);
}

// Needs the DataType of the same column on top of the stack. The name is kept whole here, unlike
// in newColumnRef.
int newColumnDef(const char *name, int nullable) {
    if (!name) return BUILD_FAILED;
    ColumnDef *node = allocateNode<ColumnDef>();
    if (!node) return BUILD_FAILED;
    node->nullable = nullable;
    node->type = popNodeOf<DataType>(NodeType::DataType);
    node->columnName = copyUpperName(name);
    if (!node->type || !node->columnName) {
        freeColumnDef(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::ColumnDef, freeColumnDef);
}

int newTableElement(int32_t kind) {
    if (kind != KIND_TABLE_ELEMENT_COLUMN) return BUILD_FAILED;
    TableElement *node = allocateNode<TableElement>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    node->column = popNodeOf<ColumnDef>(NodeType::ColumnDef);
    if (!node->column) {
        freeTableElement(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::TableElement, freeTableElement);
}

int newIndexElement() {
    IndexElement *node = allocateNode<IndexElement>();
    if (!node) return BUILD_FAILED;
    node->expr = popNodeOf<SqlExpr>(NodeType::SqlExpr);
    if (!node->expr) {
        freeIndexElement(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::IndexElement, freeIndexElement);
}

// For a star the count stays 0 and the array null, so readers must check the kind first. Otherwise
// the list takes every expression queued by addSelectExpr.
int newSelectList(int star) {
    SelectList *node = allocateNode<SelectList>();
    if (!node) return BUILD_FAILED;
    if (star) {
        node->kind = KIND_SELECT_STAR;
    } else {
        node->kind = KIND_SELECT_EXPRESSIONS;
        node->expressions = takeSelectExprs(&node->count);
        // takeSelectExprs also returns null for an empty queue, so a list of kind
        // KIND_SELECT_EXPRESSIONS has at least one expression.
        if (!node->expressions) {
            freeSelectList(node);
            return BUILD_FAILED;
        }
    }
    return pushOrRelease(node, NodeType::SelectList, freeSelectList);
}

/* --- Moving list items from the node stack into their list queues, and
 * draining the queues into the arrays and lists of statement records. */
namespace {

// Moves the top node into the queue of its kind. Between the pop and a successful add, the node
// belongs to this function alone, which is why a failed add must destroy it here.
int popIntoList(ListQueueKind kind) {
    NodeType type = listItemType(kind);
    void *item = popNode(type);
    if (!item) return BUILD_FAILED;
    if (listQueueAdd(kind, item) != 0) {
        destroyNode(item, type);
        return BUILD_FAILED;
    }
    return BUILD_OK;
}

// Turns a list queue into an array that the caller owns, in the order the queue yields its items.
// The cast from void is unchecked, so Item must be the type queued under this kind. Null means no
// queue, no items or no memory.
template <typename Item>
Item **drainList(ListQueueKind kind, int32_t *count) {
    if (count) *count = 0;
    NodeQueue *queue = listQueue(kind);
    int32_t expected = listQueueCount(kind);
    if (!queue || expected <= 0) return nullptr;
    Item **items = static_cast<Item **>(dlmSystem_apxMalloc(static_cast<size_t>(expected) * sizeof(Item *)));
    // Without memory the items stay in their queue and the count reported is 0, so
    // flushParseQueues can still destroy them.
    if (!items) return nullptr;
    int32_t taken = 0;
    while (taken < expected && queue->head) items[taken++] = static_cast<Item *>(queueTake(queue));
    // Must follow the loop, since only an emptied queue may be released. It also sets the count
    // back to 0, so the next statement of the text starts with a fresh list.
    releaseListQueue(kind);
    if (count) *count = taken;
    return items;
}

} // namespace

int addSelectExpr() { return popIntoList(LIST_SELECT_EXPRESSIONS); }

int addSetItem() {
    // An empty stack is accepted and queues nothing, which is how an assignment of NULL passes
    // through here. If a node of another type lies on top, the call fails in popIntoList.
    if (nodeStackEmpty()) return BUILD_OK;
    return popIntoList(LIST_SET_ITEMS);
}

// Column names go straight into their queue as plain texts, without a tree node. They are queued
// whole and shortened later by truncateColumnNames.
int addInsertColumn(const char *name) {
    char *copy = copyUpperName(name);
    if (!copy) return BUILD_FAILED;
    if (listQueueAdd(LIST_INSERT_COLUMNS, copy) != 0) {
        // A failed add leaves the copy with the caller, so it has to be released here.
        dlmSystem_apxFree(copy);
        return BUILD_FAILED;
    }
    return BUILD_OK;
}

int addInsertValue() { return popIntoList(LIST_INSERT_VALUES); }
int addTableElement() { return popIntoList(LIST_TABLE_ELEMENTS); }
int addFromItem() { return popIntoList(LIST_FROM_ITEMS); }
int addIndexElement() { return popIntoList(LIST_INDEX_ELEMENTS); }

SqlExpr **takeSelectExprs(int32_t *count) { return drainList<SqlExpr>(LIST_SELECT_EXPRESSIONS, count); }
SetItem **takeSetItems(int32_t *count) { return drainList<SetItem>(LIST_SET_ITEMS, count); }
// The items are plain texts, so Item is char and the result is an array of strings.
char **takeInsertColumns(int32_t *count) { return drainList<char>(LIST_INSERT_COLUMNS, count); }
Atom **takeInsertValues(int32_t *count) { return drainList<Atom>(LIST_INSERT_VALUES, count); }
TableElement **takeTableElements(int32_t *count) {
    return drainList<TableElement>(LIST_TABLE_ELEMENTS, count);
}
IndexElement **takeIndexElements(int32_t *count) {
    return drainList<IndexElement>(LIST_INDEX_ELEMENTS, count);
}

// Puts each item in front of the list built so far, so FROM A, B, C taken in clause order ends as
// C, B, A.
TableRef *takeFromList() {
    NodeQueue *queue = listQueue(LIST_FROM_ITEMS);
    if (!queue) return nullptr;
    TableRef *list = nullptr;
    while (queue->head) {
        FromItem *item = static_cast<FromItem *>(queueTake(queue));
        TableRef *entry = allocateNode<TableRef>();
        if (!entry) {
            // The items are in three places at this point: this one is already out of the queue,
            // the later ones are still in it, and the earlier ones have become list entries. Each
            // place needs its own release.
            freeFromItem(item);
            flushListQueue(LIST_FROM_ITEMS);
            freeTableRefList(list);
            return nullptr;
        }
        entry->qualifier = item->qualifier;
        entry->tableName = item->tableName;
        entry->alias = item->alias;
        // The entry has taken over the three texts, so only the item's own block is released.
        // Using freeFromItem here would destroy texts that the entry still points to.
        dlmSystem_apxFree(item);
        entry->next = list;
        list = entry;
    }
    releaseListQueue(LIST_FROM_ITEMS);
    return list;
}

/* --- Builders of statement records from what the statement's rules left on
 * the node stack and in the list queues. Each takes all it needs first and
 * releases everything it took when a part is missing or memory runs out. */
SelectStmt *newSelectStmt() {
    SelectStmt *record = allocateNode<SelectStmt>();
    if (!record) return nullptr;
    record->fromList = takeFromList();
    // The holder was pushed after the select list and hides it, so it must be popped first. In the
    // reverse order popNode would find the wrong type on top and return null.
    WhereHolder *holder = popNodeOf<WhereHolder>(NodeType::WhereHolder);
    if (holder) {
        record->where = holder->condition;
        // The condition now belongs to the record. Clearing the pointer keeps freeWhereHolder from
        // destroying it along with the holder.
        holder->condition = nullptr;
        freeWhereHolder(holder);
    }
    record->selectList = popNodeOf<SelectList>(NodeType::SelectList);
    if (!record->fromList || !holder || !record->selectList) {
        freeSelectStmt(record);
        return nullptr;
    }
    return record;
}

UpdateStmt *newUpdateStmt(const char *qualifier, const char *name, int withWhere) {
    UpdateStmt *record = allocateNode<UpdateStmt>();
    if (!record) return nullptr;
    record->table = newTableRef(qualifier, name);
    bool complete = record->table != nullptr;
    // An UPDATE whose every assignment is NULL has no SET item at all.
    if (listQueue(LIST_SET_ITEMS)) {
        record->setItems = takeSetItems(&record->setItemCount);
        // A queue exists only after a first item was added, so a null array here means the items
        // could not be taken, not that there were none.
        complete = complete && record->setItems != nullptr;
    }
    if (withWhere) {
        record->where = popNodeOf<Condition>(NodeType::Condition);
        // A condition that was announced but is not on the stack fails the build. Otherwise the
        // UPDATE would look like one without WHERE and apply to every row.
        complete = complete && record->where != nullptr;
    }
    if (!complete) {
        freeUpdateStmt(record);
        return nullptr;
    }
    return record;
}

DeleteStmt *newDeleteStmt(const char *qualifier, const char *name, int withWhere) {
    DeleteStmt *record = allocateNode<DeleteStmt>();
    if (!record) return nullptr;
    record->table = newTableRef(qualifier, name);
    bool complete = record->table != nullptr;
    if (withWhere) {
        record->where = popNodeOf<Condition>(NodeType::Condition);
        // As for UPDATE, a lost condition must not leave a record that reads as a DELETE of all
        // rows.
        complete = complete && record->where != nullptr;
    }
    if (!complete) {
        freeDeleteStmt(record);
        return nullptr;
    }
    return record;
}

// Brings INSERT column names to the length that newColumnRef gives column references, so that the
// two can match. A name of 12 bytes gets its terminator at index 10 and keeps its first 10 bytes;
// one of 10 bytes or fewer is untouched.
void truncateColumnNames(char **names, int32_t count) {
    if (!names) return;
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] && std::strlen(names[i]) > COLUMN_NAME_BYTES) names[i][COLUMN_NAME_BYTES] = '\0';
    }
}

InsertStmt *newInsertValuesStmt(const char *qualifier, const char *name, int withColumns) {
    InsertStmt *record = allocateNode<InsertStmt>();
    if (!record) return nullptr;
    record->table = newTableRef(qualifier, name);
    bool complete = record->table != nullptr;
    if (withColumns) {
        record->columnNames = takeInsertColumns(&record->columnCount);
        // Runs before the null check below, which works because truncateColumnNames accepts a null
        // array.
        truncateColumnNames(record->columnNames, record->columnCount);
        complete = complete && record->columnNames != nullptr;
    }
    // The values are taken even when the table or the columns have failed, so they are released
    // with the record and do not wait in the queue.
    record->values = takeInsertValues(&record->valueCount);
    if (!complete || !record->values) {
        freeInsertStmt(record);
        return nullptr;
    }
    return record;
}

// Takes ownership of the SELECT record only on success. After a null result it still belongs to
// the caller.
InsertStmt *newInsertSelectStmt(const char *qualifier, const char *name, SelectStmt *select) {
    if (!name || !select) return nullptr;
    InsertStmt *record = allocateNode<InsertStmt>();
    if (!record) return nullptr;
    record->table = newTableRef(qualifier, name);
    if (!record->table) {
        freeInsertStmt(record);
        return nullptr;
    }
    // Assigned last on purpose: on the failure path above, freeInsertStmt then finds no SELECT in
    // the record and leaves the caller's one alone.
    record->select = select;
    return record;
}

CreateTableStmt *newCreateTableStmt(const char *qualifier, const char *name) {
    CreateTableStmt *record = allocateNode<CreateTableStmt>();
    if (!record) return nullptr;
    record->tableName = copyUpperName(name);
    if (qualifier) record->qualifier = copyUpperName(qualifier);
    // Taken before the names are checked, so a failed name copy still empties the queue and the
    // elements go with the record.
    record->elements = takeTableElements(&record->elementCount);
    if (!record->tableName || (qualifier && !record->qualifier) || !record->elements) {
        freeCreateTableStmt(record);
        return nullptr;
    }
    return record;
}

DropTableStmt *newDropTableStmt(const char *qualifier, const char *name) {
    if (!name) return nullptr;
    DropTableStmt *record = allocateNode<DropTableStmt>();
    if (!record) return nullptr;
    record->tableName = copyUpperName(name);
    if (qualifier) record->qualifier = copyUpperName(qualifier);
    if (!record->tableName || (qualifier && !record->qualifier)) {
        freeDropTableStmt(record);
        return nullptr;
    }
    return record;
}

CreateDatabaseStmt *newCreateDatabaseStmt(const char *text) {
    if (!text) return nullptr;
    CreateDatabaseStmt *record = allocateNode<CreateDatabaseStmt>();
    if (!record) return nullptr;
    // The folder is copied as written, whereas table and index names are converted to upper case.
    record->folder = copyText(text);
    if (!record->folder) {
        freeCreateDatabaseStmt(record);
        return nullptr;
    }
    return record;
}

CreateIndexStmt *newCreateIndexStmt(int unique, int32_t order) {
    CreateIndexStmt *record = allocateNode<CreateIndexStmt>();
    if (!record) return nullptr;
    record->unique = unique;
    record->order = order;
    // Index and table name both arrive as ColumnRef nodes, so popNode cannot tell them apart and
    // only the order does. In CREATE INDEX I ON T the table comes later and is therefore popped
    // first.
    ColumnRef *tableName = popNodeOf<ColumnRef>(NodeType::ColumnRef);
    ColumnRef *indexName = popNodeOf<ColumnRef>(NodeType::ColumnRef);
    bool complete = tableName && indexName;
    if (complete) {
        record->table = newTableRef(tableName->qualifier, tableName->columnName);
        // The index texts need only a plain copy because newColumnRef has already converted them
        // to upper case.
        record->indexName = copyText(indexName->columnName);
        if (indexName->qualifier) record->indexQualifier = copyText(indexName->qualifier);
        complete = record->table && record->indexName && (!indexName->qualifier || record->indexQualifier);
    }
    // The record holds copies of the texts, so both nodes are released whether or not the build
    // succeeded.
    freeColumnRef(tableName);
    freeColumnRef(indexName);
    record->elements = takeIndexElements(&record->elementCount);
    if (!complete || !record->elements) {
        freeCreateIndexStmt(record);
        return nullptr;
    }
    return record;
}

/* --- Width, precision and scale of each column type: defaults where the text
 * gives none, fixed sizes for types that have one, and the ranges a given
 * size must lie in. A DECIMAL or NUMERIC scale larger than its precision is
 * refused: no value could be stored in such a column. */
namespace {

// The width limits apply only where widthGiven is set, and scaleMax only where scaleGiven is set.
// Elsewhere the default is the fixed size and the limits are not read.
struct DataTypeRule {
    int32_t token;
    bool widthGiven; // the text may give the width or precision
    int32_t widthDefault, widthMin, widthMax;
    bool scaleGiven; // the text may give the scale
    int32_t scaleDefault, scaleMax;
};

// A type without a row here is refused by checkDataType, so a new column type needs one. REAL
// shows why the flags matter: its scale is 18 while scaleMax is 0, and this is accepted because
// the scale is fixed and not checked.
constexpr DataTypeRule DATA_TYPE_RULES[] = {
    {TOKEN_CHAR, true, 1, 1, 254, false, 0, 0},
    {TOKEN_DECIMAL, true, 19, 1, 19, true, 0, 18},
    {TOKEN_NUMERIC, true, 20, 1, 20, true, 0, 18},
    {TOKEN_INTEGER, false, 11, 0, 0, false, 0, 0},
    {TOKEN_SMALLINT, false, 6, 0, 0, false, 0, 0},
    {TOKEN_REAL, false, 20, 0, 0, false, 18, 0},
    {TOKEN_DOUBLE_PRECISION, false, 20, 0, 0, false, 18, 0},
    {TOKEN_DATE, false, 8, 0, 0, false, 0, 0},
    {TOKEN_LOGICAL, false, 1, 0, 0, false, 0, 0},
};

// Stands for a size the text leaves out. Zero could not serve, because a written 0 must stay
// visible: CHAR(0) is refused, while CHAR alone gets its default.
constexpr int32_t NOT_GIVEN = -1;

} // namespace

// Width and scale are both input and output. They are changed only when the type is accepted, so
// after -1 the caller still has the values it passed in.
int checkDataType(int32_t *width, int32_t *scale, int32_t token) {
    if (!width || !scale) return -1;
    for (const DataTypeRule &rule : DATA_TYPE_RULES) {
        if (rule.token != token) continue;
        // CHAR(20) keeps 20 and CHAR without a width gets 1. For a type of fixed size, any width
        // passed in is replaced by the default without an error, so INTEGER ends with 11.
        int32_t newWidth = rule.widthGiven && *width != NOT_GIVEN ? *width : rule.widthDefault;
        int32_t newScale = rule.scaleGiven && *scale != NOT_GIVEN ? *scale : rule.scaleDefault;
        if (rule.widthGiven && (newWidth < rule.widthMin || newWidth > rule.widthMax)) return -1;
        // The scale is compared with the completed width, so this must follow the defaults.
        // DECIMAL(5,2) passes, DECIMAL(3,4) fails because 4 exceeds 3, and DECIMAL(19,19) fails on
        // the limit of 18.
        if (rule.scaleGiven && (newScale < 0 || newScale > rule.scaleMax || newScale > newWidth)) return -1;
        *width = newWidth;
        *scale = newScale;
        return 0;
    }
    return -1;
}

} // namespace dbserver
