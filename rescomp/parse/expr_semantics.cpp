/* Expression semantics; see expr_semantics.h. Every operator routine first
 * gives both operands a type, applies the identities that need no folding,
 * the conversions and the checks, and builds its node through
 * expr_binaryNode, which folds constants. Messages of the checks are major,
 * so a statement that already reported one shows no follow-on. */
#include "parse/expr_semantics.h"

#include <cstdio>
#include <utility>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/symbol_table.h"
#include "lex/token_codes.h"
#include "parse/constant_fold.h"
#include "parse/declarations.h"
#include "parse/nesting_guard.h"
#include "parse/parse_memory.h"
#include "parse/type_layout.h"

namespace rescomp {

namespace {

// Read only by type_checkPointerTypes: 0 lets everything pass, 1 warns, any other level reports an
// error. parse_init sets it back to 1, so a level set in one compile does not reach the next.
int incompatiblePointersLevel = 1;

bool isAggregateNode(const ExprNode *node) {
    return node->type != nullptr && type_isAggregate(node->type->kind);
}

bool isPointerNode(const ExprNode *node) { return type_isPointerKind(node->type); }

// The kind a conversion compares: bit fields by their unit.
int unitKindOf(const TypeNode *type) {
    // A 16-bit field thus counts as an unsigned short, and expr_convert sees no change of kind
    // between the field and its unit.
    if (type->kind == KIND_BITFIELD16) return KIND_USHORT;
    if (type->kind == KIND_BITFIELD32) return KIND_ULONG;
    return type->kind;
}

// A two-operand node built without folding or messages (pointer arithmetic
// of an operation already reported).
ExprNode *rawBinary(int op, ExprNode *first, ExprNode *second, TypeNode *type) {
    // Operator codes are the token plus a flag. expr_unaryOp subtracts OP_BINARY to get the token
    // back, so both places must agree on this sum.
    ExprNode *node = expr_newNode(op + OP_BINARY, type);
    node->first = first;
    node->second = second;
    return node;
}

void reportNamed(void (*report)(const char *), const char *format, const SymbolNode *symbol) {
    // The formats cut the name at 250 characters, which leaves room here for the words around it.
    char text[300];
    std::snprintf(text, sizeof text, format, symbol->name != nullptr ? symbol->name : "");
    report(text);
}

int conversionIndexOf(int kind) {
    switch (kind) {
    case KIND_UCHAR:
        return 0;
    case KIND_CHAR:
        return 1;
    case KIND_USHORT:
        return 2;
    case KIND_SHORT:
        return 3;
    case KIND_ULONG:
        return 4;
    case KIND_LONG:
    case KIND_POINTER:
        return 5;
    default:
        // Index 6 gathers every kind that is neither a listed integer nor a pointer, such as
        // double or a struct. type_needsConversion tests for this value alone.
        return 6;
    }
}

// Works by range, so the comparison tokens must keep consecutive codes between these two.
bool isComparisonOp(int op) { return op >= TOK_LESS_EQUAL && op <= TOK_NOT_EQUAL; }

} // namespace

void expr_setIncompatiblePointersLevel(int level) { incompatiblePointersLevel = level; }

int expr_incompatiblePointersLevel() { return incompatiblePointersLevel; }

ExprNode *expr_newLeaf(int op, SymbolNode *symbol, TypeNode *type) {
    ExprNode *node = expr_newNode(op, type);
    node->symbol = symbol;
    return node;
}

ExprNode *expr_newUnary(int op, ExprNode *operand, TypeNode *type) {
    ExprNode *node = expr_newNode(op + OP_UNARY, type);
    node->first = operand;
    return node;
}

ExprNode *expr_newConversion(ExprNode *operand, TypeNode *type, int op) {
    // The op is stored as given, with no flag added, because the conversion codes are already
    // complete node codes.
    ExprNode *node = expr_newNode(op, type);
    node->first = operand;
    return node;
}

ExprNode *expr_binaryNode(int op, ExprNode *first, ExprNode *second, TypeNode *type) {
    // Aggregates are kept out before folding. Both operands must be constant; one constant beside
    // a variable still ends in the message below.
    if (!isAggregateNode(first) && fold_isFoldableOp(op) && expr_isConstant(first) &&
        expr_isConstant(second)) {
        // The 0 is only a placeholder: the node supplies the result type and fold_binary fills in
        // the value.
        ExprNode *result = expr_newIntConst(0, type);
        fold_binary(result, op, first, second);
        return result;
    }
    diag_errorMajor("Only constant expressions are allowed.");
    // The node is built even after the message, so callers always get a tree whose type they can
    // go on checking.
    return rawBinary(op, first, second, type);
}

ExprNode *expr_identifier(SymbolNode *symbol) {
    const SymbolDecl *decl = symbol->decl;
    if (decl != nullptr) {
        if (decl->kind == DECL_TYPEDEF) reportNamed(diag_errorSevere, "'%.250s' is a type name.", symbol);
        return expr_newLeaf(OP_IDENT, symbol, decl->type);
    }
    reportNamed(diag_error, "undeclared variable '%.250s'", symbol);
    // The error type keeps later steps quiet: it satisfies expr_requireValue and is none of the
    // kinds expr_checkArithmeticType rejects, so one unknown name does not set off a chain of
    // messages.
    decl_declareSymbol(symbol, DECL_UNDECLARED, &type_error);
    return expr_newLeaf(OP_IDENT, symbol, &type_error);
}

void expr_requireValue(ExprNode *node) {
    if (node->type != nullptr) return;
    diag_errorMajor("value required");
    // Callers read node->type->kind without a null test after this call, so a type must be put in
    // place even when the check fails.
    node->type = &type_error;
}

bool expr_checkArithmeticType(const TypeNode *type) {
    // A missing type passes here because expr_requireValue is the routine that reports it.
    if (type == nullptr) return true;
    switch (type->kind) {
    case KIND_FUNCTION:
        diag_errorMajor("operation illegal with function");
        return false;
    case KIND_POINTER:
        diag_errorMajor("operation illegal with pointer");
        return false;
    case KIND_STRUCT:
        diag_errorMajor("operation illegal with structure");
        return false;
    case KIND_UNION:
        diag_errorMajor("operation illegal with union");
        return false;
    default:
        return true;
    }
}

void expr_requireIntegral(const ExprNode *node) {
    // Error types were reported where they arose, so they are skipped.
    if (node->type == nullptr || node->type->kind == KIND_ERROR) return;
    if (!type_isIntegral(node->type->kind)) diag_errorMajor("operand must be integral");
}

void expr_checkIntegralOperand(int op, ExprNode *node) {
    switch (op) {
    case TOK_AMPERSAND:
    case TOK_BAR:
    case TOK_PERCENT:
    case TOK_SHIFT_LEFT:
    case TOK_SHIFT_RIGHT:
    case TOK_CARET:
        expr_requireIntegral(node);
        break;
    default:
        break;
    }
}

bool type_compatible(const TypeNode *a, const TypeNode *b, bool report, bool strict) {
    bool compatible;
    // A missing type matches nothing, not even another missing type; this test has to come before
    // the identity test below.
    if (a == nullptr || b == nullptr) {
        compatible = false;
    } else if (a == b || a->kind == KIND_ERROR || b->kind == KIND_ERROR) {
        compatible = true;
    } else if ((strict && a->kind != b->kind) ||
               type_arithmeticClass(a->kind) != type_arithmeticClass(b->kind)) {
        compatible = false;
    } else {
        // Pointer bases and struct members lead back into this routine, so each level is counted
        // and a very deep type ends the compile instead of exhausting the stack.
        NestingGuard level(NESTING_TYPE);
        switch (a->kind) {
        case KIND_POINTER:
            // A void pointer on either side matches any pointer. Otherwise the bases are compared
            // strictly and silently, leaving the outermost call to report once.
            compatible = (a->base != nullptr && a->base->kind == KIND_VOID) ||
                         (b->base != nullptr && b->base->kind == KIND_VOID) ||
                         type_compatible(a->base, b->base, false, true);
            break;
        case KIND_STRUCT:
        case KIND_UNION:
            compatible = type_membersCompatible(a->members, b->members);
            break;
        default:
            compatible = true;
            break;
        }
    }
    if (!compatible && report) diag_errorMajor("mismatched types");
    return compatible;
}

bool type_membersCompatible(const MemberNode *a, const MemberNode *b) {
    // Members are compared pairwise in declaration order, so the same members in another order do
    // not match.
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (a->name != b->name) return false;
        if (!type_memberTypesCompatible(a->type, b->type)) return false;
    }
    // Both lists must end together; a struct with one extra member at the end is incompatible.
    return a == nullptr && b == nullptr;
}

