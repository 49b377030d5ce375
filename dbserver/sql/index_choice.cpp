/* Index tag choice (being written). */
#include "sql/index_choice.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Answers all three tag-choice calls with the status 0x8000, reading none of the arguments and
// leaving the output parameters as they were.
int32_t exprHasColumnRef(const SqlExpr *expr) { return 0x8000; }
int32_t findUsableTag(TagChoice *result, int32_t *op, Condition *condition, XbaseTable *table) { return 0x8000; }
int32_t tagForPredicate(XbaseTag **tag, const SqlExpr **right, int32_t *op, const Predicate *predicate, XbaseTable *table) { return 0x8000; }
