/* Static types of SQL: type tables, expression types, column type sizes
 * and column lookup by reference. */

#include "sql/check/types.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "apxapi.h"
#include "base/debug.h"
#include "base/errors.h"
#include "catalog/catalog_lookup.h"
#include "sql/lex/tokens.h"

namespace dbserver {

/* --- The arithmetic result table and the assignment table, as constant
 * tables of 16-bit entries indexed by (type - 1). */
namespace {

// One 6 x 6 block per operator in the order + - * /; -1 invalid.
// Rows: left type 1..6; columns: right type 1..6.
constexpr int16_t kArithmetic[4][6][6] = {
    // +
    {{-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, 2, -1, -1},
     {-1, -1, 3, 3, -1, -1},
     {-1, 2, 3, 4, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
    // -
    {{-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, 2, -1, -1},
     {-1, -1, 3, 3, -1, -1},
     {-1, -1, 3, 4, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
    // *
    {{-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, 3, 3, -1, -1},
     {-1, -1, 3, 4, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
    // /
    {{-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, 3, 3, -1, -1},
     {-1, -1, 3, 4, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
};

// Rows: column type 1..6; columns: value type 1..6.
constexpr int16_t kAssignment[6][6] = {
    {1, 0, 0, 0, 0, 0}, // character: character
    {0, 1, 0, 0, 0, 0}, // date: date
    {0, 0, 1, 1, 0, 0}, // decimal: decimal, integer
    {0, 0, 1, 1, 0, 0}, // integer: decimal, integer
    {1, 0, 0, 0, 1, 0}, // logical: character, logical
    {1, 0, 0, 0, 0, 0}, // memo: character
};

// Guards the table lookups, which subtract 1 from the type to get an index from 0 to 5.
bool isType(int32_t type) { return type >= 1 && type <= 6; }

} // namespace

// Date plus integer (2, 4) reads row 1, column 3 of the first block and gives 2, a date. Integer
// minus date finds -1 in the second block and gives kNoType. Integer divided by integer stays
// integer (4), while decimal with integer gives decimal (3).
int32_t arithResultType(int32_t op, int32_t left, int32_t right) {
    if (op < TOKEN_PLUS || op > TOKEN_SLASH || !isType(left) || !isType(right)) return kNoType;
    int16_t entry = kArithmetic[op - TOKEN_PLUS][left - 1][right - 1];
    // The operator index relies on the four tokens being consecutive, in the order of the table's
    // blocks.
    return entry < 0 ? kNoType : entry;
}

// The order of the arguments matters: a logical column accepts a character value (5, 1), but a
// character column refuses a logical one (1, 5). A type outside 1 to 6 is refused, and a memo
// value fits no column.
int32_t assignmentAccepts(int32_t column, int32_t value) {
    if (!isType(column) || !isType(value)) return 0;
    return kAssignment[column - 1][value - 1];
}

/* --- Static typing of expressions over the catalog. A column reference with
 * a qualifier must name a table of the FROM list (the qualifier is a
 * table name, not an alias), so that what is typed here is what the
 * evaluator later reads. */
namespace {

constexpr int32_t kUnknownColumn = -2002;
constexpr int32_t kBadDateText = -2012;

// The cast is needed because isdigit is undefined for a negative char other than EOF.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

int32_t isDateLiteralText(const char *text) {
    if (!text) return 0;
    size_t n = std::strlen(text);
    // Four characters pass when atoi reads a nonzero number from them: "1994" does, "0000" does
    // not.
    if (n == 4) return std::atoi(text) != 0 ? 1 : 0;
    if (n != 8) return 0;
    // The blank date is accepted by exact comparison, since the digit test below would refuse it.
    if (std::strcmp(text, "  /  /  ") == 0) return 1;
    // Checks the shape alone: two digits, a separator, two digits, a separator, two digits. Any
    // non-digit serves as separator, and month and day ranges are not examined, so "12/31/94" and
    // "99-99-99" both pass.
    return isDigit(text[0]) && isDigit(text[1]) && !isDigit(text[2]) && isDigit(text[3]) &&
                   isDigit(text[4]) && !isDigit(text[5]) && isDigit(text[6]) && isDigit(text[7])
               ? 1
               : 0;
}

// An operation is typed from the bottom up and leaves `column` unfilled, as its result is not a
// single column. Both operands are typed before either is tested, so a pending code set by the
// right one replaces one set by the left. A null expression gives kNoType.
int32_t exprType(const SqlExpr *expr, const TableRef *fromList, ColumnInfo *column) {
    if (expr && expr->kind == KIND_EXPR_OPERATION) {
        int32_t left = exprType(expr->left, fromList, nullptr);
        int32_t right = exprType(expr->right, fromList, nullptr);
        if (left == kNoType || right == kNoType) return kNoType;
        return arithResultType(expr->op, left, right);
    }
    if (expr && expr->kind == KIND_EXPR_SIMPLE) return primeExprType(expr->prime, fromList, column);
    sqlDebugPrint("request to get type of unsupported expression\n");
    return kNoType;
}

// Parentheses and signs pass `column` down, so (PRICE) or -PRICE still describes the column PRICE.
// A sign does not change the type.
int32_t primeExprType(const PrimeExpr *prime, const TableRef *fromList, ColumnInfo *column) {
    if (!prime) return kNoType;
    switch (prime->kind) {
    case KIND_PRIME_ATOM:
        return atomType(prime->atom, fromList, column);
    case KIND_PRIME_FUNCTION:
        return funcRefType(prime->funcRef, fromList);
    case KIND_PRIME_PARENTHESISED:
        return exprType(prime->expr, fromList, column);
    case KIND_PRIME_NEGATED:
    case KIND_PRIME_PLUS:
        return primeExprType(prime->operand, fromList, column);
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
        // The FROM entry supplies the owner for the catalog lookup. Without a FROM list this check
        // is skipped and the qualifier is looked up with a null owner.
        if (ref->qualifier && fromList) {
            const TableRef *entry = findTableEntry(fromList, ref->qualifier);
            if (!entry) {
                extmain_setPendingError(kUnknownColumn);
                return kNoType;
            }
            owner = entry->qualifier;
        }
        // Filled locally, so the caller's description is left untouched when the lookup fails.
        ColumnInfo found{};
        // A null qualifier makes findColumn search the FROM list in order; a given one sends it
        // directly to that table.
        if (findColumn(&found, fromList, owner, ref->qualifier, ref->columnName, 0) != STATUS_OK) {
            extmain_setPendingError(kUnknownColumn);
            return kNoType;
        }
        if (column) *column = found;
        return found.type;
    }
    case KIND_ATOM_LITERAL:
        if (!atom->literal) return kNoType;
        // A date does not come this way: it has its own atom kind below, where its text is checked
        // first.
        switch (atom->literal->type) {
        case VALUE_CHARACTER:
        case VALUE_DECIMAL:
        case VALUE_INTEGER:
        case VALUE_LOGICAL:
            return atom->literal->type;
        default:
            return kNoType;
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

// A function has no static type, and exprType passes kNoType upward, so an expression containing
// one has none either. No pending code is set here.
int32_t funcRefType(const FuncRef *, const TableRef *) {
    sqlDebugPrint("request to get type for unsupported funcref\n");
    return kNoType;
}

/* --- Column lookups over a FROM list through the catalog. */
namespace {

// The name decides when there is one; `position` is used only with a null `column`.
int32_t lookup(ColumnInfo *out, const char *owner, const char *table, const char *column, int32_t position) {
    return column ? findColumnByName(out, owner, table, column)
                  : findColumnByPosition(out, owner, table, position);
}

} // namespace

// A given `table` is looked up directly and the list is not consulted. Otherwise the first entry
// that has the column wins: if A and B both have ID, FROM A, B finds the one in A.
int32_t findColumn(ColumnInfo *out, const TableRef *tables, const char *owner, const char *table,
                   const char *column, int32_t position) {
    if (!out) return STATUS_FAILURE;
    if (table) return lookup(out, owner, table, column, position);
    if (!tables) return STATUS_FAILURE;
    for (const TableRef *entry = tables; entry; entry = entry->next) {
        if (!entry->tableName) continue;
        if (lookup(out, entry->qualifier, entry->tableName, column, position) == STATUS_OK) return STATUS_OK;
    }
    return STATUS_FAILURE;
}

// Compares without regard to case and returns a pointer into the caller's list, valid as long as
// that list is.
const TableRef *findTableEntry(const TableRef *tables, const char *table) {
    if (!table) return nullptr;
    for (const TableRef *entry = tables; entry; entry = entry->next)
        if (entry->tableName && strcmpi(entry->tableName, table) == 0) return entry;
    return nullptr;
}

} // namespace dbserver