bool type_memberTypesCompatible(const TypeNode *a, const TypeNode *b) {
    // Pointer members compare only the kind they point to. Following the pointers would never end
    // for a struct that holds a pointer to its own type.
    if (a != nullptr && b != nullptr && a->kind == KIND_POINTER && b->kind == KIND_POINTER)
        return a->base != nullptr && b->base != nullptr && a->base->kind == b->base->kind;
    return type_compatible(a, b, false, true);
}

bool type_checkPointerTypes(const TypeNode *target, const TypeNode *source, bool report) {
    if (incompatiblePointersLevel == 0) return true;
    bool passes = false;
    if (type_isPointerKind(target) && type_isPointerKind(source)) {
        const TypeNode *a = target->base;
        const TypeNode *b = source->base;
        // Held across the recursive call below, so every pointer level of the two types counts as
        // one level of nesting.
        NestingGuard level(NESTING_TYPE);
        // When either base is itself a pointer, the recursive call reports for itself and its
        // answer is returned directly, which avoids a second message. Other bases are compared by
        // size: long and unsigned long pass, char and long do not.
        if (a == b || (a != nullptr && a->kind == KIND_VOID) || (b != nullptr && b->kind == KIND_VOID))
            passes = true;
        else if (a == nullptr || b == nullptr)
            passes = false;
        else if (a->kind == KIND_POINTER || b->kind == KIND_POINTER)
            return type_checkPointerTypes(a, b, report);
        else if (a->kind == KIND_FUNCTION && b->kind == KIND_FUNCTION)
            passes = true;
        else if (a->kind == KIND_FUNCTION || b->kind == KIND_FUNCTION)
            passes = false;
        else
            passes = type_sizeOf(const_cast<TypeNode *>(a)) == type_sizeOf(const_cast<TypeNode *>(b));
    }
    // Also reached with passes still false when one of the two types is no pointer at all.
    if (!passes && report) {
        if (incompatiblePointersLevel == 1)
            diag_warning("Incompatible pointer types", diag_currentLine());
        else
            diag_errorMajor("Incompatible pointer types");
    }
    return passes;
}

