/* Type tags of the tree nodes that wait on the node stack and in the list
 * queues during a parse, so that whatever a failed parse leaves behind can
 * be destroyed as what it is. */
#ifndef DBSERVER_SQL_NODE_TYPES_H
#define DBSERVER_SQL_NODE_TYPES_H

#include <cstdint>

enum class NodeType : uint16_t {
    None,
    ColumnRef,
    Literal,
    Atom,
    PrimeExpr,
    FuncRef,
    SqlExpr,
    Comparison,
    Predicate,
    Condition,
    WhereHolder,
    SelectList,
    SetItem,
    FromItem,
    DataType,
    ColumnDef,
    TableElement,
    IndexElement,
    Text  // a plain text (INSERT column names)
};

#endif
