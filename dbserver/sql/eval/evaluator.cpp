/* Computing expressions and conditions on the current rows. Every value
 * starts zero-filled (type 0); operand values are released as soon as the
 * operation that used them is done. A failed operand fails the operation
 * that needs it, and a failed comparison fails the condition around it,
 * so that no row is taken on a value that could not be computed. */

#include "sql/eval/evaluator.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apxapi.h"
#include "base/dates.h"
#include "base/debug.h"
#include "base/errors.h"
#include "base/text.h"
#include "sql/check/types.h"
#include "sql/eval/compiled_compare.h"
#include "sql/eval/result_set.h"
#include "sql/lex/tokens.h"

namespace dbserver {

namespace {

// Records why a computation failed, for the error reply; the failure.
int32_t failWith(int32_t code) {
    // The status returned is the same for every cause, so the pending error is the only place
    // where the particular code survives.
    extmain_setPendingError(code);
    return STATUS_FAILURE;
}

// Releases a value's text when the scope ends.
struct ValueHolder {
    // Zeroed at birth, so a return before the value is computed leaves the destructor no stray
    // address to free.
    SqlValue value{};
    ~ValueHolder() { freeValueText(&value); }
};

// The table whose current row a column reference reads; null when none
// of the source's tables has the column.
XbaseTable *tableForColumn(const ColumnRef *column, const RowSource &rows, bool *noTable) {
    *noTable = false;
    // Without a FROM list there is one table to read, and a qualifier on the column is not looked
    // at.
    if (!rows.fromList) {
        if (!rows.table) *noTable = true;
        return rows.table;
    }
    // A qualified name is looked up in its own entry only. An entry that is there but not open
    // sets *noTable, which getPathVarValue reports differently from an unknown column.
    if (column->qualifier) {
        const TableRef *entry = findTableEntry(rows.fromList, column->qualifier);
        if (!entry) return nullptr;
        if (!entry->dataFile) *noTable = true;
        return entry->dataFile;
    }
    // An unqualified name goes to the first open table, in FROM order, that has such a field. If
    // two tables share the name, the earlier one is read.
    for (const TableRef *entry = rows.fromList; entry; entry = entry->next) {
        if (!entry->dataFile) continue;
        if (xbase_fieldByName(entry->dataFile, column->columnName)) return entry->dataFile;
    }
    return nullptr;
}

// A host-heap copy of a field text without its trailing blanks (and, for
// a number, without its leading ones).
char *fieldTextCopy(XbaseField *field, bool number) {
    const char *text = xbase_fieldText(field);
    if (!text) text = "";
    // Numbers are padded on the left in the field, so "   12.50" becomes "12.50".
    if (number)
        while (*text == ' ') ++text;
    char *copy = dupString(text);
    if (copy) strpspc(copy);
    return copy;
}

// A host-heap copy of a date field's CCYYMMDD text (8 blanks when empty).
char *dateTextCopy(XbaseField *field) {
    char date[kDateTextSize];
    const char *text = xbase_fieldText(field);
    // At most kDateTextSize - 1 characters are taken and the rest is filled with blanks, so the
    // copy has full width even when the field text is short or null.
    size_t n = text ? strnlen(text, kDateTextSize - 1) : 0;
    if (n) std::memcpy(date, text, n);
    std::memset(date + n, ' ', kDateTextSize - 1 - n);
    date[kDateTextSize - 1] = '\0';
    return dupString(date);
}

// Only the first character counts: "Yes" and "true" are true, while "no", a null text and an empty
// one are false. evalComparison uses this when a text meets a logical.
bool isTrueText(const char *text) {
    char c = text ? text[0] : '\0';
    return c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

// A well-formed decimal number: blanks, an optional sign, digits with at
// most one '.', at least one digit, blanks. An empty or blank text is a
// blank numeric field and reads as 0.
bool decimalOperand(const char *text, std::string *out) {
    const char *p = text;
    while (*p == ' ') ++p;
    // Marks where the number begins, after the leading blanks. Start and end together later show
    // whether anything was read.
    const char *start = p;
    if (*p == '-' || *p == '+') ++p;
    int digits = 0;
    bool point = false;
    for (; *p; ++p) {
        if (std::isdigit(static_cast<unsigned char>(*p)))
            ++digits;
        else if (*p == '.' && !point)
            point = true;
        else
            break;
    }
    const char *end = p;
    while (*p == ' ') ++p;
    // Anything left after the trailing blanks refuses the text, as in "1 2" or "12a". This has to
    // come before the blank test below: for "abc" nothing is consumed either, and it would
    // otherwise read as 0.
    if (*p != '\0') return false;
    if (start == end) {
        *out = "0";
        return true;
    }
    // Refuses a sign or a point standing alone, such as "-" or "+.". Both "12." and ".5" pass,
    // since one digit on either side is enough.
    if (digits == 0) return false;
    // The sign is kept and the blanks are dropped: "  -12.5 " gives "-12.5".
    out->assign(start, end);
    return true;
}

// Each text carries its own trailing blank, because compareDecimals appends the right operand
// directly to it. Null for a token that is not an order operator.
const char *operatorText(int32_t op) {
    switch (op) {
    case TOKEN_EQ:
        return "= ";
    case TOKEN_NE:
        return "<> ";
    case TOKEN_GT:
        return "> ";
    case TOKEN_LT:
        return "< ";
    case TOKEN_GE:
        return ">= ";
    case TOKEN_LE:
        return "<= ";
    default:
        return nullptr;
    }
}

std::string intText(int32_t value) {
    // Room for the longest case, "-2147483648", which takes 11 characters and the NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

// The table on which decimal comparisons are parsed: the walked table,
// else the first open table of the list.
XbaseTable *engineTable(const RowSource &rows) {
    // The parsed expression holds two constants and no field, so it does not matter which open
    // table is given to the parser.
    if (rows.table) return rows.table;
    for (const TableRef *entry = rows.fromList; entry; entry = entry->next)
        if (entry->dataFile) return entry->dataFile;
    return nullptr;
}

} // namespace

// Finds the column's table, then its field, and reads the value of the current row. A table that
// is not open gives STATUS_FAILURE; a column that cannot be found gives -2002. evalComparison
// folds both into STATUS_FAILURE.
int32_t getPathVarValue(SqlValue *out, const ColumnRef *column, const RowSource &rows) {
    if (!out || !column || !column->columnName) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    bool noTable = false;
    XbaseTable *table = tableForColumn(column, rows, &noTable);
    if (noTable) {
        sqlDebugPrint("getPathVarValue: bad table ptr\n");
        return STATUS_FAILURE;
    }
    XbaseField *field = table ? xbase_fieldByName(table, column->columnName) : nullptr;
    if (!field) return -2002;
    return readFieldValue(out, field);
}

// Resolves the name by the same table search as getPathVarValue, so a prepared comparison reads
// the field the evaluator would read. Null stands for every failure; no status tells them apart.
XbaseField *columnField(const ColumnRef *column, const RowSource &rows) {
    if (!column || !column->columnName) return nullptr;
    bool noTable = false;
    XbaseTable *table = tableForColumn(column, rows, &noTable);
    return table && !noTable ? xbase_fieldByName(table, column->columnName) : nullptr;
}

// The field's type letter decides the value's type. In the text cases the type is set only after
// the copy has succeeded, so a failed copy leaves type 0 and no text. On success the caller owns
// the text.
int32_t readFieldValue(SqlValue *out, XbaseField *field) {
    if (!out || !field) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    switch (xbase_fieldType(field)) {
    case 'C':
        // The trailing blanks that fill the field to its width are cut, so a stored "AB   " equals
        // the constant 'AB'.
        out->cell.text = fieldTextCopy(field, false);
        if (!out->cell.text) return STATUS_FAILURE;
        out->type = VALUE_CHARACTER;
        return STATUS_OK;
    case 'D':
        out->cell.text = dateTextCopy(field);
        if (!out->cell.text) return STATUS_FAILURE;
        out->type = VALUE_DATE;
        return STATUS_OK;
    case 'N':
    case 'F':
        // A numeric field without decimals becomes a 32-bit integer here and can fail on its
        // contents. One with decimals stays text, and a malformed text is found only when it is
        // used, for example by decimalOperand in compareDecimals.
        if (xbase_fieldDecimals(field) <= 0) {
            int32_t number = 0;
            int32_t status = fieldIntegerValue(field, &number);
            if (status != STATUS_OK) return status;
            out->type = VALUE_INTEGER;
            out->cell.number = number;
            return STATUS_OK;
        }
        out->cell.text = fieldTextCopy(field, true);
        if (!out->cell.text) return STATUS_FAILURE;
        out->type = VALUE_DECIMAL;
        return STATUS_OK;
    case 'L':
        out->type = VALUE_LOGICAL;
        out->cell.number = xbase_fieldLogical(field) ? 1 : 0;
        return STATUS_OK;
    case 'M':
        out->cell.text = dupString("");
        if (!out->cell.text) return STATUS_FAILURE;
        out->type = VALUE_CHARACTER;
        return STATUS_OK;
    default:
        // I, Y, T and the other binary fields have no text the server reads.
        return failWith(ERR_UNHANDLED_FIELD_TYPE);
    }
}

int32_t fieldIntegerValue(XbaseField *field, int32_t *value) {
    // A malformed field ("*****") or one beyond the 32-bit range has no
    // integer value.
    std::string number;
    // decimalOperand vets the whole text first, so strtod below sees only a sign, digits and a
    // point, and its end pointer needs no check.
    const char *text = xbase_fieldText(field);
    if (!decimalOperand(text ? text : "", &number)) return STATUS_FAILURE;
    errno = 0;
    char *end = nullptr;
    // Cut toward zero, not rounded: "12.9" gives 12 and "-12.9" gives -12.
    double whole = std::trunc(std::strtod(number.c_str(), &end));
    // The range is tested while the number is still a double, because converting one that does not
    // fit into int32_t is undefined. Both limits themselves are accepted.
    if (errno == ERANGE || !std::isfinite(whole) || whole < static_cast<double>(INT32_MIN) ||
        whole > static_cast<double>(INT32_MAX))
        return failWith(ERR_ARITHMETIC_OVERFLOW);
    *value = static_cast<int32_t>(whole);
    return STATUS_OK;
}

// No function can be computed, so an expression that contains one fails wherever it stands, and
// *out is left zeroed.
int32_t evalFuncRef(SqlValue *out, const FuncRef *, const RowSource &) {
    if (out) std::memset(out, 0, sizeof *out);
    sqlDebugPrint("attempt to evaluate unsupported funcref\n");
    return STATUS_FAILURE;
}

// Produces a value the caller owns, from a column of the current row, a literal or a date
// constant. An unknown kind fails with *out zeroed.
int32_t evalAtom(SqlValue *out, const Atom *atom, const RowSource &rows) {
    if (!out) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    if (!atom) return STATUS_FAILURE;
    switch (atom->kind) {
    case KIND_ATOM_COLUMN:
        return getPathVarValue(out, atom->columnRef, rows);
    case KIND_ATOM_LITERAL: {
        // The literal is copied because it belongs to the statement and is used again for the next
        // row. The minus below is applied to the copy; applied to the literal itself, it would
        // flip the sign on every row.
        int32_t status = copyValue(out, atom->literal);
        if (status != STATUS_OK || !atom->negate) return status;
        if (out->type == VALUE_INTEGER || out->type == VALUE_DECIMAL) {
            status = negateValue(out);
            // A failed value must not leave a text behind, since callers treat a failure as
            // nothing to release.
            if (status != STATUS_OK) freeValueText(out);
        }
        return status;
    }
    case KIND_ATOM_DATE: {
        // This value only borrows the atom's text, so it is deliberately a plain SqlValue and not
        // a ValueHolder, which would free text the statement still needs.
        SqlValue text{};
        text.type = VALUE_CHARACTER;
        text.cell.text = atom->dateText;
        char date[kDateTextSize];
        if (valueToDateText(date, &text) != STATUS_OK) return failWith(ERR_BAD_DATE);
        out->cell.text = dupString(date);
        if (!out->cell.text) return STATUS_FAILURE;
        out->type = VALUE_DATE;
        return STATUS_OK;
    }
    default:
        return STATUS_FAILURE;
    }
}

// The expected type is handed down through parentheses and signs until it reaches an operation;
// atoms and functions do not look at it.
int32_t evalPrimeExpr(SqlValue *out, const PrimeExpr *prime, const RowSource &rows, int32_t expected) {
    if (!out) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    if (!prime) return STATUS_FAILURE;
    switch (prime->kind) {
    case KIND_PRIME_ATOM:
        return evalAtom(out, prime->atom, rows);
    case KIND_PRIME_FUNCTION:
        return evalFuncRef(out, prime->funcRef, rows);
    case KIND_PRIME_PARENTHESISED:
        return evalExpr(out, prime->expr, rows, expected);
    case KIND_PRIME_NEGATED:
    case KIND_PRIME_PLUS: {
        // The operand is evaluated straight into *out and then negated in place. Nested signs
        // recurse, so - - 5 becomes 5, then -5, then 5. A plus changes nothing.
        int32_t status = evalPrimeExpr(out, prime->operand, rows, expected);
        if (status == STATUS_OK && prime->kind == KIND_PRIME_NEGATED) status = negateValue(out);
        if (status != STATUS_OK) {
            freeValueText(out);
            // The type is cleared along with the text, so the caller cannot take the half-finished
            // value for a number.
            out->type = VALUE_NONE;
        }
        return status;
    }
    default:
        sqlDebugPrint("unknown prime expr - not evaluated\n");
        return STATUS_FAILURE;
    }
}

// The expected type is a wish, not a promise: only arithmetic takes it into account. A plain
// column or literal keeps its own type, so callers must look at out->type.
int32_t evalExpr(SqlValue *out, const SqlExpr *expr, const RowSource &rows, int32_t expected) {
    if (!out) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    if (!expr) return STATUS_FAILURE;
    if (expr->kind == KIND_EXPR_OPERATION)
        return evalCompoundExpr(out, expr->left, expr->right, expr->op, rows, expected);
    if (expr->kind == KIND_EXPR_SIMPLE) return evalPrimeExpr(out, expr->prime, rows, expected);
    return STATUS_FAILURE;
}

int32_t evalCompoundExpr(SqlValue *out, const SqlExpr *left, const SqlExpr *right, int32_t op,
                         const RowSource &rows, int32_t expected) {
    if (!out) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    // Both operands are released on every way out, including when the right one fails after the
    // left one has been computed.
    ValueHolder l, r;
    int32_t status = evalExpr(&l.value, left, rows, expected);
    if (status != STATUS_OK) return status;
    status = evalExpr(&r.value, right, rows, expected);
    if (status != STATUS_OK) return status;
    // Dates are tested before numbers because either side may be the date. In 30 + date the left
    // side is numeric, and evalNumericArith would refuse the date on the right.
    if (l.value.type == VALUE_DATE || r.value.type == VALUE_DATE)
        return evalDateArith(out, &l.value, &r.value, op, expected);
    if (isNumericValue(&l.value)) return evalNumericArith(out, &l.value, &r.value, op, expected);
    return STATUS_FAILURE;
}

// First checks the operand types and the range of the result, then settles the result type and
// leaves the building of the value to dateArithmetic. Operands may be dates or integers; a decimal
// or a text fails.
int32_t evalDateArith(SqlValue *result, const SqlValue *left, const SqlValue *right, int32_t op,
                      int32_t expected) {
    if (!result || !left || !right) return STATUS_FAILURE;
    // Day numbers and their sum or difference stay inside the 32-bit range.
    int64_t days[2];
    const SqlValue *operands[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        if (operands[i]->type == VALUE_DATE)
            days[i] = operands[i]->cell.text ? xbase_julianFromDate(operands[i]->cell.text) : 0;
        else if (operands[i]->type == VALUE_INTEGER)
            days[i] = operands[i]->cell.number;
        else
            return STATUS_FAILURE;
    }
    // Added in 64 bits, where two 32-bit numbers cannot overflow. Day number 2460000 plus
    // 2147483647 gives 2149943647, which is above the 32-bit limit and is refused. The sum serves
    // only for this check.
    int64_t day = op == TOKEN_MINUS ? days[0] - days[1] : days[0] + days[1];
    if (day < INT32_MIN || day > INT32_MAX) return failWith(ERR_ARITHMETIC_OVERFLOW);
    // Without an integer or date wanted, the result has the type that the
    // operand types give (a date plus or minus days is a date).
    int32_t resultType = expected;
    if (resultType != VALUE_INTEGER && resultType != VALUE_DATE) {
        resultType = arithResultType(op, left->type, right->type);
        if (resultType != VALUE_INTEGER && resultType != VALUE_DATE) return STATUS_FAILURE;
    }
    return dateArithmetic(result, left, right, op, resultType);
}

// Computes in double and then gives a decimal text or a truncated integer. The caller has already
// checked that the left operand is numeric; only the right one is checked here.
int32_t evalNumericArith(SqlValue *result, const SqlValue *left, const SqlValue *right, int32_t op,
                         int32_t expected) {
    if (!result || !left || !right) return STATUS_FAILURE;
    std::memset(result, 0, sizeof *result);
    if (!isNumericValue(right)) return STATUS_FAILURE;
    double a = 0, b = 0;
    if (valueToDouble(&a, left) != STATUS_OK || valueToDouble(&b, right) != STATUS_OK) return STATUS_FAILURE;
    double c;
    switch (op) {
    case TOKEN_PLUS:
        c = a + b;
        break;
    case TOKEN_MINUS:
        c = a - b;
        break;
    case TOKEN_STAR:
        c = a * b;
        break;
    case TOKEN_SLASH:
        // Tested before dividing, as the quotient would otherwise be infinite or not a number and
        // be reported as an overflow.
        if (b == 0) return failWith(ERR_DIVISION_BY_ZERO);
        c = a / b;
        break;
    default:
        sqlDebugPrint("unknown compound operation in eval\n");
        return STATUS_FAILURE;
    }
    if (!std::isfinite(c)) return failWith(ERR_ARITHMETIC_OVERFLOW);
    // One decimal operand, or a decimal wanted by the caller, makes the result decimal. With
    // integers 7 and 2, the division gives "3.500000" when a decimal is expected and 3 when not.
    if (expected == VALUE_DECIMAL || left->type == VALUE_DECIMAL || right->type == VALUE_DECIMAL) {
        // The first call only measures. The length cannot be fixed in advance: %lf writes every
        // digit before the point, which can be hundreds for a large double, and six after it.
        int n = std::snprintf(nullptr, 0, "%lf", c);
        if (n < 0) return STATUS_FAILURE;
        auto *text = static_cast<char *>(dlmSystem_apxMalloc(static_cast<size_t>(n) + 1));
        if (!text) return STATUS_FAILURE;
        std::snprintf(text, static_cast<size_t>(n) + 1, "%lf", c);
        result->type = VALUE_DECIMAL;
        result->cell.text = text;
        return STATUS_OK;
    }
    // Truncated before the range test, so -7 / 2 gives -3, and a result such as 2147483647.5 still
    // fits.
    double truncated = std::trunc(c);
    if (truncated < static_cast<double>(INT32_MIN) || truncated > static_cast<double>(INT32_MAX))
        return failWith(ERR_ARITHMETIC_OVERFLOW);
    result->type = VALUE_INTEGER;
    result->cell.number = static_cast<int32_t>(truncated);
    return STATUS_OK;
}

// Turns a three-way order (negative, zero, positive) into 1 or 0 for the operator. Another token
// gives STATUS_FAILURE, which is not 0 and must not be read as true.
int32_t compareOrdered(int order, int32_t op) {
    switch (op) {
    case TOKEN_EQ:
        return order == 0;
    case TOKEN_NE:
        return order != 0;
    case TOKEN_GT:
        return order > 0;
    case TOKEN_LT:
        return order < 0;
    case TOKEN_GE:
        return order >= 0;
    case TOKEN_LE:
        return order <= 0;
    default:
        return STATUS_FAILURE;
    }
}

int32_t compareStrings(const char *left, const char *right, int32_t op) {
    // Compares byte by byte, so case matters: 'Z' sorts before 'a'.
    int order = std::strcmp(left ? left : "", right ? right : "");
    return compareOrdered(order < 0 ? -1 : (order > 0 ? 1 : 0), op);
}

int32_t compareInts(int32_t left, int32_t right, int32_t op) {
    // Compared rather than subtracted, as the difference of two distant integers can overflow.
    return compareOrdered(left < right ? -1 : (left > right ? 1 : 0), op);
}

// Lets the database engine compare the numbers by their value: "12.50" and " 12.5" with TOKEN_EQ
// become the expression "12.50 = 12.5".
int32_t compareDecimals(const char *left, const char *right, int32_t op, XbaseTable *table) {
    if (!left || !right || !table) return 0;
    const char *opText = operatorText(op);
    if (!opText) return STATUS_FAILURE;
    std::string a, b;
    // Both texts become part of an expression, so anything other than a plain number has to be
    // refused before it is put together.
    if (!decimalOperand(left, &a) || !decimalOperand(right, &b)) return STATUS_FAILURE;
    std::string text = a + " " + opText + b;
    XbaseExpr *expr = xbase_exprParse(table, text.c_str());
    if (!expr) return STATUS_FAILURE;
    // The engine answers negative for an error, 0 for false and positive for true. The expression
    // is freed before the answer is examined, so the error return releases it too.
    int answer = expr4true(expr);
    xbase_exprFree(expr);
    if (answer < 0) return STATUS_FAILURE;
    return answer ? 1 : 0;
}

// evalComparison comes here whenever the left value is a date, so a right value of another type is
// caught here and fails the comparison.
int32_t compareDates(const SqlValue *left, const SqlValue *right, int32_t op) {
    if (!left || !right || left->type != VALUE_DATE || right->type != VALUE_DATE) {
        sqlDebugPrint("attempt to compare non-dates\n");
        return STATUS_FAILURE;
    }
    long a = left->cell.text ? xbase_julianFromDate(left->cell.text) : 0;
    long b = right->cell.text ? xbase_julianFromDate(right->cell.text) : 0;
    return compareInts(static_cast<int32_t>(a), static_cast<int32_t>(b), op);
}

// Gives 1, 0 or STATUS_FAILURE. A prepared comparison is tried first; without one, or when it
// cannot judge this row, both sides are evaluated and the pair of types selects the comparison.
int32_t evalComparison(const Comparison *comparison, const RowSource &rows) {
    if (!comparison) return STATUS_FAILURE;
    if (comparison->kind != KIND_COMPARISON) {
        sqlDebugPrint("request to evaluate subquery compare predicate\n");
        return STATUS_FAILURE;
    }
    if (const CompiledComparison *compiled = compiledFor(comparison, rows)) {
        int32_t answer = judgeCompiled(*compiled);
        if (answer >= 0) return answer;
    }
    const int32_t op = comparison->op;
    XbaseTable *table = engineTable(rows);
    ValueHolder l, r;
    if (evalExpr(&l.value, comparison->left, rows, VALUE_NONE) != STATUS_OK) return STATUS_FAILURE;
    // The left side has to be computed first, because its type is what the right side is asked
    // for. Against a decimal column, 7 / 2 is computed as "3.500000"; against an integer column it
    // is 3.
    if (evalExpr(&r.value, comparison->right, rows, l.value.type) != STATUS_OK) return STATUS_FAILURE;
    const SqlValue &a = l.value;
    const SqlValue &b = r.value;
    switch (a.type) {
    case VALUE_CHARACTER:
        if (b.type == VALUE_CHARACTER) return compareStrings(a.cell.text, b.cell.text, op);
        if (b.type == VALUE_LOGICAL)
            return compareInts(isTrueText(a.cell.text) ? 1 : 0, b.cell.number ? 1 : 0, op);
        return STATUS_FAILURE;
    case VALUE_DATE:
        return compareDates(&a, &b, op);
    case VALUE_DECIMAL:
        if (b.type == VALUE_DECIMAL) return compareDecimals(a.cell.text, b.cell.text, op, table);
        // The integer is written out as text so that both sides go through the engine. The
        // temporary string lives until the call returns, so its pointer stays valid there.
        if (b.type == VALUE_INTEGER)
            return compareDecimals(a.cell.text, intText(b.cell.number).c_str(), op, table);
        return 0;
    case VALUE_INTEGER:
        if (b.type == VALUE_INTEGER) return compareInts(a.cell.number, b.cell.number, op);
        if (b.type == VALUE_DECIMAL)
            return compareDecimals(intText(a.cell.number).c_str(), b.cell.text, op, table);
        return 0;
    case VALUE_LOGICAL:
        if (b.type == VALUE_CHARACTER)
            return compareInts(a.cell.number ? 1 : 0, isTrueText(b.cell.text) ? 1 : 0, op);
        // Only a logical or an integer has a value word to compare; a text
        // value's cell holds an address.
        if (b.type == VALUE_LOGICAL || b.type == VALUE_INTEGER)
            return compareInts(a.cell.number, b.cell.number, op);
        return 0;
    default:
        return 0;
    }
}

int32_t evalPredicate(const Predicate *predicate, const RowSource &rows) {
    if (!predicate || predicate->kind != KIND_PREDICATE) {
        sqlDebugPrint("request to evaluated unimplemented predicate type\n");
        return STATUS_FAILURE;
    }
    return evalComparison(predicate->comparison, rows);
}

// Walks the condition tree for one row. The answer has three states, 1, 0 and STATUS_FAILURE, and
// the last has to be told apart at every level because it is not 0.
int32_t evalCondition(const Condition *condition, const RowSource &rows) {
    if (!condition) return STATUS_FAILURE;
    switch (condition->kind) {
    case KIND_CONDITION_SIMPLE:
        // A condition with this flag counts as met, and its predicate is not evaluated.
        if (condition->tagFlag) return 1;
        return evalPredicate(condition->predicate, rows);
    case KIND_CONDITION_NOT: {
        int32_t answer = evalCondition(condition->right, rows);
        // Without this test NOT would turn a failure into 0, and the walk would go on as if the
        // row had simply not matched.
        if (answer == STATUS_FAILURE) return STATUS_FAILURE;
        return answer == 0 ? 1 : 0;
    }
    case KIND_CONDITION_AND_OR:
        return evalAndOr(condition->right, condition->left, condition->op, rows);
    default:
        sqlDebugPrint("attempt to evaluate unknown condition\n");
        return STATUS_FAILURE;
    }
}

// The right child is evaluated first and the left one only if the answer is still open. When the
// first side decides, an error in the second, such as a division by zero, does not show up for
// that row.
int32_t evalAndOr(const Condition *right, const Condition *left, int32_t op, const RowSource &rows) {
    if (op != TOKEN_AND && op != TOKEN_OR) return STATUS_FAILURE;
    int32_t first = evalCondition(right, rows);
    // Has to precede the two short cuts: a failure is not 0, so OR would take it as true.
    if (first == STATUS_FAILURE) return STATUS_FAILURE;
    if (op == TOKEN_AND && first == 0) return 0;
    if (op == TOKEN_OR && first != 0) return 1;
    int32_t second = evalCondition(left, rows);
    if (second == STATUS_FAILURE) return STATUS_FAILURE;
    return second != 0 ? 1 : 0;
}

/* --- The row filter of walks and filtered scans: live rows that satisfy the
 * WHERE condition. A condition that cannot be evaluated on a row does not
 * let the row through; the failure is kept in the filter and stops the
 * walk, so the statement reports it. */
int rowPassesWhere(void *user) {
    auto *filter = static_cast<RowFilter *>(user);
    if (!filter || !filter->table) return XBASE_REJECT;
    XbaseTable *table = filter->table;
    // Before the first or past the last record there is no current row whose fields could be read.
    if (xbase_eof(table) || xbase_bof(table)) return XBASE_REJECT;
    // Deleted rows are dropped before the condition is evaluated, so a value in one that cannot be
    // computed does not stop the walk.
    if (xbase_deleted(table)) return XBASE_REJECT;
    if (!filter->where) return XBASE_ACCEPT;
    RowSource rows(table, filter->fromList);
    // Hands on what compileConditionFor prepared for this filter. The entries point to nodes of
    // the condition and fields of the open tables, so they hold only while both exist.
    rows.compiled = filter->compiled;
    rows.compiledCount = filter->compiledCount;
    int32_t answer = evalCondition(filter->where, rows);
    if (answer == STATUS_FAILURE) {
        filter->status = STATUS_FAILURE;
        return STATUS_FAILURE;
    }
    return answer != 0 ? XBASE_ACCEPT : XBASE_REJECT;
}

// Gives the caller its own copy of a literal, with a separate text that can be freed while the
// statement keeps the original. Date constants do not come this way; evalAtom builds them from the
// atom's text.
int32_t copyValue(SqlValue *out, const Literal *literal) {
    if (!out) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    if (!literal) return STATUS_FAILURE;
    switch (literal->type) {
    case VALUE_CHARACTER:
    case VALUE_DECIMAL: {
        char *copy = dupString(literal->value.text ? literal->value.text : "");
        if (!copy) return STATUS_FAILURE;
        out->type = literal->type;
        out->cell.text = copy;
        return STATUS_OK;
    }
    case VALUE_INTEGER:
    case VALUE_LOGICAL:
        out->type = literal->type;
        out->cell.number = literal->value.integer;
        return STATUS_OK;
    default:
        return STATUS_FAILURE;
    }
}

} // namespace dbserver
