/* Builders of tree nodes, called by the grammar actions. Each takes its
 * children from the node stack (the last child of the rule first) and
 * pushes the node it builds. A builder that fails pushes nothing and
 * releases what it built and what it popped. Results: BuilderStatus. */
#ifndef DBSERVER_SQL_NODE_BUILDERS_H
#define DBSERVER_SQL_NODE_BUILDERS_H

#include <cstdint>

#include "sql/token_value.h"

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

#endif
