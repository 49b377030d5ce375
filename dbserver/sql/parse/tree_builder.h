/* The tree builder: the routines the grammar's reductions call to make the
 * nodes, lists and statement records of a parse. Only the grammar uses it. */
#ifndef DBSERVER_SQL_PARSE_TREE_BUILDER_H
#define DBSERVER_SQL_PARSE_TREE_BUILDER_H

#include <cstdint>

#include "apx_allocator.h"
#include "sql/lex/tokens.h"
#include "sql/parse/parser.h"
#include "sql/parse/tree.h"
#include "table/table_ref.h"

namespace dbserver {

/* --- Results of the tree builders. */
enum BuilderStatus : int {
    BUILD_OK = 0,
    BUILD_FAILED = -1, // no memory, a missing child, an unknown kind
    BUILD_REFUSED = 1  // a value the rules refuse (a column type's size)
};

/* --- Small helpers the tree builders share: a zeroed node from the host heap,
 * and pushing a finished node or releasing it when the push fails. */
template <typename Node>
Node *allocateNode() {
    return static_cast<Node *>(dlmSystem_apxCalloc(1, sizeof(Node)));
}

template <typename Node>
Node *popNodeOf(NodeType type) {
    return static_cast<Node *>(popNode(type));
}

template <typename Node>
int pushOrRelease(Node *node, NodeType type, void (*release)(Node *)) {
    if (pushNode(node, type) == 0) return BUILD_OK;
    release(node);
    return BUILD_FAILED;
}

/* --- Builders of tree nodes, called by the grammar actions. Each takes its
 * children from the node stack (the last child of the rule first) and
 * pushes the node it builds. A builder that fails pushes nothing and
 * releases what it built and what it popped. Results: BuilderStatus. */
// ColumnRef: the qualifier whole, the name cut to 10 bytes, both upper
// case; "*" for qualifier.* (star 1). Fails with neither name nor star.
int newColumnRef(const char *qualifier, const char *name, int star);
// Literal from a literal token and its value cell.
int newLiteral(int32_t token, const TokenValueCell &value);
// Atom: KIND_ATOM_COLUMN over a popped ColumnRef, KIND_ATOM_LITERAL over a
// popped Literal, KIND_ATOM_DATE with a copy of the text.
int newAtom(uint16_t kind, const char *text);
// An INSERT value: a new NULL atom, or the popped atom, marked negated when asked.
int newInsertValue(int isNull, int negate);
// PrimeExpr over a popped Atom, FuncRef, SqlExpr or PrimeExpr by its kind.
int newPrimeExpr(uint16_t kind);
// Remembers the aggregate of the function reference being read.
void setFuncRefName(int32_t token);
// FuncRef with the remembered aggregate over a popped ColumnRef or SqlExpr.
int newFuncRef(uint16_t argumentKind);
// SqlExpr: KIND_EXPR_SIMPLE over a popped PrimeExpr, KIND_EXPR_OPERATION
// over two popped SqlExpr (right, then left).
int newExpr(uint16_t kind, int32_t op);

// Comparison of two popped SqlExpr (right, then left).
int newComparison(uint16_t kind, int32_t op);
// Predicate over a popped Comparison.
int newPredicate(uint16_t kind);
// Condition over a popped Predicate (simple), Condition (NOT), or two
// popped Conditions (AND, OR: right, then left).
int newCondition(uint16_t kind, int32_t op);
// WhereHolder, over a popped Condition when one is present.
int newWhereHolder(int conditionPresent);

// SetItem over a popped SqlExpr, the name cut to 10 bytes, upper case.
int newSetItem(const char *name);
// FromItem with upper-case copies; fails without a name.
int newFromItem(const char *qualifier, const char *name, const char *alias);
// DataType after checkDataType (-1 for a size not given); BUILD_REFUSED
// when the type refuses the size.
int newDataType(int32_t token, int32_t width, int32_t scale);
// ColumnDef over a popped DataType, the name upper case and whole.
int newColumnDef(const char *name, int nullable);
// TableElement over a popped ColumnDef.
int newTableElement(int32_t kind);
// IndexElement over a popped SqlExpr.
int newIndexElement();
// SelectList: "*" (star 1), or the expressions of the SELECT list queue.
int newSelectList(int star);

/* --- The list items of a statement: each add pops a finished item from the
 * node stack into its list queue; each take drains a queue into an array in
 * clause order (host heap) and releases the queue. Adds answer
 * BuilderStatus; takes answer null when the queue does not exist or memory
 * runs out (the queue then stays for the flush). */
int addSelectExpr();
// Adds nothing and succeeds when the stack is empty (a NULL assignment).
int addSetItem();
// Adds an upper-case copy of the name; pops nothing.
int addInsertColumn(const char *name);
int addInsertValue();
int addTableElement();
int addFromItem();
int addIndexElement();

SqlExpr **takeSelectExprs(int32_t *count);
SetItem **takeSetItems(int32_t *count);
char **takeInsertColumns(int32_t *count);
Atom **takeInsertValues(int32_t *count);
TableElement **takeTableElements(int32_t *count);
IndexElement **takeIndexElements(int32_t *count);
// The FROM items as a TableRef list that runs from the last table of the
// clause to the first; on failure everything is released and null returned.
TableRef *takeFromList();

/* --- Builders of statement records, run by the rules that complete a
 * statement. They take what the statement's rules left on the node stack
 * and in the list queues and return the record, or null after releasing
 * whatever they took. They push nothing. */
SelectStmt *newSelectStmt();
UpdateStmt *newUpdateStmt(const char *qualifier, const char *name, int withWhere);
DeleteStmt *newDeleteStmt(const char *qualifier, const char *name, int withWhere);
InsertStmt *newInsertValuesStmt(const char *qualifier, const char *name, int withColumns);
// Takes over `select` on success only.
InsertStmt *newInsertSelectStmt(const char *qualifier, const char *name, SelectStmt *select);
CreateTableStmt *newCreateTableStmt(const char *qualifier, const char *name);
DropTableStmt *newDropTableStmt(const char *qualifier, const char *name);
CreateDatabaseStmt *newCreateDatabaseStmt(const char *text);
CreateIndexStmt *newCreateIndexStmt(int unique, int32_t order);

// Cuts every name longer than a column name keeps.
void truncateColumnNames(char **names, int32_t count);

/* --- Column type sizes of CREATE TABLE. */
// Fills in the width (or precision) and scale of a column type from the
// type token, where the text left them out (-1) or the type fixes them:
// 0, or -1 when the type refuses them (then both stay unchanged).
int checkDataType(int32_t *width, int32_t *scale, int32_t token);

} // namespace dbserver

#endif
