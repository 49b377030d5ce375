// Writing statement trees and token streams as text for comparisons.
#include "tree_dump.h"

#include <cstdio>

#include "sql/lex/lexer.h"
#include "sql/lex/tokens.h"

using namespace dbserver;

namespace {

// Turns statement trees, and the tokens of the lexer's current input, into text that tests can
// compare as strings. dumpStatement picks the record type from the statement kind, and the helpers
// descend through clauses, conditions and expressions to atoms and names. Many absent parts print
// as a bracketed placeholder and unknown kinds as a word with their number, so an unexpected tree
// shows up in the comparison. The tree is only read, never changed or released. dumpTokens works
// apart from the tree and uses up the lexer's input, which has to be set beforehand.
std::string text(const char *value) { return value ? value : "<null>"; }

// Only a null qualifier drops the dot: PUBLIC and T give "PUBLIC.T", a null qualifier gives "T",
// and an empty but non-null one gives ".T".
std::string qualified(const char *qualifier, const char *name) {
    return qualifier ? std::string(qualifier) + "." + text(name) : text(name);
}

// Serves arithmetic, comparisons and AND/OR alike, since all of them store their operator as a
// token number. A token without a case prints as "op" and its number.
std::string operatorText(int op) {
    switch (op) {
    case TOKEN_PLUS:
        return "+";
    case TOKEN_MINUS:
        return "-";
    case TOKEN_STAR:
        return "*";
    case TOKEN_SLASH:
        return "/";
    case TOKEN_EQ:
        return "=";
    case TOKEN_NE:
        return "<>";
    case TOKEN_GT:
        return ">";
    case TOKEN_LT:
        return "<";
    case TOKEN_GE:
        return ">=";
    case TOKEN_LE:
        return "<=";
    case TOKEN_AND:
        return "AND";
    case TOKEN_OR:
        return "OR";
    }
    return "op" + std::to_string(op);
}

std::string typeName(int token) {
    switch (token) {
    case TOKEN_CHAR:
        return "CHAR";
    case TOKEN_DECIMAL:
        return "DECIMAL";
    case TOKEN_INTEGER:
        return "INTEGER";
    case TOKEN_REAL:
        return "REAL";
    case TOKEN_DATE:
        return "DATE";
    case TOKEN_NUMERIC:
        return "NUMERIC";
    case TOKEN_SMALLINT:
        return "SMALLINT";
    case TOKEN_DOUBLE_PRECISION:
        return "DOUBLE_PRECISION";
    case TOKEN_LOGICAL:
        return "LOGICAL";
    }
    return "type" + std::to_string(token);
}

std::string aggregateName(int token) {
    switch (token) {
    case TOKEN_AVG:
        return "AVG";
    case TOKEN_MAX:
        return "MAX";
    case TOKEN_MIN:
        return "MIN";
    case TOKEN_SUM:
        return "SUM";
    }
    return "agg" + std::to_string(token);
}

std::string dumpColumnRef(const ColumnRef *column) {
    if (!column) return "<no column>";
    return "col(" + qualified(column->qualifier, column->columnName) + ")";
}

// The literal's type decides which member of value is read: integer for integers and logicals,
// text for decimals and characters. Decimals print their stored text with no conversion, so "1.5"
// and "1.50" dump differently.
std::string dumpLiteral(const Literal *literal) {
    if (!literal) return "<no literal>";
    switch (literal->type) {
    case VALUE_INTEGER:
        return "int(" + std::to_string(literal->value.integer) + ")";
    case VALUE_DECIMAL:
        return "dec(" + text(literal->value.text) + ")";
    case VALUE_CHARACTER:
        return "str(" + text(literal->value.text) + ")";
    case VALUE_LOGICAL:
        return literal->value.integer ? "true" : "false";
    }
    return "literal" + std::to_string(literal->type);
}

// A negate flag on the atom prints as the prefix "negated:", while a negating prime around it
// prints as "neg(...)". The two forms keep apart trees that mean the same value, for example
// "negated:int(5)" and "neg(int(5))".
std::string dumpAtom(const Atom *atom) {
    if (!atom) return "<no atom>";
    std::string sign = atom->negate ? "negated:" : "";
    switch (atom->kind) {
    case KIND_ATOM_COLUMN:
        return sign + dumpColumnRef(atom->columnRef);
    case KIND_ATOM_LITERAL:
        return sign + dumpLiteral(atom->literal);
    case KIND_ATOM_DATE:
        return sign + "date(" + text(atom->dateText) + ")";
    case KIND_ATOM_NULL:
        return sign + "NULL";
    }
    return "atom" + std::to_string(atom->kind);
}

// The argument kind selects the field: the DISTINCT form reads column, every other kind reads
// expr. The results look like "SUM(DISTINCT col(A))" and "SUM(col(A))".
std::string dumpFuncRef(const FuncRef *func) {
    if (!func) return "<no function>";
    std::string argument = func->argumentKind == FUNC_ARGUMENT_DISTINCT_COLUMN
                               ? "DISTINCT " + dumpColumnRef(func->column)
                               : dumpExpr(func->expr);
    return aggregateName(func->aggregate) + "(" + argument + ")";
}

// Recurses through dumpExpr for parentheses and through itself for signs, so nested signs stay
// visible, as in "neg(plus(int(1)))". Written parentheses appear as "paren(...)", distinct from
// the bare ones dumpExpr puts around each operation.
std::string dumpPrime(const PrimeExpr *prime) {
    if (!prime) return "<no prime>";
    switch (prime->kind) {
    case KIND_PRIME_ATOM:
        return dumpAtom(prime->atom);
    case KIND_PRIME_FUNCTION:
        return dumpFuncRef(prime->funcRef);
    case KIND_PRIME_PARENTHESISED:
        return "paren(" + dumpExpr(prime->expr) + ")";
    case KIND_PRIME_NEGATED:
        return "neg(" + dumpPrime(prime->operand) + ")";
    case KIND_PRIME_PLUS:
        return "plus(" + dumpPrime(prime->operand) + ")";
    }
    return "prime" + std::to_string(prime->kind);
}

// Follows the next links in list order; an alias comes after the name, as in "PUBLIC.T X, U". A
// null list gives an empty string, not a placeholder.
std::string dumpTableRefs(const TableRef *list) {
    std::string out;
    for (const TableRef *entry = list; entry; entry = entry->next) {
        if (!out.empty()) out += ", ";
        out += qualified(entry->qualifier, entry->tableName);
        if (entry->alias) out += " " + std::string(entry->alias);
    }
    return out;
}

// The leading space belongs to the clause, so callers can append the result unconditionally and
// get nothing when there is no condition.
std::string dumpWhere(const Condition *where) { return where ? " WHERE " + dumpCondition(where) : ""; }

std::string dumpSelect(const SelectStmt *select) {
    if (!select) return "<no select>";
    std::string list;
    // A missing list, a star and a counted list are kept apart. The star is decided by kind before
    // count or expressions are looked at.
    if (!select->selectList)
        list = "<no list>";
    else if (select->selectList->kind == KIND_SELECT_STAR)
        list = "*";
    else {
        for (int32_t i = 0; i < select->selectList->count; ++i) {
            if (i) list += ", ";
            list += dumpExpr(select->selectList->expressions[i]);
        }
    }
    return "SELECT " + list + " FROM " + dumpTableRefs(select->fromList) + dumpWhere(select->where);
}

// The statement itself must not be null, and setItems must hold setItemCount valid entries. Two
// items dump as "UPDATE T SET A=int(1), B=int(2)", followed by the condition if there is one.
std::string dumpUpdate(const UpdateStmt *update) {
    std::string out = "UPDATE " + dumpTableRefs(update->table) + " SET";
    for (int32_t i = 0; i < update->setItemCount; ++i) {
        out += i ? ", " : " ";
        out += text(update->setItems[i]->columnName) + "=" + dumpExpr(update->setItems[i]->value);
    }
    return out + dumpWhere(update->where);
}

std::string dumpInsert(const InsertStmt *insert) {
    std::string out = "INSERT " + dumpTableRefs(insert->table);
    // The select form ends here, so column names and values are printed only for the VALUES form.
    if (insert->select) return out + " " + dumpSelect(insert->select);
    if (insert->columnNames) {
        out += " (";
        for (int32_t i = 0; i < insert->columnCount; ++i)
            out += (i ? ", " : "") + text(insert->columnNames[i]);
        out += ")";
    }
    out += " VALUES (";
    for (int32_t i = 0; i < insert->valueCount; ++i) out += (i ? ", " : "") + dumpAtom(insert->values[i]);
    return out + ")";
}

// Width and scale are printed for every type, so a CHAR column A of width 10 and scale 0 that
// refuses nulls becomes "A CHAR(10,0) NOT NULL". Each element must carry a column with a type, as
// both are followed unchecked.
std::string dumpCreateTable(const CreateTableStmt *create) {
    std::string out = "CREATE TABLE " + qualified(create->qualifier, create->tableName) + " (";
    for (int32_t i = 0; i < create->elementCount; ++i) {
        const ColumnDef *column = create->elements[i]->column;
        if (i) out += ", ";
        out += text(column->columnName) + " " + typeName(column->type->typeToken) + "(" +
               std::to_string(column->type->width) + "," + std::to_string(column->type->scale) + ")";
        if (!column->nullable) out += " NOT NULL";
    }
    return out + ")";
}

std::string dumpCreateIndex(const CreateIndexStmt *create) {
    std::string out = create->unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    out +=
        qualified(create->indexQualifier, create->indexName) + " ON " + dumpTableRefs(create->table) + " (";
    for (int32_t i = 0; i < create->elementCount; ++i)
        out += (i ? ", " : "") + dumpExpr(create->elements[i]->expr);
    out += ")";
    // An order that is neither token prints as " order?", so an unset direction cannot pass for
    // ascending.
    return out + (create->order == TOKEN_DESC ? " DESC" : create->order == TOKEN_ASC ? " ASC" : " order?");
}

} // namespace

