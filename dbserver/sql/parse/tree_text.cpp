/* SQL expressions as engine expression text: operators, constants and
 * column references written the way the engine's key expressions are. */

#include "sql/parse/tree_text.h"

#include <cstdio>
#include <cstring>

#include "apx_allocator.h"
#include "apx_string.h"
#include "apxapi.h"
#include "base/debug.h"
#include "sql/lex/tokens.h"

namespace dbserver {

/* --- Rendering expressions as engine expression text: operators without
 * blanks, character constants between double quotes, logicals as .T. and
 * .F., column references as written (qualifier included). The parser keeps
 * no node for parentheses around an operand, so they are put back where
 * the operators' precedence needs them: B*(A+1) stays B*(A+1). */
namespace {

int precedence(uint16_t op) { return op == TOKEN_STAR || op == TOKEN_SLASH ? 2 : 1; }

// An operand that is itself an operation, in parentheses when it binds
// more loosely than its parent, or as tightly on the right (A-(B-C)).
int32_t operandToText(std::string &text, const SqlExpr *operand, uint16_t parentOp, bool right) {
    bool wrap = operand && operand->kind == KIND_EXPR_OPERATION &&
                (precedence(operand->op) < precedence(parentOp) ||
                 (right && precedence(operand->op) == precedence(parentOp)));
    if (wrap) text += '(';
    int32_t status = exprToText(text, operand);
    if (status == STATUS_OK && wrap) text += ')';
    return status;
}

} // namespace

int32_t exprToText(std::string &text, const SqlExpr *expr) {
    if (!expr) return STATUS_FAILURE;
    if (expr->kind == KIND_EXPR_OPERATION) {
        char op;
        switch (expr->op) {
        case TOKEN_PLUS:
            op = '+';
            break;
        case TOKEN_MINUS:
            op = '-';
            break;
        case TOKEN_STAR:
            op = '*';
            break;
        case TOKEN_SLASH:
            op = '/';
            break;
        default:
            sqlDebugPrint("unknown op to characterize\n");
            return STATUS_FAILURE;
        }
        int32_t status = operandToText(text, expr->left, expr->op, false);
        if (status != STATUS_OK) return status;
        text += op;
        return operandToText(text, expr->right, expr->op, true);
    }
    if (expr->kind == KIND_EXPR_SIMPLE) return primeToText(text, expr->prime);
    sqlDebugPrint("request to characterize unsupported expr type\n");
    return STATUS_OK;
}

int32_t primeToText(std::string &text, const PrimeExpr *prime) {
    if (!prime) return STATUS_FAILURE;
    switch (prime->kind) {
    case KIND_PRIME_ATOM:
        return atomToText(text, prime->atom);
    case KIND_PRIME_PARENTHESISED: {
        text += '(';
        int32_t status = exprToText(text, prime->expr);
        if (status != STATUS_OK) return status;
        text += ')';
        return STATUS_OK;
    }
    case KIND_PRIME_NEGATED:
        text += "- ";
        return primeToText(text, prime->operand);
    case KIND_PRIME_PLUS:
        text += "+ ";
        return primeToText(text, prime->operand);
    case KIND_PRIME_FUNCTION:
        return STATUS_FAILURE;
    default:
        sqlDebugPrint("attempt to characterize unknown prime expr\n");
        return STATUS_FAILURE;
    }
}

int32_t atomToText(std::string &text, const Atom *atom) {
    if (!atom) return STATUS_FAILURE;
    if (atom->kind == KIND_ATOM_COLUMN && atom->columnRef) {
        if (atom->columnRef->qualifier) {
            text += atom->columnRef->qualifier;
            text += '.';
        }
        if (atom->columnRef->columnName) text += atom->columnRef->columnName;
        return STATUS_OK;
    }
    if (atom->kind == KIND_ATOM_LITERAL) return constantToText(text, atom->literal);
    sqlDebugPrint("request to characterize unknown atom type\n");
    return STATUS_FAILURE;
}

int32_t constantToText(std::string &text, const Literal *literal) {
    if (!literal) return STATUS_FAILURE;
    switch (literal->type) {
    case VALUE_CHARACTER:
        text += '"';
        if (literal->value.text) text += literal->value.text;
        text += '"';
        return STATUS_OK;
    case VALUE_DECIMAL:
        if (literal->value.text) text += literal->value.text;
        return STATUS_OK;
    case VALUE_INTEGER: {
        char number[24];
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(literal->value.integer));
        text += number;
        return STATUS_OK;
    }
    case VALUE_LOGICAL:
        text += literal->value.integer ? ".T." : ".F.";
        return STATUS_OK;
    default:
        sqlDebugPrint("request to characterize unknown constant\n");
        return STATUS_FAILURE;
    }
}

} // namespace dbserver
