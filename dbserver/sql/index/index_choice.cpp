/* Finding the comparison and the tag that answer part of a WHERE
 * condition. A tag is used only where walking it gives exactly the rows
 * the row-by-row comparison would: a left side whose columns are the
 * walked table's, an ascending tag holding every row, a key type whose
 * order is the comparison's (not logical), no division (the engine
 * divides exactly where SQL truncates integers), a constant right side of
 * a type compared in key order, and a sought text that fits the key
 * without trailing blanks. */

#include "sql/index/index_choice.h"

#include <cctype>
#include <cstring>
#include <string>

#include "access/key_walk.h"
#include "apxapi.h"
#include "base/debug.h"
#include "base/number_text.h"
#include "base/text.h"
#include "base/value.h"
#include "sql/check/types.h"
#include "sql/eval/evaluator.h"
#include "sql/lex/tokens.h"
#include "sql/parse/tree_text.h"

namespace dbserver {

namespace {

int32_t primeHasColumnRef(const PrimeExpr *prime) {
    if (!prime) return 0;
    switch (prime->kind) {
    case KIND_PRIME_ATOM:
        return prime->atom && prime->atom->kind == KIND_ATOM_COLUMN ? 1 : 0;
    case KIND_PRIME_FUNCTION:
        return 1;
    case KIND_PRIME_PARENTHESISED:
        return exprHasColumnRef(prime->expr);
    case KIND_PRIME_NEGATED:
    case KIND_PRIME_PLUS:
        return primeHasColumnRef(prime->operand);
    default:
        return 0;
    }
}

// Checks every column reference of the left side: its qualifier, when it
// has one, must name the walked table. Also refuses divisions.
bool leftSideFits(const SqlExpr *expr, XbaseTable *table, const TableRef *fromList);

bool primeFits(const PrimeExpr *prime, XbaseTable *table, const TableRef *fromList) {
    if (!prime) return false;
    switch (prime->kind) {
    case KIND_PRIME_ATOM:
        if (prime->atom && prime->atom->kind == KIND_ATOM_COLUMN && prime->atom->columnRef &&
            prime->atom->columnRef->qualifier && fromList) {
            const TableRef *entry = findTableEntry(fromList, prime->atom->columnRef->qualifier);
            return entry && entry->dataFile == table;
        }
        return true;
    case KIND_PRIME_PARENTHESISED:
        return leftSideFits(prime->expr, table, fromList);
    case KIND_PRIME_NEGATED:
    case KIND_PRIME_PLUS:
        return primeFits(prime->operand, table, fromList);
    default:
        return false;
    }
}

bool leftSideFits(const SqlExpr *expr, XbaseTable *table, const TableRef *fromList) {
    if (!expr) return false;
    if (expr->kind == KIND_EXPR_OPERATION)
        return expr->op != TOKEN_SLASH && leftSideFits(expr->left, table, fromList) &&
               leftSideFits(expr->right, table, fromList);
    if (expr->kind == KIND_EXPR_SIMPLE) return primeFits(expr->prime, table, fromList);
    return false;
}

bool tagHoldsEveryRow(XbaseTag *tag) {
    if (xbase_tagDescending(tag)) return false;
    const char *filter = xbase_tagFilter(tag);
    if (!filter || !*filter) return true;
    std::string squeezed(filter);
    squeezeBlanks(squeezed.data());
    return strcmpi(squeezed.c_str(), ".NOT.DELETED()") == 0;
}

// The engine text of the left side with the qualifiers of its column
// references left out (T.K is K, A+T.B is A+B), and with the parentheses
// that the tree's grouping needs.
int32_t leftText(std::string &text, const SqlExpr *expr);

int32_t leftPrimeText(std::string &text, const PrimeExpr *prime) {
    if (prime && prime->kind == KIND_PRIME_ATOM && prime->atom && prime->atom->kind == KIND_ATOM_COLUMN &&
        prime->atom->columnRef && prime->atom->columnRef->columnName) {
        text += prime->atom->columnRef->columnName;
        return STATUS_OK;
    }
    if (prime && prime->kind == KIND_PRIME_PARENTHESISED) {
        text += '(';
        int32_t status = leftText(text, prime->expr);
        text += ')';
        return status;
    }
    if (prime && (prime->kind == KIND_PRIME_NEGATED || prime->kind == KIND_PRIME_PLUS)) {
        text += prime->kind == KIND_PRIME_NEGATED ? "- " : "+ ";
        return leftPrimeText(text, prime->operand);
    }
    return primeToText(text, prime);
}

int precedence(uint16_t op) { return op == TOKEN_STAR || op == TOKEN_SLASH ? 2 : 1; }

// An operand that is itself an operation: in parentheses where the tree's
// grouping differs from the one the bare text reads as (the parser keeps
// no node for "(A+1)" written as an operand: B*(A+1) is * over B and A+1).
int32_t operandText(std::string &text, const SqlExpr *operand, uint16_t parentOp, bool right) {
    bool grouped = operand && operand->kind == KIND_EXPR_OPERATION &&
                   (precedence(operand->op) < precedence(parentOp) ||
                    (right && precedence(operand->op) == precedence(parentOp)));
    if (!grouped) return leftText(text, operand);
    text += '(';
    int32_t status = leftText(text, operand);
    text += ')';
    return status;
}

int32_t leftText(std::string &text, const SqlExpr *expr) {
    if (expr && expr->kind == KIND_EXPR_OPERATION) {
        int32_t status = operandText(text, expr->left, expr->op, false);
        if (status != STATUS_OK) return status;
        switch (expr->op) {
        case TOKEN_PLUS:
            text += '+';
            break;
        case TOKEN_MINUS:
            text += '-';
            break;
        case TOKEN_STAR:
            text += '*';
            break;
        case TOKEN_SLASH:
            text += '/';
            break;
        default:
            sqlDebugPrint("unknown op to characterize\n");
            return STATUS_FAILURE;
        }
        return operandText(text, expr->right, expr->op, true);
    }
    if (expr && expr->kind == KIND_EXPR_SIMPLE) return leftPrimeText(text, expr->prime);
    return exprToText(text, expr);
}

} // namespace

int32_t exprHasColumnRef(const SqlExpr *expr) {
    if (!expr) return 0;
    if (expr->kind == KIND_EXPR_OPERATION)
        return exprHasColumnRef(expr->left) || exprHasColumnRef(expr->right);
    if (expr->kind == KIND_EXPR_SIMPLE) return primeHasColumnRef(expr->prime);
    return 0;
}

int32_t tagForPredicate(XbaseTag **tag, const SqlExpr **right, int32_t *op, const Predicate *predicate,
                        XbaseTable *table, const TableRef *fromList) {
    if (tag) *tag = nullptr;
    if (!tag || !right || !op || !predicate || predicate->kind != KIND_PREDICATE || !predicate->comparison)
        return STATUS_FAILURE;
    const Comparison *comparison = predicate->comparison;
    *op = comparison->op;
    if (!table || !leftSideFits(comparison->left, table, fromList)) return STATUS_OK;
    std::string text;
    if (leftText(text, comparison->left) != STATUS_OK) return STATUS_OK;
    squeezeBlanks(text.data());
    text.resize(std::strlen(text.c_str()));
    XbaseTag *found = findTagByExpression(table, text.c_str(), tagHoldsEveryRow);
    if (!found) return STATUS_OK;
    if (exprHasColumnRef(comparison->right)) return STATUS_OK;
    int32_t keyType = tagKeyValueType(table, found);
    if (keyType == VALUE_NONE || keyType == VALUE_LOGICAL) return STATUS_OK;
    std::string key;
    if (seekKeyText(key, table, found, comparison->right) != STATUS_OK) return STATUS_OK;
    int keyLength = xbase_tagKeyLength(found);
    if (keyLength < 0 || key.size() > static_cast<size_t>(keyLength)) return STATUS_OK;
    if (keyType == VALUE_CHARACTER && !key.empty() && key.back() == ' ') return STATUS_OK;
    *tag = found;
    *right = comparison->right;
    return STATUS_OK;
}

int32_t findUsableTag(TagChoice *result, int32_t *op, Condition *condition, XbaseTable *table,
                      const TableRef *fromList) {
    if (!result || !op) return STATUS_FAILURE;
    result->tag = nullptr;
    result->right = nullptr;
    if (!condition) return STATUS_OK;
    switch (condition->kind) {
    case KIND_CONDITION_SIMPLE: {
        int32_t status =
            tagForPredicate(&result->tag, &result->right, op, condition->predicate, table, fromList);
        if (status == STATUS_OK && result->tag) condition->tagFlag = 1;
        return status;
    }
    case KIND_CONDITION_NOT:
        sqlDebugPrint("attempt to find tag for negative condition\n");
        return STATUS_OK;
    case KIND_CONDITION_AND_OR:
        if (condition->op != TOKEN_AND) return STATUS_OK;
        {
            int32_t status = findUsableTag(result, op, condition->left, table, fromList);
            if (status == STATUS_OK && result->tag) return STATUS_OK;
            return findUsableTag(result, op, condition->right, table, fromList);
        }
    default:
        return STATUS_OK;
    }
}

/* --- Turning the constant of a comparison into the text a tag is sought by. */
namespace {

// N keys: decimal when a field of the expression has decimals or a
// constant in it has a decimal point.
int32_t numericKeyType(XbaseTable *table, const char *expression) {
    const char *p = expression;
    while (*p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalpha(c) || c == '_') {
            const char *start = p;
            while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) ++p;
            std::string name(start, p);
            int32_t type = 0;
            XbaseField *field = xbase_fieldByName(table, name.c_str());
            if (field && fieldValueType(&type, field) == STATUS_OK && type == VALUE_DECIMAL)
                return VALUE_DECIMAL;
        } else if (std::isdigit(c)) {
            while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) {
                if (*p == '.') return VALUE_DECIMAL;
                ++p;
            }
        } else {
            ++p;
        }
    }
    return VALUE_INTEGER;
}