// Each operation gets its own parentheses, which makes the tree's grouping visible without knowing
// precedence: a sum whose right side is a product reads "(col(A) + (col(B) * col(C)))".
std::string dumpExpr(const SqlExpr *expr) {
    if (!expr) return "<no expr>";
    if (expr->kind == KIND_EXPR_SIMPLE) return dumpPrime(expr->prime);
    if (expr->kind == KIND_EXPR_OPERATION)
        return "(" + dumpExpr(expr->left) + " " + operatorText(expr->op) + " " + dumpExpr(expr->right) + ")";
    return "expr" + std::to_string(expr->kind);
}

std::string dumpCondition(const Condition *condition) {
    if (!condition) return "<no condition>";
    switch (condition->kind) {
    case KIND_CONDITION_SIMPLE: {
        const Predicate *predicate = condition->predicate;
        // Both links are checked because a simple condition reaches its operands through the
        // predicate and then its comparison.
        if (!predicate || !predicate->comparison) return "<no predicate>";
        const Comparison *comparison = predicate->comparison;
        return "(" + dumpExpr(comparison->left) + " " + operatorText(comparison->op) + " " +
               dumpExpr(comparison->right) + ")";
    }
    // NOT keeps its only operand in right; left is not read.
    case KIND_CONDITION_NOT:
        return "NOT(" + dumpCondition(condition->right) + ")";
    // The operator goes in front of its two operands, as in "OR(x, AND(y, z))", so the nesting can
    // be read directly.
    case KIND_CONDITION_AND_OR:
        return operatorText(condition->op) + "(" + dumpCondition(condition->left) + ", " +
               dumpCondition(condition->right) + ")";
    }
    return "condition" + std::to_string(condition->kind);
}