bool type_needsConversion(int fromKind, int toKind) {
    // True means the value has to be computed anew, as from long to double; between integers and
    // pointers expr_convert settles for a retype node.
    return conversionIndexOf(fromKind) == 6 || conversionIndexOf(toKind) == 6;
}

bool type_isPlainScalar(const TypeNode *type) {
    while (type_isArray(type)) type = type->base;
    return expr_checkArithmeticType(type);
}

int expr_invertComparison(int op) {
    // Maps each comparison to its logical opposite, not its mirror image: !(a <= b) becomes a > b.
    // Takes bare tokens, without the OP_BINARY flag.
    switch (op) {
    case TOK_LESS_EQUAL:
        return TOK_GREATER;
    case TOK_GREATER:
        return TOK_LESS_EQUAL;
    case TOK_GREATER_EQUAL:
        return TOK_LESS;
    case TOK_LESS:
        return TOK_GREATER_EQUAL;
    case TOK_EQUAL:
        return TOK_NOT_EQUAL;
    case TOK_NOT_EQUAL:
        return TOK_EQUAL;
    default:
        return op;
    }
}

ExprNode *expr_promote(ExprNode *node) {
    if (node->type == nullptr) return node;
    switch (node->type->kind) {
    case KIND_CHAR:
    case KIND_SHORT:
    case KIND_UCHAR:
    case KIND_USHORT:
    case KIND_BITFIELD16:
    case KIND_BITFIELD32:
        // Every small integer and bit field becomes long, the unsigned ones too. A constant
        // operand is folded to long at once by expr_convert.
        return expr_convert(node, &type_long, false);
    default:
        return node;
    }
}

