/* Static typing of expressions over the catalog. A column reference with
 * a qualifier must name a table of the FROM list (the qualifier is a
 * table name, not an alias), so that what is typed here is what the
 * evaluator later reads. */
#include "sql/expr_types.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "apxapi.h"
#include "front/error_reply.h"
#include "sql/column_lookup.h"
#include "sql/sql_debug.h"

namespace {

constexpr int32_t kUnknownColumn = -2002;
constexpr int32_t kBadDateText = -2012;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

// Checks shape, not calendar: eight characters pass as two digits, a non-digit, two digits, a
// non-digit, two digits. So "12/31/99" and "99-99-99" pass, while "19991231" fails at its third
// character.
int32_t isDateLiteralText(const char *text) {
    if (!text) return 0;
    size_t n = std::strlen(text);
    // A four-character text passes when atoi finds a nonzero number at its start: "1999" does,
    // "0000" does not.
    if (n == 4) return std::atoi(text) != 0 ? 1 : 0;
    if (n != 8) return 0;
    // The blank date has no digits and would fail the pattern below, so it is accepted first.
    if (std::strcmp(text, "  /  /  ") == 0) return 1;
    return isDigit(text[0]) && isDigit(text[1]) && !isDigit(text[2]) && isDigit(text[3]) && isDigit(text[4]) &&
                   !isDigit(text[5]) && isDigit(text[6]) && isDigit(text[7])
               ? 1
               : 0;
}

// Recurses through primeExprType and atomType down to the leaves; kNoType from either operand
// makes the whole operation kNoType. The column output is optional and is filled only when the
// expression comes down to one column reference.
int32_t exprType(const SqlExpr *expr, const TableRef *fromList, ColumnInfo *column) {
    if (expr && expr->kind == KIND_EXPR_OPERATION) {
        // Operands get a null column because a computed result has no single catalog column to
        // describe. Both sides are typed before either is tested, so errors on the right are
        // raised even when the left has failed.
        int32_t left = exprType(expr->left, fromList, nullptr);
        int32_t right = exprType(expr->right, fromList, nullptr);
        if (left == kNoType || right == kNoType) return kNoType;
        return arithResultType(expr->op, left, right);
    }
    if (expr && expr->kind == KIND_EXPR_SIMPLE) return primeExprType(expr->prime, fromList, column);
    sqlDebugPrint("request to get type of unsupported expression\n");
    return kNoType;
}

int32_t primeExprType(const PrimeExpr *prime, const TableRef *fromList, ColumnInfo *column) {
    if (!prime) return kNoType;
    switch (prime->kind) {
    case KIND_PRIME_ATOM: return atomType(prime->atom, fromList, column);
    case KIND_PRIME_FUNCTION: return funcRefType(prime->funcRef, fromList);
    case KIND_PRIME_PARENTHESISED: return exprType(prime->expr, fromList, column);
    // A sign keeps its operand's type, and the column details pass through as well.
    case KIND_PRIME_NEGATED:
    case KIND_PRIME_PLUS: return primeExprType(prime->operand, fromList, column);
    default:
        sqlDebugPrint("attempt to get unsupported prime expr type\n");
        return kNoType;
    }
}

int32_t atomType(const Atom *atom, const TableRef *fromList, ColumnInfo *column) {
    if (!atom) return kNoType;
    switch (atom->kind) {
    case KIND_ATOM_COLUMN: {
        const ColumnRef *ref = atom->columnRef;
        if (!ref || !ref->columnName) return kNoType;
        const char *owner = nullptr;
        if (ref->qualifier && fromList) {
            // The matching FROM entry supplies the owner for the catalog lookup. Without a FROM
            // list the owner stays null and the qualifier alone goes to findColumn.
            const TableRef *entry = findTableEntry(fromList, ref->qualifier);
            if (!entry) {
                extmain_setPendingError(kUnknownColumn);
                return kNoType;
            }
            owner = entry->qualifier;
        }
        // Looked up into a local, so the caller's column stays untouched on failure.
        ColumnInfo found{};
        if (findColumn(&found, fromList, owner, ref->qualifier, ref->columnName, 0) != STATUS_OK) {
            extmain_setPendingError(kUnknownColumn);
            return kNoType;
        }
        if (column) *column = found;
        return found.type;
    }
    case KIND_ATOM_LITERAL:
        if (!atom->literal) return kNoType;
        switch (atom->literal->type) {
        case VALUE_CHARACTER:
        case VALUE_DECIMAL:
        case VALUE_INTEGER:
        case VALUE_LOGICAL: return atom->literal->type;
        default: return kNoType;
        }
    case KIND_ATOM_DATE:
        if (isDateLiteralText(atom->dateText)) return VALUE_DATE;
        extmain_setPendingError(kBadDateText);
        return kNoType;
    default:
        sqlDebugPrint("request to get type of unsupported atom\n");
        return kNoType;
    }
}

// No pending error is set here, unlike for an unknown column; a select list containing a function
// reference gets no description from describeSelectList.
int32_t funcRefType(const FuncRef *, const TableRef *) {
    sqlDebugPrint("request to get type for unsupported funcref\n");
    return kNoType;
}
