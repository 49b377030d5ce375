/* Constant folding and literals: integer literal values and their types,
 * making constants of literal leaves, the predicates on constants, folding
 * of unary and binary operations in the arithmetic of their kind (wrapping
 * in the kind's width, shift counts modulo 32), conversion of constants
 * between types, and integer values with the messages for anything that is
 * not constant. The expression semantics call these; so do the callers
 * that need a value (array sizes, bit widths, initializers, #if). */
#ifndef RESCOMP_PARSE_CONSTANT_FOLD_H
#define RESCOMP_PARSE_CONSTANT_FOLD_H

#include <cstdint>

#include "parse/expr_node.h"

namespace rescomp {

// The value of an integer literal's text (0x hex, leading 0 octal, else
// decimal; digits up to a u, U, l or L suffix; 32-bit wrapping).
uint32_t lex_integerValue(const char *text);
// A folded constant: unsigned long for the U and UL suffixes or a value
// negative as a signed 32-bit number, long otherwise.
ExprNode *expr_integerConst(int code, const char *text);

bool expr_isConstant(const ExprNode *node);
bool expr_isZero(const ExprNode *node);
// Makes a constant a folded constant in place; true (and the node is
// released) when its value kind is long or unsigned long and it equals value.
bool expr_isConstEqual(ExprNode *node, int32_t value);

// A folded constant of the node: literals are converted in place; any other
// node is released and replaced by a folded 0 of its type with "not a
// constant expression".
ExprNode *expr_requireConstant(ExprNode *node);
ExprNode *expr_toConstant(ExprNode *node);
// Turns a constant leaf into a folded constant in place.
void expr_literalValue(ExprNode *node, SymbolNode *symbol);
// The 32-bit value; "not an integer constant" and 0 for a double. The node
// is released either way; an error-typed node gives 0 without a message.
int32_t expr_intConstValue(ExprNode *node);

bool fold_isFoldableOp(int op);
// Folds into result (a new constant of the result's type) and releases the operands.
void fold_unary(ExprNode *result, int op, ExprNode *operand);
void fold_binary(ExprNode *result, int op, ExprNode *first, ExprNode *second);
double fold_asDouble(const ExprNode *node);
// The node made a folded constant of type target, in place; returns it.
ExprNode *fold_convert(ExprNode *node, TypeNode *target);

// Gives the node the error type and reports the message as a plain error.
void expr_constError(ExprNode *node, const char *message);
// Releases a node with its operands.
void expr_free(ExprNode *node);

// Node construction: a zeroed node; a folded constant whose value kind is
// the type's kind (the value stored in that kind's width).
ExprNode *expr_newNode(int op, TypeNode *type);
ExprNode *expr_newIntConst(int32_t value, TypeNode *type);
// A folded double from the two 32-bit halves of its bits (low first).
ExprNode *expr_newDoubleConst(uint32_t low, uint32_t high);

// The width of a kind's values in bits (8, 16 or 32; 64 for double; 0 for
// kinds that hold no scalar value), and whether it is signed.
int fold_kindBits(int kind);
bool fold_kindSigned(int kind);

} // namespace rescomp

#endif
