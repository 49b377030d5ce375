/* Preparing column-against-constant comparisons and judging them on the
 * record's bytes. The plain forms judged here are those on which the
 * evaluator's reading is exact and cannot fail: a number of at most nine
 * digits with blanks around it, and a text without NUL bytes. */
#include "sql/eval/compiled_compare.h"

#include <climits>
#include <cstring>

#include "sql/eval/evaluator.h"
#include "sql/lex/tokens.h"

namespace dbserver {

namespace {

bool isOrderOperator(int32_t op) {
    return op == TOKEN_EQ || op == TOKEN_NE || op == TOKEN_GT || op == TOKEN_LT || op == TOKEN_GE ||
           op == TOKEN_LE;
}

const ColumnRef *bareColumn(const SqlExpr *expr) {
    if (!expr || expr->kind != KIND_EXPR_SIMPLE || !expr->prime || expr->prime->kind != KIND_PRIME_ATOM)
        return nullptr;
    const Atom *atom = expr->prime->atom;
    return atom && atom->kind == KIND_ATOM_COLUMN ? atom->columnRef : nullptr;
}

// The literal of a constant written plainly or with a minus before it
// (*negated then set); null for anything else.
const Atom *literalAtom(const SqlExpr *expr, bool *negated) {
    *negated = false;
    if (!expr || expr->kind != KIND_EXPR_SIMPLE || !expr->prime) return nullptr;
    const PrimeExpr *prime = expr->prime;
    if (prime->kind == KIND_PRIME_NEGATED && prime->operand) {
        *negated = true;
        prime = prime->operand;
    }
    if (prime->kind != KIND_PRIME_ATOM) return nullptr;
    const Atom *atom = prime->atom;
    return atom && atom->kind == KIND_ATOM_LITERAL && atom->literal ? atom : nullptr;
}

// The prepared form of a comparison, or false when it has none.
bool compileComparison(CompiledComparison *out, const Comparison *comparison, const RowSource &rows) {
    if (!comparison || comparison->kind != KIND_COMPARISON || !isOrderOperator(comparison->op)) return false;
    const ColumnRef *column = bareColumn(comparison->left);
    bool negated = false;
    const Atom *constant = literalAtom(comparison->right, &negated);
    if (!column || !constant) return false;
    XbaseField *field = columnField(column, rows);
    if (!field) return false;
    *out = CompiledComparison{comparison, field, 0, comparison->op, xbase_fieldLength(field), 0, nullptr, 0};
    const Literal *literal = constant->literal;
    int type = xbase_fieldType(field);
    if ((type == 'N' || type == 'F') && xbase_fieldDecimals(field) <= 0 && literal->type == VALUE_INTEGER) {
        int32_t value = literal->value.integer;
        // Negated once for the atom's own sign and once for a minus before
        // it; INT32_MIN is left to the evaluator, which reports the overflow.
        const bool negations[] = {constant->negate != 0, negated};
        for (bool negate : negations) {
            if (!negate) continue;
            if (value == INT32_MIN) return false;
            value = -value;
        }
        out->form = COMPARE_INTEGER;
        out->integer = value;
        return true;
    }
    if (type == 'C' && literal->type == VALUE_CHARACTER && !constant->negate && !negated) {
        out->form = COMPARE_TEXT;
        out->text = literal->value.text ? literal->value.text : "";
        out->textLength = static_cast<int32_t>(std::strlen(out->text));
        return true;
    }
    return false;
}

void compileTree(RowFilter *filter, const Condition *condition, const RowSource &rows) {
    if (!condition) return;
    switch (condition->kind) {
    case KIND_CONDITION_SIMPLE:
        if (condition->predicate && condition->predicate->kind == KIND_PREDICATE &&
            filter->compiledCount < kMaxCompiledComparisons &&
            compileComparison(&filter->compiled[filter->compiledCount], condition->predicate->comparison,
                              rows))
            ++filter->compiledCount;
        return;
    case KIND_CONDITION_NOT:
        compileTree(filter, condition->right, rows);
        return;
    case KIND_CONDITION_AND_OR:
        compileTree(filter, condition->right, rows);
        compileTree(filter, condition->left, rows);
        return;
    default:
        return;
    }
}

// The integer of a numeric field in plain form (blanks or NULs, an
// optional sign, at most nine digits, blanks or NULs); false otherwise.
bool plainInteger(const char *bytes, int32_t length, int32_t *value) {
    int32_t i = 0;
    while (i < length && (bytes[i] == ' ' || bytes[i] == '\0')) ++i;
    bool negative = false;
    bool signed_ = false;
    if (i < length && (bytes[i] == '-' || bytes[i] == '+')) {
        negative = bytes[i] == '-';
        signed_ = true;
        ++i;
    }
    int32_t digits = 0;
    int32_t number = 0;
    for (; i < length && bytes[i] >= '0' && bytes[i] <= '9'; ++i, ++digits) {
        if (digits == 9) return false;
        number = number * 10 + (bytes[i] - '0');
    }
    for (; i < length; ++i)
        if (bytes[i] != ' ' && bytes[i] != '\0') return false;
    if (signed_ && digits == 0) return false; // a lone sign is no number
    *value = negative ? -number : number;
    return true;
}

} // namespace

void compileConditionFor(RowFilter *filter) {
    if (!filter) return;
    filter->compiledCount = 0;
    if (!filter->where || !filter->table) return;
    compileTree(filter, filter->where, RowSource(filter->table, filter->fromList));
}

const CompiledComparison *compiledFor(const Comparison *comparison, const RowSource &rows) {
    for (int32_t i = 0; i < rows.compiledCount; ++i)
        if (rows.compiled[i].comparison == comparison) return &rows.compiled[i];
    return nullptr;
}

int32_t judgeCompiled(const CompiledComparison &compiled) {
    const char *bytes = xbase_fieldBytes(compiled.field);
    const int32_t length = compiled.fieldLength;
    if (compiled.form == COMPARE_INTEGER) {
        int32_t value = 0;
        if (!plainInteger(bytes, length, &value)) return -1;
        return compareOrdered(value < compiled.integer ? -1 : (value > compiled.integer ? 1 : 0),
                              compiled.op);
    }
    // The field's text without its trailing blanks, compared as strcmp
    // compares; a NUL byte (read as a blank by the field text) is left to
    // the evaluator.
    if (std::memchr(bytes, '\0', static_cast<size_t>(length))) return -1;
    int32_t used = length;
    while (used > 0 && bytes[used - 1] == ' ') --used;
    int32_t common = used < compiled.textLength ? used : compiled.textLength;
    int order = std::memcmp(bytes, compiled.text, static_cast<size_t>(common));
    if (order == 0) order = used < compiled.textLength ? -1 : (used > compiled.textLength ? 1 : 0);
    return compareOrdered(order < 0 ? -1 : (order > 0 ? 1 : 0), compiled.op);
}

} // namespace dbserver
