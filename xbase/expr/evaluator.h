// Evaluates a parsed expression against a record. Evaluation has no side
// effects: it reads the record (and other open tables' current records for
// alias->field) and nothing else.
#ifndef XBASE_EXPR_EVALUATOR_H
#define XBASE_EXPR_EVALUATOR_H

#include "expr/ast.h"

namespace xbase::expr {

void evaluate(const Node &node, EvalContext &context, Value *out);

// String comparison of the language: with exact false, the right operand's
// length decides ('ABC' = 'AB' holds; trailing blanks of a longer right
// operand are ignored). Returns <0, 0, >0.
int compareStrings(const std::string &left, const std::string &right, bool exact);

} // namespace xbase::expr

#endif
