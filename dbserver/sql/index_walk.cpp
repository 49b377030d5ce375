/* Index walks (being written). */
#include "sql/index_walk.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Answers every walk call here with 0x8000, the value index_walk.h lists as a failure, without
// touching the arguments. A ConditionWalk passed in keeps its former contents, so a caller must
// test the status before reading atEnd or tag.
int32_t seekByCondition(char *keyText, size_t keySize, XbaseTable *table, XbaseTag *tag, const SqlExpr *right, int32_t op) { return 0x8000; }
int32_t nextByOperator(XbaseTag *tag, const char *keyText, int32_t op, RowFilter *filter) { return 0x8000; }
int32_t nextEqual(XbaseTag *tag, const char *keyText, RowFilter *filter) { return 0x8000; }
int32_t nextNotEqual(XbaseTag *tag, const char *keyText, RowFilter *filter) { return 0x8000; }
int32_t skipToMatch(RowFilter *filter, int32_t direction) { return 0x8000; }
int32_t beginConditionWalk(ConditionWalk *walk, Condition *where, XbaseTable *table, const TableRef *fromList) { return 0x8000; }
int32_t nextConditionRow(ConditionWalk *walk) { return 0x8000; }
