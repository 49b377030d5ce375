/* The list items of a statement: each add pops a finished item from the
 * node stack into its list queue; each take drains a queue into an array in
 * clause order (host heap) and releases the queue. Adds answer
 * BuilderStatus; takes answer null when the queue does not exist or memory
 * runs out (the queue then stays for the flush). */
#ifndef DBSERVER_SQL_LIST_BUILDERS_H
#define DBSERVER_SQL_LIST_BUILDERS_H

#include <cstdint>

#include "sql/table_ref.h"
#include "sql/tree_nodes.h"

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

#endif