void expr_usualConversions(ExprNode *&first, ExprNode *&second) {
    // The parameters are references to the caller's pointers, since a conversion can return a
    // different node.
    first = expr_promote(first);
    second = expr_promote(second);
    // With a pointer first, the second operand is only promoted; expr_additiveOp scales it and
    // expr_compareOrAssign converts it to the pointer type.
    if (isPointerNode(first)) return;
    int a = first->type != nullptr ? first->type->kind : 0;
    int b = second->type != nullptr ? second->type->kind : 0;
    // The order of the tests ranks the types: double wins over unsigned long, which wins over
    // long. So long with unsigned long makes both unsigned long.
    TypeNode *common = nullptr;
    if (a == KIND_DOUBLE || b == KIND_DOUBLE)
        common = &type_double;
    else if (a == KIND_ULONG || b == KIND_ULONG)
        common = &type_unsignedLong;
    else if (a == KIND_LONG || b == KIND_LONG)
        common = &type_long;
    if (common == nullptr) return;
    first = expr_convert(first, common, false);
    second = expr_convert(second, common, false);
}

ExprNode *expr_convert(ExprNode *node, TypeNode *target, bool isExplicit) {
    TypeNode *source = node->type;
    if (source == nullptr || target == nullptr) return node;
    int sourceKind = unitKindOf(source);
    int targetKind = unitKindOf(target);
    // Equal kinds return the node untouched, including its type: a 16-bit field converted to
    // unsigned short still carries the bit field type.
    if (sourceKind == targetKind) {
        if (sourceKind != KIND_POINTER) return node;
        // An implicit conversion between pointers only checks them and keeps the source type; only
        // a cast changes what the pointer points to.
        if (!isExplicit) {
            type_checkPointerTypes(target, source, true);
            return node;
        }
        // A fresh type node combines the target's base with the source's count, so neither of the
        // two original types is altered.
        TypeNode *retyped = type_new(KIND_POINTER, target->base, source->count);
        return expr_newConversion(node, retyped, OP_RETYPE_CONVERSION);
    }
    if (expr_isConstant(node)) {
        if (!isExplicit) {
            node = expr_requireConstant(node);
            // An integer 0 becomes a null pointer without a warning; 5 or 0.0 draws one. The
            // conversion goes ahead either way.
            if (targetKind == KIND_POINTER && !(type_isIntegral(source->kind) && expr_isZero(node)))
                diag_warning("converting an integer to a pointer", diag_currentLine());
        }
        return fold_convert(node, target);
    }
    if (!isExplicit && (sourceKind == KIND_POINTER || targetKind == KIND_POINTER))
        diag_errorMajor("different levels of indirection");
    // Same size and an integral target, as from long to unsigned long, means the bits stay and
    // only the type changes.
    if (type_isIntegral(target->kind) && type_sizeOf(target) == type_sizeOf(source))
        return expr_newConversion(node, target, OP_RETYPE_CONVERSION);
    bool needsValue = type_needsConversion(sourceKind, targetKind);
    if (needsValue && (type_isAggregate(sourceKind) || type_isAggregate(targetKind))) {
        diag_errorMajor("invalid type conversion.");
        // The unconverted node goes back so that parsing can continue; callers cannot count on the
        // result having the target type.
        return node;
    }
    return expr_newConversion(node, target, needsValue ? OP_VALUE_CONVERSION : OP_RETYPE_CONVERSION);
}

