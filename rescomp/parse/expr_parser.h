/* The expression parser: recursive descent over the token stream, one
 * routine per precedence level, building ExprNode trees through the
 * semantic routines (expr_semantics.h), which fold every operation on
 * constants at once, so a valid expression comes back as one folded
 * constant. Used for array sizes, bit widths, initializer values, class
 * numbers and resource ids, and the conditions of #if and #elif. */
#ifndef RESCOMP_PARSE_EXPR_PARSER_H
#define RESCOMP_PARSE_EXPR_PARSER_H

#include "parse/expr_node.h"

namespace rescomp {

// A full expression: conditional expressions separated by the comma token;
// clears the statement's message level first.
ExprNode *expr_comma();
// One conditional expression (no comma operator).
ExprNode *expr_single();
ExprNode *expr_conditional();
ExprNode *expr_logicalOr();
ExprNode *expr_logicalAnd();
ExprNode *expr_bitOr();
ExprNode *expr_bitXor();
ExprNode *expr_bitAnd();
ExprNode *expr_equality();
ExprNode *expr_relational();
ExprNode *expr_shift();
ExprNode *expr_additive();
ExprNode *expr_multiplicative();
ExprNode *expr_unary();
ExprNode *expr_primary();
// Consumes "(" and answers true when a type starts after it; otherwise
// leaves the tokens as they were.
bool expr_isCastOpen();
// Runs after every cast (nothing to do).
void expr_castDone(TypeNode *type);

// The value of a #if or #elif condition from the current token on (the
// preprocessor's evaluator, installed with pp_setConditionEvaluator).
int expr_conditionValue();

// Forgets the macro bodies being evaluated as nested conditions (every
// compile start).
void expr_resetConditionState();

} // namespace rescomp

#endif
