/* Result descriptions (being written). */
#include "sql/result_describe.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

ResultSet *describeSelect(const StmtObj *statement) { return nullptr; }
ResultSet *describeSelectList(const TableRef *fromList, int32_t count, SqlExpr *const *expressions) { return nullptr; }
ResultSet *describeAllColumns(const TableRef *fromList) { return nullptr; }
const char *resultColumnName(const char *text) { return nullptr; }