ExprNode *expr_arith(int op, ExprNode *first, ExprNode *second) {
    expr_requireValue(first);
    expr_requireValue(second);
    // These identities run before the conversions, so the remaining operand is returned with its
    // own unpromoted type, and x * 1 with a variable x never reaches the message in
    // expr_binaryNode.
    if (op == TOK_STAR && expr_isConstEqual(first, 1)) return second;
    if ((op == TOK_STAR || op == TOK_SLASH) && expr_isConstEqual(second, 1)) return first;
    if ((op == TOK_SHIFT_LEFT || op == TOK_SHIFT_RIGHT) && expr_isConstEqual(second, 0)) return first;
    expr_usualConversions(first, second);
    expr_checkArithmeticType(first->type);
    expr_checkArithmeticType(second->type);
    // Checking the first operand covers both: in 5 % 2.0 the usual conversions make both double,
    // so the first one fails the test.
    expr_checkIntegralOperand(op, first);
    return expr_binaryNode(op, first, second, first->type);
}

ExprNode *expr_additiveOp(int op, ExprNode *first, ExprNode *second) {
    expr_requireValue(first);
    expr_requireValue(second);
    if (isAggregateNode(first) || isAggregateNode(second))
        diag_errorMajor("Operation invalid for structures and unions.");
    // Turns 2 + p into p + 2, so the code below finds the pointer first. Subtraction cannot be
    // swapped.
    if (op == TOK_PLUS && isPointerNode(second)) std::swap(first, second);
    if (expr_isConstEqual(second, 0)) return first;
    // Only for plus, because 0 - x is a negation and not x.
    if (op == TOK_PLUS && expr_isConstEqual(first, 0)) return second;
    expr_usualConversions(first, second);
    ExprNode *result = expr_binaryNode(op, first, second, first->type);
    // A folded result has no operands left to scale; everything below works on a node that
    // expr_binaryNode has already reported.
    if (result->op == OP_FOLDED) return result;
    bool firstPointer = isPointerNode(first);
    bool secondPointer = isPointerNode(second);
    if (firstPointer && !secondPointer) {
        ExprNode *count = expr_convert(second, &type_long, false);
        int32_t elementSize = type_sizeOf(first->type->base);
        // Counts elements in bytes: with 4-byte elements p + n becomes p + n * 4. rawBinary is
        // used because expr_binaryNode would report again.
        if (elementSize != 1)
            count = rawBinary(TOK_STAR, count, expr_newIntConst(elementSize, &type_long), &type_long);
        result->second = count;
    } else if (firstPointer && secondPointer && op == TOK_MINUS) {
        type_compatible(first->type, second->type, true, true);
        // The difference is first a long count of bytes, then divided by the element size: 24
        // bytes apart with 8-byte elements gives 3.
        result->type = &type_long;
        int32_t elementSize = type_sizeOf(first->type->base);
        result = rawBinary(TOK_SLASH, result, expr_newIntConst(elementSize, &type_long), &type_long);
    } else {
        // Reached by pairs such as pointer plus pointer, which the checks then reject, and by
        // plain arithmetic, which passes.
        expr_checkArithmeticType(first->type);
        expr_checkArithmeticType(second->type);
    }
    return result;
}

ExprNode *expr_compareOrAssign(int op, ExprNode *first, ExprNode *second) {
    expr_requireValue(first);
    expr_requireValue(second);
    if (isAggregateNode(first)) {
        bool joined = true;
        // TOK_COLON stands for joining the two arms of a conditional expression, the one operation
        // allowed on whole structs and unions.
        if (op != TOK_COLON) {
            diag_errorMajor("Invalid structure/union operation");
            joined = false;
        }
        if (first->type->kind != second->type->kind) {
            diag_errorMajor("Invalid right side for structure/union assignment");
            joined = false;
        } else if (!type_compatible(first->type, second->type, false, true)) {
            diag_errorMajor("Structures/unions are incompatible");
            joined = false;
        }
        if (joined) return rawBinary(op, first, second, first->type);
        // After a failed join the first tree is released and the second stands for the result, so
        // the caller must go on with the returned node and drop its own pointer to first.
        expr_free(first);
        return second;
    }
    expr_usualConversions(first, second);
    // The other side is converted implicitly to the pointer's type, so p == 0 is accepted while p
    // == 5 gets the warning from expr_convert.
    if (isPointerNode(first)) {
        second = expr_convert(second, first->type, false);
    } else if (isPointerNode(second)) {
        first = expr_convert(first, second->type, false);
    } else {
        expr_checkArithmeticType(first->type);
        expr_checkArithmeticType(second->type);
        type_compatible(first->type, second->type, true, false);
    }
    // Comparisons yield long whatever they compare; a joined conditional takes the type both arms
    // were converted to.
    return expr_binaryNode(op, first, second, op == TOK_COLON ? first->type : &type_long);
}

