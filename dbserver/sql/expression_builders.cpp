/* Builders of expression nodes: column references, literals, atoms,
 * prime expressions, aggregate references and expressions. */
#include "sql/builder_support.h"
#include "sql/node_builders.h"
#include "sql/sql_tokens.h"
#include "sql/tree_destroy.h"
#include "sql/tree_text.h"

namespace {

// One slot for the whole unit, and reading it does not clear it. setFuncRefName must therefore run
// before the newFuncRef it belongs to, with no other aggregate name in between.
uint16_t rememberedAggregate = 0;  // set by the aggregate name, read by newFuncRef

// True for a bare column only: a signed or parenthesised column is a different prime kind and
// gives false, as does an aggregate.
bool isPlainColumn(const PrimeExpr *prime) {
    return prime->kind == KIND_PRIME_ATOM && prime->atom && prime->atom->kind == KIND_ATOM_COLUMN;
}

} // namespace

// A nonzero `star` wins over `name`, so T.* becomes qualifier T with column name "*". With neither
// a name nor a star there is nothing to build.
int newColumnRef(const char *qualifier, const char *name, int star) {
    if (!name && !star) return BUILD_FAILED;
    ColumnRef *node = allocateNode<ColumnRef>();
    if (!node) return BUILD_FAILED;
    node->columnName = star ? copyText("*") : copyUpperName(name, COLUMN_NAME_BYTES);
    if (qualifier) node->qualifier = copyUpperName(qualifier);
    // A null qualifier is a valid unqualified column. It counts as a failure only when one was
    // given and its copy came back null.
    if (!node->columnName || (qualifier && !node->qualifier)) {
        freeColumnRef(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::ColumnRef, freeColumnRef);
}

// Integers and logicals are held in the value cell as numbers (TRUE is 1, FALSE 0). Decimals stay
// as text like strings, so no digits are lost to conversion, and only `type` tells the two apart.
int newLiteral(int32_t token, const TokenValueCell &value) {
    Literal *node = allocateNode<Literal>();
    if (!node) return BUILD_FAILED;
    switch (token) {
    case TOKEN_INTEGER_LITERAL:
        node->type = VALUE_INTEGER;
        node->value.integer = cellInteger(value);
        break;
    case TOKEN_DECIMAL_LITERAL:
    case TOKEN_STRING_LITERAL:
        node->type = token == TOKEN_DECIMAL_LITERAL ? VALUE_DECIMAL : VALUE_CHARACTER;
        node->value.text = copyText(cellText(value));
        if (!node->value.text) {
            freeLiteral(node);
            return BUILD_FAILED;
        }
        break;
    case TOKEN_TRUE:
    case TOKEN_FALSE:
        node->type = VALUE_LOGICAL;
        node->value.integer = token == TOKEN_TRUE ? 1 : 0;
        break;
    default:
        freeLiteral(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Literal, freeLiteral);
}

// `text` matters for the DATE kind only. A column or literal atom takes its child from the node
// stack, so newColumnRef or newLiteral must have succeeded first. The NULL kind is refused here;
// newInsertValue makes it.
int newAtom(uint16_t kind, const char *text) {
    if (kind == KIND_ATOM_DATE && !text) return BUILD_FAILED;
    if (kind != KIND_ATOM_COLUMN && kind != KIND_ATOM_LITERAL && kind != KIND_ATOM_DATE) return BUILD_FAILED;
    Atom *node = allocateNode<Atom>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    if (kind == KIND_ATOM_COLUMN) node->columnRef = popNodeOf<ColumnRef>(NodeType::ColumnRef);
    else if (kind == KIND_ATOM_LITERAL) node->literal = popNodeOf<Literal>(NodeType::Literal);
    else node->dateText = copyText(text);
    bool haveChild = kind == KIND_ATOM_COLUMN    ? node->columnRef != nullptr
                     : kind == KIND_ATOM_LITERAL ? node->literal != nullptr
                                                 : node->dateText != nullptr;
    if (!haveChild) {
        freeAtom(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::Atom, freeAtom);
}

// A NULL value pops nothing and ignores `negate`. Otherwise the atom already on the stack is
// popped, marked and pushed back: -5 stays the literal 5 with `negate` set to 1.
int newInsertValue(int isNull, int negate) {
    Atom *node = nullptr;
    if (isNull) {
        node = allocateNode<Atom>();
        if (node) node->kind = KIND_ATOM_NULL;
    } else {
        node = popNodeOf<Atom>(NodeType::Atom);
        if (node && negate) node->negate = 1;
    }
    if (!node) return BUILD_FAILED;
    return pushOrRelease(node, NodeType::Atom, freeAtom);
}

// A sign wraps the prime already built, so - - A is two negated primes around the atom of A.
int newPrimeExpr(uint16_t kind) {
    NodeType childType;
    switch (kind) {
    case KIND_PRIME_ATOM: childType = NodeType::Atom; break;
    case KIND_PRIME_FUNCTION: childType = NodeType::FuncRef; break;
    case KIND_PRIME_PARENTHESISED: childType = NodeType::SqlExpr; break;
    case KIND_PRIME_NEGATED:
    case KIND_PRIME_PLUS: childType = NodeType::PrimeExpr; break;
    default: return BUILD_FAILED;
    }
    PrimeExpr *node = allocateNode<PrimeExpr>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    void *child = popNode(childType);
    // The child arrives untyped; the cast follows the node type just asked for. The default branch
    // is the operand of a sign, the one child type left.
    switch (childType) {
    case NodeType::Atom: node->atom = static_cast<Atom *>(child); break;
    case NodeType::FuncRef: node->funcRef = static_cast<FuncRef *>(child); break;
    case NodeType::SqlExpr: node->expr = static_cast<SqlExpr *>(child); break;
    default: node->operand = static_cast<PrimeExpr *>(child); break;
    }
    if (!child) {
        freePrimeExpr(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::PrimeExpr, freePrimeExpr);
}

void setFuncRefName(int32_t token) { rememberedAggregate = static_cast<uint16_t>(token); }

// The DISTINCT form takes a bare column reference from the stack, the other form a whole
// expression.
int newFuncRef(uint16_t argumentKind) {
    if (argumentKind != FUNC_ARGUMENT_DISTINCT_COLUMN && argumentKind != FUNC_ARGUMENT_EXPRESSION)
        return BUILD_FAILED;
    FuncRef *node = allocateNode<FuncRef>();
    if (!node) return BUILD_FAILED;
    node->aggregate = rememberedAggregate;
    node->argumentKind = argumentKind;
    bool haveArgument;
    if (argumentKind == FUNC_ARGUMENT_DISTINCT_COLUMN) {
        node->column = popNodeOf<ColumnRef>(NodeType::ColumnRef);
        haveArgument = node->column != nullptr;
    } else {
        node->expr = popNodeOf<SqlExpr>(NodeType::SqlExpr);
        haveArgument = node->expr != nullptr;
    }
    if (!haveArgument) {
        freeFuncRef(node);
        return BUILD_FAILED;
    }
    return pushOrRelease(node, NodeType::FuncRef, freeFuncRef);
}

// `op` is used for operations only; a simple expression wraps one prime.
int newExpr(uint16_t kind, int32_t op) {
    if (kind != KIND_EXPR_SIMPLE && kind != KIND_EXPR_OPERATION) return BUILD_FAILED;
    SqlExpr *node = allocateNode<SqlExpr>();
    if (!node) return BUILD_FAILED;
    node->kind = kind;
    if (kind == KIND_EXPR_SIMPLE) {
        node->prime = popNodeOf<PrimeExpr>(NodeType::PrimeExpr);
        if (!node->prime) {
            freeExpr(node);
            return BUILD_FAILED;
        }
        // -A or (A) leaves the flag 0 here, though a column lies deeper.
        node->hasColumn = isPlainColumn(node->prime) ? 1 : 0;
    } else {
        node->op = static_cast<uint16_t>(op);
        // The right operand was pushed last and so comes off first: for A-B the stack holds A,
        // then B. Popping in the other order would swap the operands.
        node->right = popNodeOf<SqlExpr>(NodeType::SqlExpr);
        if (node->right) node->left = popNodeOf<SqlExpr>(NodeType::SqlExpr);
        // The left side is popped only after a right one was found, so this one test covers either
        // operand missing.
        if (!node->left) {
            freeExpr(node);
            return BUILD_FAILED;
        }
        // One flagged side is enough: A+1 gives 1, while -A+1 gives 0.
        node->hasColumn = node->left->hasColumn || node->right->hasColumn ? 1 : 0;
    }
    return pushOrRelease(node, NodeType::SqlExpr, freeExpr);
}
