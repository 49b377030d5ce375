/* Expression semantics: what identifiers mean, the checks on operands with
 * their messages, integral promotion and the usual arithmetic conversions,
 * explicit and implicit conversions, type compatibility, and one routine
 * per operator of the expression parser. When the operands are constants
 * the operation is folded at once (constant_fold.h); otherwise a node is
 * still built, after "Only constant expressions are allowed.", so parsing
 * and checking go on. */
#ifndef RESCOMP_PARSE_EXPR_SEMANTICS_H
#define RESCOMP_PARSE_EXPR_SEMANTICS_H

#include <cstdint>

#include "parse/expr_node.h"

namespace rescomp {

ExprNode *expr_newLeaf(int op, SymbolNode *symbol, TypeNode *type);
ExprNode *expr_newUnary(int op, ExprNode *operand, TypeNode *type);
ExprNode *expr_newConversion(ExprNode *operand, TypeNode *type, int op);
// Folds a foldable operation of two constants into a new constant of type;
// otherwise reports and builds a two-operand node.
ExprNode *expr_binaryNode(int op, ExprNode *first, ExprNode *second, TypeNode *type);

ExprNode *expr_identifier(SymbolNode *symbol);

ExprNode *expr_arith(int op, ExprNode *first, ExprNode *second);
ExprNode *expr_additiveOp(int op, ExprNode *first, ExprNode *second);
ExprNode *expr_compareOrAssign(int op, ExprNode *first, ExprNode *second);
ExprNode *expr_logical(int op, ExprNode *first, ExprNode *second);
ExprNode *expr_unaryOp(int op, ExprNode *operand);

ExprNode *expr_promote(ExprNode *node);
void expr_usualConversions(ExprNode *&first, ExprNode *&second);
ExprNode *expr_convert(ExprNode *node, TypeNode *target, bool isExplicit);

void expr_requireValue(ExprNode *node);
bool expr_checkArithmeticType(const TypeNode *type);
void expr_checkIntegralOperand(int op, ExprNode *node);
void expr_requireIntegral(const ExprNode *node);
bool type_compatible(const TypeNode *a, const TypeNode *b, bool report, bool strict);
bool type_membersCompatible(const MemberNode *a, const MemberNode *b);
bool type_memberTypesCompatible(const TypeNode *a, const TypeNode *b);
bool type_checkPointerTypes(const TypeNode *target, const TypeNode *source, bool report);
bool type_needsConversion(int fromKind, int toKind);
// Arrays are looked through; true when the element passes expr_checkArithmeticType.
bool type_isPlainScalar(const TypeNode *type);
int expr_invertComparison(int op);

// Routines the compiler keeps beside the operator routines without calling
// them: the arithmetic check followed by the promotion; the operand under
// any retype conversions; the value of a folded constant as a 64-bit
// integer (doubles converted; "Expected a constant." and 0 for any other
// node); the two operands of a two-operand node exchanged.
ExprNode *expr_promoteChecked(ExprNode *node);
ExprNode *expr_stripConversions(ExprNode *node);
int64_t expr_constantValue(const ExprNode *node);
void expr_swapOperands(ExprNode *node);

// The level of the incompatiblePointers check: 0 ignore, 1 warning, 2 error.
void expr_setIncompatiblePointersLevel(int level);
int expr_incompatiblePointersLevel();

} // namespace rescomp

#endif
