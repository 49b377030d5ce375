// Queries over one table by a dBASE condition: the rows of the table, in the
// selected order, for which the condition holds.
#include "api/api_support.h"
#include "core/errors.h"

// Filters a table by moving the table's own cursor: top and skip place it on a row, then
// walkToMatch steps on until the condition holds, the end is reached or a move fails. The relation
// keeps no position of its own, so moving the table by other means also moves the query. It owns
// the parsed condition but only borrows the table.
struct XbaseRelation {
    XbaseTable *table = nullptr;
    XbaseExpr *condition = nullptr;
    bool allowBack = false;
};

namespace {

// 1 when the current row matches, 0 when not, negative on error.
int rowMatches(XbaseRelation *relation) {
    if (!relation->condition) return 1;
    return expr4true(relation->condition);
}

// Steps in `direction` from the current row until a row matches.
int walkToMatch(XbaseRelation *relation, int status, long direction) {
    XbaseTable *table = relation->table;
    while (true) {
        // Judges the move made before, by the caller or by the last pass, so the condition is not
        // evaluated after a failed move.
        if (status != 0) return status;
        if (table->eof) return XBASE_EOF;
        int match = rowMatches(relation);
        if (match < 0) return match;
        if (match == 1) return 0;
        status = table->skip(direction);
    }
}

} // namespace

extern "C" XbaseRelation *xbase_relationInit(XbaseTable *table) {
    if (!table) return nullptr;
    XbaseRelation *relation = new XbaseRelation();
    relation->table = table;
    return relation;
}

extern "C" int xbase_relationQuery(XbaseRelation *relation, const char *condition) {
    if (!relation) return XBASE_ERR_ARGUMENT;
    // The old condition goes first: if the new text does not parse, the relation is left
    // unfiltered, not with its former condition.
    xbase_exprFree(relation->condition);
    relation->condition = nullptr;
    if (!condition || !*condition) return 0;
    relation->condition = xbase_exprParse(relation->table, condition);
    if (!relation->condition)
        return relation->table->settings ? relation->table->settings->errorCode : XBASE_ERR_EXPR;
    if (xbase_exprType(relation->condition) != 'L') {
        xbase_exprFree(relation->condition);
        relation->condition = nullptr;
        return relation->table->fail(XBASE_ERR_EXPR_TYPE, condition, "is not a condition");
    }
    return 0;
}

extern "C" int xbase_relationTop(XbaseRelation *relation) {
    if (!relation) return XBASE_ERR_ARGUMENT;
    return walkToMatch(relation, relation->table->top(), 1);
}

extern "C" int xbase_relationSkip(XbaseRelation *relation, long count) {
    if (!relation) return XBASE_ERR_ARGUMENT;
    if (count < 0 && !relation->allowBack)
        return relation->table->fail(XBASE_ERR_ARGUMENT, "query", "skipping backwards is not allowed");
    long direction = count < 0 ? -1 : 1;
    long steps = count < 0 ? -count : count;
    if (steps == 0) return relation->table->eof ? XBASE_EOF : 0;
    // Each step is one matching row, not one table row: with matches at rows 2, 5 and 9, skipping
    // 2 from row 2 ends on row 9.
    for (long i = 0; i < steps; ++i) {
        int status = walkToMatch(relation, relation->table->skip(direction), direction);
        if (status != 0) return status;
    }
    return 0;
}

extern "C" int xbase_relationAllowBack(XbaseRelation *relation, int allow) {
    if (!relation) return XBASE_ERR_ARGUMENT;
    relation->allowBack = allow != 0;
    return 0;
}

extern "C" int xbase_relationFree(XbaseRelation *relation, int closeTables) {
    if (!relation) return XBASE_ERR_ARGUMENT;
    xbase_exprFree(relation->condition);
    int status = 0;
    // The condition was parsed against this table, so it is freed before the table is closed.
    if (closeTables) status = xbase_close(relation->table);
    delete relation;
    return status;
}
