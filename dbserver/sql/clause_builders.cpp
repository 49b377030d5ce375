/* Builders of the nodes of statement clauses: SET items, FROM items,
 * column types and definitions, CREATE TABLE and CREATE INDEX elements,
 * and the SELECT list. */
#include "sql/builder_support.h"
#include "sql/check_data_type.h"
#include "sql/list_builders.h"
#include "sql/node_builders.h"
#include "sql/tree_destroy.h"
#include "sql/tree_text.h"

// Each builder allocates a node, fills it with copied names and with child nodes popped from the
// parser's node stack, and pushes the result for the next builder to pop. Children must therefore
// be pushed before their parent is built. When a part is missing, the half-filled node goes to its
// own free function, which also takes the parts already attached; this relies on new nodes
// starting with null fields.
int newSetItem(const char *name) {
    if (!name) return BUILD_FAILED;
    SetItem *node = allocateNode<SetItem>();
    if (!node) return BUILD_FAILED;
    node->value = popNodeOf<SqlExpr>(NodeType::SqlExpr);
    node->columnName = copyUpperName(name, COLUMN_NAME_BYTES);
    if (!node->value || !node->columnName) {
        freeSetItem(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::SetItem, freeSetItem);
}

int newFromItem(const char *qualifier, const char *name, const char *alias) {
    if (!name) return BUILD_FAILED;
    FromItem *node = allocateNode<FromItem>();
    if (!node) return BUILD_FAILED;
    node->tableName = copyUpperName(name);
    if (qualifier) node->qualifier = copyUpperName(qualifier);
    if (alias) node->alias = copyUpperName(alias);
    // An optional name may be null only if the caller gave none; a null after a copy was requested
    // means the copy failed.
    if (!node->tableName || (qualifier && !node->qualifier) || (alias && !node->alias)) {
        freeFromItem(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::FromItem, freeFromItem);
}

int newDataType(int32_t token, int32_t width, int32_t scale) {
    // Runs before the allocation, so a refusal has nothing to release, and its separate status
    // tells a bad size from a failed build. It also replaces sizes given as -1: DECIMAL with -1
    // and -1 becomes 19 and 0, while DECIMAL with 5 and 6 is refused because the scale exceeds the
    // precision.
    if (checkDataType(&width, &scale, token) != 0) return BUILD_REFUSED;
    DataType *node = allocateNode<DataType>();
    if (!node) return BUILD_FAILED;
    node->typeToken = token;
    node->width = width;
    node->scale = scale;
    return pushOrRelease(node, NodeType::DataType, freeDataType);
}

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
    // Column definitions are the one kind of element accepted; others are turned away before
    // anything is popped.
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

int newSelectList(int star) {
    SelectList *node = allocateNode<SelectList>();
    if (!node) return BUILD_FAILED;
    if (star) {
        node->kind = KIND_SELECT_STAR;
    } else {
        node->kind = KIND_SELECT_EXPRESSIONS;
        // Takes the collected expressions and their count together. A null array is a failure
        // here, whereas a star list has no expressions to take.
        node->expressions = takeSelectExprs(&node->count);
        if (!node->expressions) {
            freeSelectList(node);
            return BUILD_FAILED;
        }
    }
    return pushOrRelease(node, NodeType::SelectList, freeSelectList);
}