// Whether the row-by-row comparison of a key of type `keyType` with a value
// of the right side's type orders them as the tag does: texts with texts,
// dates with real dates (a blank date has no key form), numbers with
// numbers. Any other pair (a text against a logical, a date against a
// text) is compared differently, or fails, and is left to the scan.
bool comparesInKeyOrder(int32_t keyType, const SqlValue &value) {
    switch (keyType) {
    case VALUE_CHARACTER:
        return value.type == VALUE_CHARACTER;
    case VALUE_DATE: {
        if (value.type != VALUE_DATE || !value.cell.text) return false;
        for (const char *p = value.cell.text; *p; ++p)
            if (*p != ' ') return true;
        return false;
    }
    case VALUE_DECIMAL:
    case VALUE_INTEGER:
        return value.type == VALUE_DECIMAL || value.type == VALUE_INTEGER;
    default:
        return false;
    }
}

} // namespace

int32_t tagKeyValueType(XbaseTable *table, XbaseTag *tag) {
    if (!table || !tag) return VALUE_NONE;
    XbaseExpr *key = xbase_tagKeyExpr(tag);
    const char *expression = xbase_tagExpression(tag);
    if (!key || !expression) return VALUE_NONE;
    switch (xbase_exprType(key)) {
    case 'C':
        return VALUE_CHARACTER;
    case 'D':
        return VALUE_DATE;
    case 'L':
        return VALUE_LOGICAL;
    case 'N':
        return numericKeyType(table, expression);
    default:
        return VALUE_NONE;
    }
}

int32_t seekKeyText(std::string &out, XbaseTable *table, XbaseTag *tag, const SqlExpr *right) {
    out.clear();
    int32_t expected = tagKeyValueType(table, tag);
    if (expected == VALUE_NONE) return STATUS_FAILURE;
    SqlValue value{};
    int32_t status = evalExpr(&value, right, RowSource(table), expected);
    if (status != STATUS_OK || !comparesInKeyOrder(expected, value)) {
        freeValueText(&value);
        return STATUS_FAILURE;
    }
    char *text = nullptr;
    status = valueToString(&text, &value);
    freeValueText(&value);
    if (status != STATUS_OK || !text) return STATUS_FAILURE;
    out = text;
    dlmSystem_apxFree(text);
    return STATUS_OK;
}

} // namespace dbserver
