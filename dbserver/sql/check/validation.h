/* Validation of parsed statements against the catalog and the type rules:
 * tables and columns must exist, every expression must have a type,
 * compared operands must be comparable, assigned values must fit their
 * columns and INSERT must give as many values as columns. A refusal may
 * leave a pending error code (-2001 .. -2012) for the error reply. */
#ifndef DBSERVER_SQL_CHECK_VALIDATION_H
#define DBSERVER_SQL_CHECK_VALIDATION_H

#include "sql/parse/tree.h"
#include <cstdint>

namespace dbserver {

// Each answers 1 valid or 0 refused.
int32_t validateSqlStatement(const StmtObj *statement);
int32_t validateSelect(const SelectStmt *select);
int32_t validateUpdate(const UpdateStmt *update);
int32_t validateDelete(const DeleteStmt *remove);
int32_t validateInsert(const InsertStmt *insert);
int32_t validateCreateTable(const CreateTableStmt *create);
int32_t validateDropTable(const DropTableStmt *drop);
int32_t validateCreateIndex(const CreateIndexStmt *create); // always 0
int32_t validateFromList(const TableRef *fromList);
int32_t validateSelectExprs(SqlExpr *const *expressions, int32_t count, const TableRef *fromList);
int32_t validateCondition(const Condition *condition, const TableRef *fromList);
int32_t validatePredicate(const Predicate *predicate, const TableRef *fromList);
int32_t validateSetItems(SetItem *const *items, int32_t count, const TableRef *tables);
// The column by name, or (name null) by position from 1.
int32_t validateInsertValue(const char *columnName, int32_t position, const Atom *value,
                            const TableRef *table);

// 1 when the operands may be compared (has-column: the side contains a
// column reference), else 0.
int32_t isComparable(int32_t leftType, int32_t leftHasColumn, int32_t rightType, int32_t rightHasColumn);

} // namespace dbserver

#endif
