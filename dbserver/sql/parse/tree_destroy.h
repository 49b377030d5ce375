/* Destroying statement trees: each operation accepts null and releases the
 * node or record with everything it owns. */
#ifndef DBSERVER_SQL_PARSE_TREE_DESTROY_H
#define DBSERVER_SQL_PARSE_TREE_DESTROY_H

#include "sql/parse/tree.h"
#include <cstdint>

namespace dbserver {

void freeColumnRef(ColumnRef *node);
void freeLiteral(Literal *node);
void freeAtom(Atom *node);
void freePrimeExpr(PrimeExpr *node);
void freeFuncRef(FuncRef *node);
void freeExpr(SqlExpr *node);
void freeComparison(Comparison *node);
void freePredicate(Predicate *node);
void freeCondition(Condition *node);
void freeWhereHolder(WhereHolder *node);
void freeSelectList(SelectList *node);
void freeSetItem(SetItem *node);
void freeSetItems(SetItem **items, int32_t count);
void freeFromItem(FromItem *node);
void freeDataType(DataType *node);
void freeColumnDef(ColumnDef *node);
void freeTableElement(TableElement *node);
void freeIndexElement(IndexElement *node);

// Destroys a node by its type tag (a Text is a plain host-heap text).
void destroyNode(void *node, NodeType type);

void freeSelectStmt(SelectStmt *record);
void freeUpdateStmt(UpdateStmt *record);
void freeDeleteStmt(DeleteStmt *record);
void freeInsertStmt(InsertStmt *record);
void freeCreateTableStmt(CreateTableStmt *record);
void freeDropTableStmt(DropTableStmt *record);
void freeCreateDatabaseStmt(CreateDatabaseStmt *record);
void freeCreateIndexStmt(CreateIndexStmt *record);

// Destroys the statement's record by its kind and forgets it; the object
// itself stays with the caller. An unknown kind is traced and nothing is
// released.
void destroySqlStatement(StmtObj *statement);

} // namespace dbserver

#endif
