/* Destroying statement trees: every node type and statement record releases
 * what it owns. Used by the parser after a failed parse and by whoever
 * owns a statement object. */

#include "sql/parse/tree_destroy.h"

#include "apx_allocator.h"
#include "base/debug.h"

namespace dbserver {

/* --- Releasing the nodes of statement trees, each with the nodes and texts it
 * owns, and destroying a node by its type tag. */
void freeColumnRef(ColumnRef *node) {
    // Callers hand over child pointers without checking them, so the null test has to come before
    // the first field is read. The texts go before the node because their pointers are stored in
    // it.
    if (!node) return;
    dlmSystem_apxFree(node->qualifier);
    dlmSystem_apxFree(node->columnName);
    dlmSystem_apxFree(node);
}

void freeLiteral(Literal *node) {
    if (!node) return;
    // Only these three types keep a text in the value. An integer or logical literal uses
    // value.integer instead, so value.text must not be released for it.
    if (node->type == VALUE_CHARACTER || node->type == VALUE_DATE || node->type == VALUE_DECIMAL)
        dlmSystem_apxFree(node->value.text);
    dlmSystem_apxFree(node);
}

void freeAtom(Atom *node) {
    if (!node) return;
    // The kind decides which child is released, so it has to agree with the pointer that was set.
    // With any other kind only the atom itself goes.
    switch (node->kind) {
    case KIND_ATOM_COLUMN:
        freeColumnRef(node->columnRef);
        break;
    case KIND_ATOM_LITERAL:
        freeLiteral(node->literal);
        break;
    case KIND_ATOM_DATE:
        dlmSystem_apxFree(node->dateText);
        break;
    default:
        break;
    }
    dlmSystem_apxFree(node);
}

void freePrimeExpr(PrimeExpr *node) {
    if (!node) return;
    // The kind picks the one child to follow. For -(A+1) the negated node leads through operand to
    // a parenthesised node, whose expr is the operation A+1; each level releases its child first
    // and then itself.
    switch (node->kind) {
    case KIND_PRIME_ATOM:
        freeAtom(node->atom);
        break;
    case KIND_PRIME_FUNCTION:
        freeFuncRef(node->funcRef);
        break;
    case KIND_PRIME_PARENTHESISED:
        freeExpr(node->expr);
        break;
    case KIND_PRIME_NEGATED:
    case KIND_PRIME_PLUS:
        freePrimeExpr(node->operand);
        break;
    default:
        break;
    }
    dlmSystem_apxFree(node);
}

void freeFuncRef(FuncRef *node) {
    if (!node) return;
    // Only these two argument kinds lead to a child. Any other kind releases the node alone.
    if (node->argumentKind == FUNC_ARGUMENT_DISTINCT_COLUMN)
        freeColumnRef(node->column);
    else if (node->argumentKind == FUNC_ARGUMENT_EXPRESSION)
        freeExpr(node->expr);
    dlmSystem_apxFree(node);
}

void freeExpr(SqlExpr *node) {
    if (!node) return;
    // The kind is not consulted: all three children are released, so a pointer that the kind does
    // not use must be null. For A+B, left and right each lead to a simple expression and prime is
    // null. The recursion goes as deep as the expression is nested.
    freePrimeExpr(node->prime);
    freeExpr(node->left);
    freeExpr(node->right);
    dlmSystem_apxFree(node);
}

void freeComparison(Comparison *node) {
    if (!node) return;
    freeExpr(node->left);
    freeExpr(node->right);
    dlmSystem_apxFree(node);
}

void freePredicate(Predicate *node) {
    if (!node) return;
    freeComparison(node->comparison);
    dlmSystem_apxFree(node);
}

void freeCondition(Condition *node) {
    if (!node) return;
    // As in freeExpr, the kind is ignored and unused children must be null. A simple condition
    // ends at its predicate, while AND and OR recurse into both sides.
    freePredicate(node->predicate);
    freeCondition(node->right);
    freeCondition(node->left);
    dlmSystem_apxFree(node);
}

void freeWhereHolder(WhereHolder *node) {
    if (!node) return;
    // Releasing a holder takes its condition along, so code that moves the condition elsewhere
    // must clear this pointer before it releases the holder.
    freeCondition(node->condition);
    dlmSystem_apxFree(node);
}

void freeSelectList(SelectList *node) {
    if (!node) return;
    // Without an array the count is not looked at. With one, the count must not exceed the entries
    // that were filled in or zeroed.
    if (node->expressions) {
        for (int32_t i = 0; i < node->count; ++i) freeExpr(node->expressions[i]);
        dlmSystem_apxFree(node->expressions);
    }
    dlmSystem_apxFree(node);
}

void freeSetItem(SetItem *node) {
    if (!node) return;
    dlmSystem_apxFree(node->columnName);
    freeExpr(node->value);
    dlmSystem_apxFree(node);
}

void freeSetItems(SetItem **items, int32_t count) {
    if (!items) return;
    // A null entry is skipped by freeSetItem, so a zeroed array that was only partly filled can be
    // released with its full count. With a count of 0 the array itself still goes.
    for (int32_t i = 0; i < count; ++i) freeSetItem(items[i]);
    dlmSystem_apxFree(items);
}

void freeFromItem(FromItem *node) {
    if (!node) return;
    dlmSystem_apxFree(node->qualifier);
    dlmSystem_apxFree(node->tableName);
    dlmSystem_apxFree(node->alias);
    dlmSystem_apxFree(node);
}

// No field is followed here: a DataType is released as a single block.
void freeDataType(DataType *node) { dlmSystem_apxFree(node); }

void freeColumnDef(ColumnDef *node) {
    if (!node) return;
    dlmSystem_apxFree(node->columnName);
    freeDataType(node->type);
    dlmSystem_apxFree(node);
}

void freeTableElement(TableElement *node) {
    if (!node) return;
    freeColumnDef(node->column);
    dlmSystem_apxFree(node);
}

void freeIndexElement(IndexElement *node) {
    if (!node) return;
    freeExpr(node->expr);
    dlmSystem_apxFree(node);
}

// The cast trusts the tag. A tag that does not match the node would make the release routine read
// another structure's fields as pointers, so the tag must travel with the node, as it does on the
// node stack.
void destroyNode(void *node, NodeType type) {
    switch (type) {
    case NodeType::ColumnRef:
        freeColumnRef(static_cast<ColumnRef *>(node));
        break;
    case NodeType::Literal:
        freeLiteral(static_cast<Literal *>(node));
        break;
    case NodeType::Atom:
        freeAtom(static_cast<Atom *>(node));
        break;
    case NodeType::PrimeExpr:
        freePrimeExpr(static_cast<PrimeExpr *>(node));
        break;
    case NodeType::FuncRef:
        freeFuncRef(static_cast<FuncRef *>(node));
        break;
    case NodeType::SqlExpr:
        freeExpr(static_cast<SqlExpr *>(node));
        break;
    case NodeType::Comparison:
        freeComparison(static_cast<Comparison *>(node));
        break;
    case NodeType::Predicate:
        freePredicate(static_cast<Predicate *>(node));
        break;
    case NodeType::Condition:
        freeCondition(static_cast<Condition *>(node));
        break;
    case NodeType::WhereHolder:
        freeWhereHolder(static_cast<WhereHolder *>(node));
        break;
    case NodeType::SelectList:
        freeSelectList(static_cast<SelectList *>(node));
        break;
    case NodeType::SetItem:
        freeSetItem(static_cast<SetItem *>(node));
        break;
    case NodeType::FromItem:
        freeFromItem(static_cast<FromItem *>(node));
        break;
    case NodeType::DataType:
        freeDataType(static_cast<DataType *>(node));
        break;
    case NodeType::ColumnDef:
        freeColumnDef(static_cast<ColumnDef *>(node));
        break;
    case NodeType::TableElement:
        freeTableElement(static_cast<TableElement *>(node));
        break;
    case NodeType::IndexElement:
        freeIndexElement(static_cast<IndexElement *>(node));
        break;
    // A text has no structure around it, so the pointer is released directly.
    case NodeType::Text:
        dlmSystem_apxFree(node);
        break;
    // Nothing is released for this tag, so the node stays allocated. listItemType answers it for a
    // kind that it does not know.
    case NodeType::None:
        break;
    }
}

/* --- Releasing statement records, and destroying the record a statement
 * object holds by the object's kind. */
namespace {

// Releases each item through freeItem and then the array. Node is deduced from both the array and
// the function, so the two must agree on the item type; a null array is skipped whatever the count
// says.
template <typename Node>
void freeNodeArray(Node **items, int32_t count, void (*freeItem)(Node *)) {
    if (!items) return;
    for (int32_t i = 0; i < count; ++i) freeItem(items[i]);
    dlmSystem_apxFree(items);
}

// Gives texts a release function that takes char *, the signature freeNodeArray needs for a char
// ** array.
void freeTextItem(char *text) { dlmSystem_apxFree(text); }

} // namespace

void freeSelectStmt(SelectStmt *record) {
    if (!record) return;
    freeSelectList(record->selectList);
    freeTableRefList(record->fromList);
    // The record owns the condition directly, without a WhereHolder around it. A holder still
    // pointing at the same condition would release it a second time.
    freeCondition(record->where);
    dlmSystem_apxFree(record);
}

void freeUpdateStmt(UpdateStmt *record) {
    if (!record) return;
    freeTableRefList(record->table);
    // The count must describe this array, since it alone bounds the loop in freeSetItems.
    freeSetItems(record->setItems, record->setItemCount);
    freeCondition(record->where);
    dlmSystem_apxFree(record);
}

void freeDeleteStmt(DeleteStmt *record) {
    if (!record) return;
    freeTableRefList(record->table);
    freeCondition(record->where);
    dlmSystem_apxFree(record);
}

void freeInsertStmt(InsertStmt *record) {
    if (!record) return;
    freeTableRefList(record->table);
    // Both forms of INSERT are released the same way, without asking which one it is. Parts that a
    // form does not use, such as values beside a select, must therefore be null.
    freeNodeArray(record->columnNames, record->columnCount, freeTextItem);
    freeNodeArray(record->values, record->valueCount, freeAtom);
    // An attached select is destroyed with the record. While the select still belongs to someone
    // else, this pointer must be null when the record is released.
    freeSelectStmt(record->select);
    dlmSystem_apxFree(record);
}

void freeCreateTableStmt(CreateTableStmt *record) {
    if (!record) return;
    // The table's name is kept here as two plain texts, not as a TableRef list as in the UPDATE,
    // DELETE and INSERT records.
    dlmSystem_apxFree(record->qualifier);
    dlmSystem_apxFree(record->tableName);
    freeNodeArray(record->elements, record->elementCount, freeTableElement);
    dlmSystem_apxFree(record);
}

void freeDropTableStmt(DropTableStmt *record) {
    if (!record) return;
    dlmSystem_apxFree(record->qualifier);
    dlmSystem_apxFree(record->tableName);
    dlmSystem_apxFree(record);
}

void freeCreateDatabaseStmt(CreateDatabaseStmt *record) {
    if (!record) return;
    dlmSystem_apxFree(record->folder);
    dlmSystem_apxFree(record);
}

void freeCreateIndexStmt(CreateIndexStmt *record) {
    if (!record) return;
    dlmSystem_apxFree(record->indexName);
    dlmSystem_apxFree(record->indexQualifier);
    freeTableRefList(record->table);
    // Each element takes its key expression with it through freeIndexElement.
    freeNodeArray(record->elements, record->elementCount, freeIndexElement);
    dlmSystem_apxFree(record);
}

void destroySqlStatement(StmtObj *statement) {
    if (!statement) return;
    void *record = statement->record;
    // The kind alone selects the cast, so kind and record must be set together. A null record
    // passes through, because each release routine returns at once on null.
    switch (statement->kind) {
    case SQL_STMT_SELECT:
        freeSelectStmt(static_cast<SelectStmt *>(record));
        break;
    case SQL_STMT_UPDATE:
        freeUpdateStmt(static_cast<UpdateStmt *>(record));
        break;
    case SQL_STMT_DELETE:
        freeDeleteStmt(static_cast<DeleteStmt *>(record));
        break;
    case SQL_STMT_INSERT:
        freeInsertStmt(static_cast<InsertStmt *>(record));
        break;
    case SQL_STMT_CREATE_TABLE:
        freeCreateTableStmt(static_cast<CreateTableStmt *>(record));
        break;
    case SQL_STMT_DROP_TABLE:
        freeDropTableStmt(static_cast<DropTableStmt *>(record));
        break;
    case SQL_STMT_CREATE_INDEX:
        freeCreateIndexStmt(static_cast<CreateIndexStmt *>(record));
        break;
    case SQL_STMT_CREATE_DATABASE:
        freeCreateDatabaseStmt(static_cast<CreateDatabaseStmt *>(record));
        break;
    default:
        sqlDebugPrint("destroy SQL statement called on unknown type\n");
        // Returning here skips the reset below, so the record pointer is kept rather than lost
        // while its memory is still allocated.
        return;
    }
    // Clearing the pointer lets the same object be destroyed again: the second call finds a null
    // record and releases nothing. The kind is left as it was.
    statement->record = nullptr;
}

} // namespace dbserver
