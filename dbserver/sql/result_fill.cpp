/* Result filling (being written). */
#include "sql/result_fill.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t fetchRowValues(ResultSet *set, const StmtObj *statement, int32_t fetchedBefore) { return 0x8000; }
int32_t fetchSelectListValues(ResultSet *set, const RowSource &rows, SqlExpr *const *expressions, int32_t count) { return 0x8000; }
int32_t fetchAllColumnValues(ResultSet *set, const TableRef *fromList) { return 0x8000; }
void clearResultValues(ResultSet *set) {}
