/* Statement validation (being written). */
#include "sql/statement_validation.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Every function here returns 0x8000 without reading its arguments, so null pointers and zero
// counts give the same answer as filled ones, and nothing is changed or released. As an int32_t
// the value is the positive number 32768, so a caller has to test for nonzero rather than for a
// negative result.
int32_t validateSqlStatement(const StmtObj *statement) { return 0x8000; }
int32_t validateSelect(const SelectStmt *select) { return 0x8000; }
int32_t validateUpdate(const UpdateStmt *update) { return 0x8000; }
int32_t validateDelete(const DeleteStmt *remove) { return 0x8000; }
int32_t validateInsert(const InsertStmt *insert) { return 0x8000; }
int32_t validateCreateTable(const CreateTableStmt *create) { return 0x8000; }
int32_t validateDropTable(const DropTableStmt *drop) { return 0x8000; }
int32_t validateCreateIndex(const CreateIndexStmt *create) { return 0x8000; }
int32_t validateFromList(const TableRef *fromList) { return 0x8000; }
int32_t validateSelectExprs(SqlExpr *const *expressions, int32_t count, const TableRef *fromList) { return 0x8000; }
int32_t validateCondition(const Condition *condition, const TableRef *fromList) { return 0x8000; }
int32_t validatePredicate(const Predicate *predicate, const TableRef *fromList) { return 0x8000; }
int32_t validateSetItems(SetItem *const *items, int32_t count, const TableRef *tables) { return 0x8000; }
int32_t validateInsertValue(const char *columnName, int32_t position, const Atom *value, const TableRef *table) { return 0x8000; }
int32_t isComparable(int32_t leftType, int32_t leftHasColumn, int32_t rightType, int32_t rightHasColumn) { return 0x8000; }
