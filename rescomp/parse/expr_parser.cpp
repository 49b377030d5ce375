/* The expression parser; see expr_parser.h. Binary levels loop left to
 * right; the conditional operator, parentheses, unary operators, casts,
 * sizeof and nested #if evaluations recurse and hold a level of the parse
 * nesting counter each, so no source can run the stack out. A conditional
 * with a constant condition selects its branch, both brought to their
 * common type by the usual conversions. */
#include "parse/expr_parser.h"

#include <vector>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/literal_text.h"
#include "lex/macros.h"
#include "lex/preprocessor.h"
#include "lex/token_stream.h"
#include "parse/constant_fold.h"
#include "parse/declarations.h"
#include "parse/expr_semantics.h"
#include "parse/nesting_guard.h"
#include "parse/type_layout.h"

namespace rescomp {

namespace {

using OperatorRoutine = ExprNode *(*)(int op, ExprNode *first, ExprNode *second);
using LevelParser = ExprNode *(*)();

// Macro definitions whose bodies are being evaluated as nested conditions.
std::vector<const MacroDef *> bodiesInEvaluation;

// Marks a macro body as open for the lifetime of the object. The objects nest strictly, so the
// last entry is the one this object pushed.
class BodyInEvaluation {
public:
    explicit BodyInEvaluation(const MacroDef *def) { bodiesInEvaluation.push_back(def); }
    ~BodyInEvaluation() { bodiesInEvaluation.pop_back(); }
    BodyInEvaluation(const BodyInEvaluation &) = delete;
    BodyInEvaluation &operator=(const BodyInEvaluation &) = delete;
};

// The parser state a type name overwrites (casts and sizeof put it back).
class SavedDeclarator {
public:
    SavedDeclarator() : saved_(decl_state) {}
    // In "a[2][sizeof(short)]" the type name clears decl_state.type while the level for [2] is
    // already in it; without the restore that level and the name would be lost. The storage class
    // is left as it is.
    ~SavedDeclarator() {
        decl_state.name = saved_.name;
        decl_state.type = saved_.type;
    }
    SavedDeclarator(const SavedDeclarator &) = delete;
    SavedDeclarator &operator=(const SavedDeclarator &) = delete;

private:
    DeclaratorState saved_;
};

// One left-associative level: while the current token is one of ops, the
// right operand comes from the next tighter level.
ExprNode *binaryLevel(LevelParser next, const int *ops, int opCount, OperatorRoutine build) {
    ExprNode *left = next();
    for (;;) {
        int code = lex_currentCode();
        bool matches = false;
        for (int i = 0; i < opCount; ++i) matches = matches || ops[i] == code;
        if (!matches) return left;
        lex_advance();
        // Taking the right operand from the tighter level, not from this one, makes the grouping
        // go left: "8 - 3 - 2" builds (8 - 3) first and gives 3.
        ExprNode *right = next();
        left = build(code, left, right);
    }
}

ExprNode *commaNode(int op, ExprNode *first, ExprNode *second) {
    return expr_binaryNode(op, first, second, second->type);
}

// The type name of a cast or sizeof after its "(": a specifier and an
// abstract declarator, attached and checked.
TypeNode *typeName() {
    // The caller has already consumed the "(" and seen a type start, both through expr_isCastOpen.
    // The result also passes through decl_state.type, so callers hold a SavedDeclarator.
    TypeNode *specifier = decl_typeSpecifier();
    decl_abstractDeclarator();
    return decl_completeType(decl_state.type, specifier);
}

ExprNode *selectBranch(ExprNode *condition, ExprNode *whenTrue, ExprNode *whenFalse) {
    condition = expr_requireConstant(condition);
    bool conditionFailed = condition->type == nullptr || condition->type->kind == KIND_ERROR;
    // Read before the condition node is freed on the next line.
    bool takeFirst = !expr_isZero(condition);
    expr_free(condition);
    expr_requireValue(whenTrue);
    expr_requireValue(whenFalse);
    if (!type_isAggregate(whenTrue->type->kind) && !type_isAggregate(whenFalse->type->kind))
        expr_usualConversions(whenTrue, whenFalse);
    // Both branches must be constant, including the one that is dropped. In "1 ? 2 : 3.0" the
    // usual conversions have made both double by now, so the result is 2 as a double.
    whenTrue = expr_requireConstant(whenTrue);
    whenFalse = expr_requireConstant(whenFalse);
    if (conditionFailed) {
        expr_free(whenTrue);
        expr_free(whenFalse);
        // A failed condition selects neither branch. The error type on this zero lets callers such
        // as the array size check see the failure.
        return expr_newIntConst(0, &type_error);
    }
    expr_free(takeFirst ? whenFalse : whenTrue);
    return takeFirst ? whenTrue : whenFalse;
}

ExprNode *definedOperator() {
    lex_advance();
    // Expansion goes off before lex_expect moves on to the name; otherwise a defined macro would
    // be replaced by its body and the test would see the wrong name. It is back on before the
    // token after the name is read, and the early exits restore it too.
    pp_setExpansionOff(true);
    if (lex_expect(TOK_LPAREN) != 0) {
        pp_setExpansionOff(false);
        return expr_newIntConst(0, &type_long);
    }
    int value = 0;
    int code = lex_currentCode();
    if (code != TOK_RPAREN && code != TOK_EOF) {
        SymbolNode *name = lex_currentSymbol();
        if (name != nullptr && name->name != nullptr) value = pp_isDefined(name->name) ? 1 : 0;
        pp_setExpansionOff(false);
        lex_advance();
    }
    pp_setExpansionOff(false);
    lex_expect(TOK_RPAREN);
    return expr_newIntConst(value, &type_long);
}

ExprNode *sizeofOperator() {
    SavedDeclarator saved;
    int32_t size;
    // On true the "(" is already consumed and a type follows. On false it has been pushed back, so
    // "sizeof (x)" is read by expr_unary as a parenthesised expression.
    if (expr_isCastOpen()) {
        TypeNode *type = typeName();
        lex_expect(TOK_RPAREN);
        size = type_sizeOf(type);
    } else {
        ExprNode *operand = expr_unary();
        size = type_sizeOf(operand->type);
        expr_free(operand);
    }
    return expr_newIntConst(size, &type_long);
}

ExprNode *castOperator() {
    SavedDeclarator saved;
    TypeNode *type = typeName();
    lex_expect(TOK_RPAREN);
    // The operand is a unary expression, so "(short)a + b" converts a alone, and chained casts
    // recurse through expr_unary.
    ExprNode *operand = expr_unary();
    ExprNode *converted = expr_convert(operand, type, true);
    expr_castDone(type);
    return converted;
}

// Released definitions stay linked in the chain, so the search passes over them to the first one
// still in force.
const MacroDef *definitionOf(const SymbolNode *symbol) {
    for (const MacroDef *def = symbol->macros; def != nullptr; def = def->shadowed)
        if (!def->released) return def;
    return nullptr;
}

bool inEvaluation(const MacroDef *def) {
    for (const MacroDef *open : bodiesInEvaluation)
        if (open == def) return true;
    return false;
}

// A name inside a condition that the tokenizer did not expand: its body is
// evaluated as a nested condition, once per chain of enclosing ones.
ExprNode *conditionName() {
    SymbolNode *symbol = lex_currentSymbol();
    const MacroDef *def = symbol != nullptr ? definitionOf(symbol) : nullptr;
    int value = 0;
    // A name without a definition counts as 0, and so does a macro with an empty body.
    if (def == nullptr) {
        lex_advance();
    } else if (def->parameters != nullptr) {
        lex_advance();
        diag_errorSevere("expansion of macro arguments not allowed here.");
    } else if (def->body == nullptr || def->body[0] == '\0') {
        lex_advance();
    } else if (inEvaluation(def)) {
        // With A defined as B and B as A, evaluating A opens A, then B, then meets A again: it is
        // reported and counts as 0 instead of recursing without end.
        lex_advance();
        diag_error("recursive macro definition");
    } else {
        NestingGuard level(NESTING_PARSE);
        {
            // The inner scope removes the mark as soon as the body is evaluated, before the next
            // token is read, so a later use of the same macro in the condition is not taken for
            // recursion.
            BodyInEvaluation open(def);
            value = pp_evalCondition(def->body);
        }
        lex_advance();
    }
    return expr_newIntConst(value, &type_long);
}

ExprNode *literalLeaf(int code, SymbolNode *symbol) {
    ExprNode *leaf;
    switch (code) {
    case TOK_STRINGCONST: {
        int32_t length = lex_stringLength(symbol->name);
        // A string literal is typed as an array of char whose count is the length of the literal,
        // so sizeof on it goes through the ordinary type size.
        TypeNode *type = type_new(KIND_POINTER, &type_char, length);
        type->alignment = static_cast<uint8_t>(type_alignOf(type));
        leaf = expr_newLeaf(OP_STRING, symbol, type);
        break;
    }
    case TOK_CHARCONST:
        leaf = expr_newLeaf(OP_CHAR, symbol, &type_long);
        break;
    case TOK_FLOATCONST:
        leaf = expr_newLeaf(OP_FLOAT, symbol, &type_double);
        break;
    default:
        leaf = expr_integerConst(code, symbol->name);
        leaf->symbol = symbol;
        break;
    }
    lex_advance();
    return leaf;
}

} // namespace

// A mark left over here would make conditionName report a recursion that does not exist.
void expr_resetConditionState() { bodiesInEvaluation.clear(); }

ExprNode *expr_comma() {
    diag_resetStatementSeverity();
    static const int ops[] = {TOK_COMMA};
    return binaryLevel(expr_conditional, ops, 1, commaNode);
}

// For places where a comma separates items, such as bit field widths; a comma is left as the
// current token.
ExprNode *expr_single() { return expr_conditional(); }

ExprNode *expr_conditional() {
    ExprNode *condition = expr_logicalOr();
    if (lex_currentCode() != TOK_QUESTION) return condition;
    NestingGuard level(NESTING_PARSE);
    lex_advance();
    // The middle part may hold a comma expression, since ":" closes it. The last part calls
    // expr_conditional again, so "a ? b : c ? d : e" groups to the right.
    ExprNode *whenTrue = expr_comma();
    lex_expect(TOK_COLON);
    ExprNode *whenFalse = expr_conditional();
    if (expr_isConstant(condition)) return selectBranch(condition, whenTrue, whenFalse);
    // With a condition that is not constant, both branches are joined under a TOK_COLON node,
    // which becomes the second operand of the TOK_QUESTION node and gives it its type.
    ExprNode *pair = expr_compareOrAssign(TOK_COLON, whenTrue, whenFalse);
    return expr_binaryNode(TOK_QUESTION, condition, pair, pair->type);
}

// From here down each level passes the next tighter one to binaryLevel. Both operands are parsed
// and built whatever the left one's value is.
ExprNode *expr_logicalOr() {
    static const int ops[] = {TOK_LOGICAL_OR};
    return binaryLevel(expr_logicalAnd, ops, 1, expr_logical);
}

ExprNode *expr_logicalAnd() {
    static const int ops[] = {TOK_LOGICAL_AND};
    return binaryLevel(expr_bitOr, ops, 1, expr_logical);
}

ExprNode *expr_bitOr() {
    static const int ops[] = {TOK_BAR};
    return binaryLevel(expr_bitXor, ops, 1, expr_arith);
}

ExprNode *expr_bitXor() {
    static const int ops[] = {TOK_CARET};
    return binaryLevel(expr_bitAnd, ops, 1, expr_arith);
}

ExprNode *expr_bitAnd() {
    static const int ops[] = {TOK_AMPERSAND};
    return binaryLevel(expr_equality, ops, 1, expr_arith);
}

ExprNode *expr_equality() {
    static const int ops[] = {TOK_EQUAL, TOK_NOT_EQUAL};
    return binaryLevel(expr_relational, ops, 2, expr_compareOrAssign);
}

ExprNode *expr_relational() {
    static const int ops[] = {TOK_LESS_EQUAL, TOK_GREATER_EQUAL, TOK_LESS, TOK_GREATER};
    return binaryLevel(expr_shift, ops, 4, expr_compareOrAssign);
}

// Shifts bind looser than additions: "1 << 2 + 1" is 1 << 3, which is 8.
ExprNode *expr_shift() {
    static const int ops[] = {TOK_SHIFT_LEFT, TOK_SHIFT_RIGHT};
    return binaryLevel(expr_additive, ops, 2, expr_arith);
}

ExprNode *expr_additive() {
    static const int ops[] = {TOK_PLUS, TOK_MINUS};
    return binaryLevel(expr_multiplicative, ops, 2, expr_additiveOp);
}

ExprNode *expr_multiplicative() {
    static const int ops[] = {TOK_STAR, TOK_SLASH, TOK_PERCENT};
    return binaryLevel(expr_unary, ops, 3, expr_arith);
}

ExprNode *expr_unary() {
    int code = lex_currentCode();
    if (code == TOK_MINUS || code == TOK_NOT || code == TOK_TILDE) {
        NestingGuard level(NESTING_PARSE);
        lex_advance();
        // Recursing here applies prefix operators from the inside out: "-~1" first gives -2, then
        // 2. A unary plus is not handled and ends in expr_primary as "expected expression."
        ExprNode *operand = expr_unary();
        return expr_unaryOp(code, operand);
    }
    if (code == TOK_PP_DEFINED) return definedOperator();
    if (code == TOK_SIZEOF) {
        NestingGuard level(NESTING_PARSE);
        lex_advance();
        return sizeofOperator();
    }
    if (expr_isCastOpen()) {
        NestingGuard level(NESTING_PARSE);
        return castOperator();
    }
    return expr_primary();
}

bool expr_isCastOpen() {
    if (lex_currentCode() != TOK_LPAREN) return false;
    // The symbol is kept before moving on because pushing the parenthesis back needs it. After a
    // true result the caller must not expect "(" again.
    SymbolNode *parenthesis = lex_currentSymbol();
    lex_advance();
    if (decl_isTypeStart()) return true;
    lex_pushBack(TOK_LPAREN, parenthesis);
    return false;
}

void expr_castDone(TypeNode *) {}

ExprNode *expr_primary() {
    int code = lex_currentCode();
    SymbolNode *symbol = lex_currentSymbol();
    switch (code) {
    case TOK_LPAREN: {
        NestingGuard level(NESTING_PARSE);
        lex_advance();
        ExprNode *inner = expr_comma();
        lex_expect(TOK_RPAREN);
        return inner;
    }
    case TOK_IDENT:
        // Inside a condition a name stands for a macro; elsewhere it goes to expr_identifier.
        if (pp_inCondition()) return conditionName();
        lex_advance();
        return expr_identifier(symbol);
    case TOK_STRINGCONST:
    case TOK_CHARCONST:
    case TOK_LONGCONST:
    case TOK_LONGCONST_L:
    case TOK_LONGCONST_U:
    case TOK_LONGCONST_UL:
    case TOK_FLOATCONST:
        return literalLeaf(code, symbol);
    default:
        diag_errorSevere("expected expression.");
        // The unexpected token is not consumed: it stays current for the caller's own check, such
        // as the "]" that closes an array size.
        return expr_newLeaf(OP_ERROR, symbol, &type_error);
    }
}

int expr_conditionValue() { return expr_intConstValue(expr_comma()); }

} // namespace rescomp