std::string dumpStatement(const StmtObj *statement) {
    if (!statement) return "<null>";
    // The record is untyped, and kind alone says what it points to. Each cast below must match the
    // record stored for that kind, or the fields would be read from the wrong layout.
    const void *record = statement->record;
    switch (statement->kind) {
    case SQL_STMT_SELECT:
        return dumpSelect(static_cast<const SelectStmt *>(record));
    case SQL_STMT_UPDATE:
        return dumpUpdate(static_cast<const UpdateStmt *>(record));
    case SQL_STMT_DELETE: {
        auto del = static_cast<const DeleteStmt *>(record);
        return "DELETE " + dumpTableRefs(del->table) + dumpWhere(del->where);
    }
    case SQL_STMT_INSERT:
        return dumpInsert(static_cast<const InsertStmt *>(record));
    case SQL_STMT_CREATE_TABLE:
        return dumpCreateTable(static_cast<const CreateTableStmt *>(record));
    case SQL_STMT_DROP_TABLE: {
        auto drop = static_cast<const DropTableStmt *>(record);
        return "DROP TABLE " + qualified(drop->qualifier, drop->tableName);
    }
    case SQL_STMT_CREATE_INDEX:
        return dumpCreateIndex(static_cast<const CreateIndexStmt *>(record));
    case SQL_STMT_CREATE_DATABASE:
        return "CREATE DATABASE '" + text(static_cast<const CreateDatabaseStmt *>(record)->folder) + "'";
    }
    return "kind" + std::to_string(statement->kind);
}

// Reads from the lexer's present position to TOKEN_END and joins the tokens with single spaces. A
// second call does not start the text again unless the input is set anew.
std::string dumpTokens() {
    std::string out;
    for (;;) {
        int32_t token = lexNextToken();
        // Tested before the separator is added, so the result has no trailing space.
        if (token == TOKEN_END) return out;
        if (!out.empty()) out += " ";
        const TokenValueCell &value = lexTokenValue();
        // An error token ends the dump but keeps what came before it, as in "id:A ERROR".
        if (token == TOKEN_ERROR) return out + "ERROR";
        // Identifiers and literals are picked out first, so the range test further down sees only
        // the remaining tokens. Of those, numbers above 256 outside TOKEN_PLUS to TOKEN_LE print
        // as "kw", the number and the text; operators and lower numbers print the number alone.
        if (token == TOKEN_IDENTIFIER)
            out += "id:" + std::string(cellText(value));
        else if (token == TOKEN_INTEGER_LITERAL)
            out += "int:" + std::to_string(cellInteger(value));
        else if (token == TOKEN_DECIMAL_LITERAL)
            out += "dec:" + std::string(cellText(value));
        else if (token == TOKEN_STRING_LITERAL)
            out += "str:" + std::string(cellText(value));
        else if (token > 256 && (token < TOKEN_PLUS || token > TOKEN_LE))
            out += "kw" + std::to_string(token) + ":" + cellText(value);
        else
            out += std::to_string(token);
    }
}