ExprNode *expr_logical(int op, ExprNode *first, ExprNode *second) {
    expr_requireValue(first);
    expr_requireValue(second);
    // No common type is sought, since each operand is tested on its own. Pointers are let through
    // before expr_checkArithmeticType could reject them.
    if (!isPointerNode(first)) expr_checkArithmeticType(first->type);
    if (!isPointerNode(second)) expr_checkArithmeticType(second->type);
    return expr_binaryNode(op, first, second, &type_long);
}

ExprNode *expr_unaryOp(int op, ExprNode *operand) {
    expr_requireValue(operand);
    if (expr_isConstant(operand)) {
        ExprNode *result = expr_newIntConst(0, operand->op == OP_FLOAT ? &type_double : operand->type);
        fold_unary(result, op, operand);
        return result;
    }
    if (op == TOK_NOT && (operand->op & OP_BINARY) != 0 && isComparisonOp(operand->op - OP_BINARY)) {
        // Rewrites the comparison in place instead of wrapping it: !(a < b) becomes a >= b, with
        // the flag taken off for the lookup and put back.
        operand->op = expr_invertComparison(operand->op - OP_BINARY) + OP_BINARY;
        return operand;
    }
    if (op == TOK_NOT && operand->op == static_cast<int>(TOK_NOT) + OP_UNARY) {
        ExprNode *inner = operand->first;
        // parse_free releases the outer record alone, so the inner operand taken out above stays
        // usable.
        parse_free(operand);
        return inner;
    }
    // Saved before the promotion because the new node takes this type, except for !, whose result
    // is long.
    TypeNode *unpromoted = operand->type;
    if (!(op == TOK_NOT && isPointerNode(operand))) operand = expr_promote(operand);
    if (op == TOK_TILDE) expr_requireIntegral(operand);
    return expr_newUnary(op, operand, op == TOK_NOT ? &type_long : unpromoted);
}

ExprNode *expr_promoteChecked(ExprNode *node) {
    // The message does not stop the promotion; a rejected type simply comes back unchanged.
    expr_checkArithmeticType(node->type);
    return expr_promote(node);
}

ExprNode *expr_stripConversions(ExprNode *node) {
    while (node != nullptr && node->op == OP_RETYPE_CONVERSION && node->first != nullptr) node = node->first;
    return node;
}

int64_t expr_constantValue(const ExprNode *node) {
    if (node == nullptr || node->op != OP_FOLDED) {
        diag_errorMajor("Expected a constant.");
        return 0;
    }
    if (node->valueKind == KIND_DOUBLE) {
        double value = node->value.d;
        // Casting a double outside the 64-bit range is undefined in C++, so such values give 0.
        // The negated test catches NaN too, which fails every comparison. 2.9 passes and is cut to
        // 2.
        if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
        return static_cast<int64_t>(value);
    }
    return static_cast<int64_t>(fold_asDouble(node)); // exact for every 32-bit value
}

void expr_swapOperands(ExprNode *node) {
    // Only the operands move; the operator stays, so a < b becomes b < a and a caller that needs
    // the same meaning must change the operator itself.
    if ((node->op & OP_BINARY) != 0) std::swap(node->first, node->second);
}

} // namespace rescomp
