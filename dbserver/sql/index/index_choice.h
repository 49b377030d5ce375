/* Index use, choosing: the one comparison of a WHERE condition that an
 * index tag can answer, and the key text to seek for its constant side.
 * The index walk uses it. */
#ifndef DBSERVER_SQL_INDEX_INDEX_CHOICE_H
#define DBSERVER_SQL_INDEX_INDEX_CHOICE_H

#include <cstdint>
#include <string>

#include "sql/parse/tree.h"
#include "table/table_ref.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- Choosing the one comparison of a WHERE condition that an index tag can
 * answer: its left side is exactly a tag's key expression and its right
 * side a constant. The chosen comparison's condition is flagged, so that
 * the evaluator takes it as satisfied and the walk alone enforces it. */
struct TagChoice {
    XbaseTag *tag;        // null when no tag is usable
    const SqlExpr *right; // the constant right side to seek
};

// 1 when the expression contains a column reference anywhere (under
// unary signs and parentheses too) or an aggregate.
int32_t exprHasColumnRef(const SqlExpr *expr);

// Simple condition: tagForPredicate, flagging the condition when a tag is
// found. AND: the left side, then the right. NOT and OR: no tag. Status 0
// (or the failure of a predicate of another kind); result->tag null when
// none is usable. With the statement's FROM list, a left side whose
// qualifier names another table than `table` uses no tag.
int32_t findUsableTag(TagChoice *result, int32_t *op, Condition *condition, XbaseTable *table,
                      const TableRef *fromList = nullptr);
// Operator out := the comparison's. 0 with *tag set when an ascending tag
// without a row filter of its own has the left side as key expression,
// the right side has no column reference, and its value has a type the
// comparison orders as the key and fits the tag's key; else 0 with *tag
// null; 0x8000 for another predicate kind.
int32_t tagForPredicate(XbaseTag **tag, const SqlExpr **right, int32_t *op, const Predicate *predicate,
                        XbaseTable *table, const TableRef *fromList = nullptr);

/* --- The text sought in an index tag for the constant right side of a
 * comparison: the right side evaluated with the type of the tag's key as
 * the expected type (as the row-by-row comparison evaluates it) and
 * written as the tag's keys are: texts as they are, numbers in digits,
 * dates CCYYMMDD. */
// The value type of the tag's key as SQL sees the expression: C 1, D 2,
// N 4 when every field and constant in it is an integer, else 3; L 5;
// 0 for a tag that cannot be read.
int32_t tagKeyValueType(XbaseTable *table, XbaseTag *tag);

// out := the key text for `right`. 0, or 0x8000 when the right side does
// not evaluate, has no key form, or has a type that the row-by-row
// comparison does not compare with the key in key order (a text against a
// date or numeric key, a logical against a text key, a blank date).
int32_t seekKeyText(std::string &out, XbaseTable *table, XbaseTag *tag, const SqlExpr *right);

} // namespace dbserver

#endif
