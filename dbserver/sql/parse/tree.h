/* The statement trees: nodes of parsed SQL (expressions, conditions, values,
 * column and index definitions), the statement records and the statement
 * object, and the type tags of nodes waiting during a parse. Every layer
 * of the SQL engine reads them; only the tree builder makes them. */
#ifndef DBSERVER_SQL_PARSE_TREE_H
#define DBSERVER_SQL_PARSE_TREE_H

#include <cstddef>
#include <cstdint>

#include "base/value.h"

#include "table/table_ref.h"

namespace dbserver {

/* --- The nodes of parsed SQL: expressions, conditions, values, column and index
 * definitions. Every node lives on the host heap, starts zeroed and owns
 * the nodes and texts it points to. Operator, aggregate and type fields hold
 * token numbers (sql/lex/tokens.h). */
// One numbering of node kinds shared by all node types.
enum NodeKind : uint16_t {
    KIND_ATOM_COLUMN = 1,           // Atom: column reference
    KIND_ATOM_LITERAL = 2,          // Atom: literal
    KIND_PRIME_ATOM = 3,            // PrimeExpr: atom
    KIND_PRIME_FUNCTION = 4,        // PrimeExpr: function reference
    KIND_EXPR_OPERATION = 6,        // SqlExpr: operation on two operands
    KIND_EXPR_SIMPLE = 7,           // SqlExpr: one prime expression
    KIND_PRIME_PARENTHESISED = 8,   // PrimeExpr: parenthesised expression
    KIND_PRIME_NEGATED = 9,         // PrimeExpr: negated prime expression
    KIND_PRIME_PLUS = 10,           // PrimeExpr: prime expression with unary plus
    KIND_CONDITION_SIMPLE = 11,     // Condition: one predicate
    KIND_CONDITION_NOT = 12,        // Condition: NOT
    KIND_CONDITION_AND_OR = 13,     // Condition: AND or OR
    KIND_PREDICATE = 14,            // Predicate: comparison predicate
    KIND_COMPARISON = 15,           // Comparison of two expressions
    KIND_ATOM_NULL = 17,            // Atom: NULL (INSERT values only)
    KIND_TABLE_ELEMENT_COLUMN = 18, // TableElement: column definition
    KIND_SELECT_STAR = 20,          // SelectList: *
    KIND_SELECT_EXPRESSIONS = 21,   // SelectList: list of expressions
    KIND_ATOM_DATE = 22             // Atom: DATE text
};

// What a FuncRef's argument is.
enum FuncArgumentKind : uint16_t { FUNC_ARGUMENT_DISTINCT_COLUMN = 1, FUNC_ARGUMENT_EXPRESSION = 3 };

struct SqlExpr;
struct FuncRef;
struct PrimeExpr;

struct ColumnRef {
    char *qualifier;  // whole, upper case; null when none
    char *columnName; // first 10 bytes, upper case; "*" for qualifier.*
};

// A literal in the evaluator's value layout: the type and an 8-byte cell.
struct Literal {
    int16_t type; // VALUE_CHARACTER, VALUE_DECIMAL (text as written), VALUE_INTEGER, VALUE_LOGICAL
    union {
        char *text;
        int32_t integer; // also the logical value: 1 TRUE, 0 FALSE
        double number;
    } value;
};

static_assert(offsetof(Literal, type) == 0 && offsetof(Literal, value) == 4 && sizeof(Literal) == 12);
// A literal has the layout of the evaluator's value record.
static_assert(offsetof(SqlValue, cell) == offsetof(Literal, value));
static_assert(sizeof(SqlValue) == sizeof(Literal));

struct Atom {
    uint16_t kind;  // KIND_ATOM_COLUMN, _LITERAL, _NULL, _DATE
    int32_t negate; // 1 for an INSERT value written with a leading '-'
    union {
        ColumnRef *columnRef; // KIND_ATOM_COLUMN
        Literal *literal;     // KIND_ATOM_LITERAL
        char *dateText;       // KIND_ATOM_DATE, as written
    };
};

struct PrimeExpr {
    uint16_t kind; // KIND_PRIME_*
    union {
        Atom *atom;         // KIND_PRIME_ATOM
        FuncRef *funcRef;   // KIND_PRIME_FUNCTION
        SqlExpr *expr;      // KIND_PRIME_PARENTHESISED
        PrimeExpr *operand; // KIND_PRIME_NEGATED, KIND_PRIME_PLUS
    };
};

struct FuncRef {
    uint16_t aggregate;    // TOKEN_AVG, _MAX, _MIN, _SUM
    uint16_t argumentKind; // FuncArgumentKind
    union {
        ColumnRef *column; // FUNC_ARGUMENT_DISTINCT_COLUMN
        SqlExpr *expr;     // FUNC_ARGUMENT_EXPRESSION
    };
};

struct SqlExpr {
    uint16_t kind;      // KIND_EXPR_OPERATION or KIND_EXPR_SIMPLE
    uint16_t op;        // TOKEN_PLUS, _MINUS, _STAR, _SLASH (operations)
    uint16_t hasColumn; // 1: a plain column, or an operation with such an operand
    PrimeExpr *prime;   // KIND_EXPR_SIMPLE
    SqlExpr *left;      // KIND_EXPR_OPERATION
    SqlExpr *right;
};

struct Comparison {
    uint16_t kind; // KIND_COMPARISON
    uint16_t op;   // TOKEN_EQ, _NE, _GT, _LT, _GE, _LE
    SqlExpr *left;
    SqlExpr *right;
};

struct Predicate {
    uint16_t kind; // KIND_PREDICATE
    Comparison *comparison;
};

struct Condition {
    uint16_t kind;        // KIND_CONDITION_*
    uint16_t op;          // TOKEN_AND or TOKEN_OR for KIND_CONDITION_AND_OR, else 0
    uint16_t tagFlag;     // 0 when built; set when an index tag answers the condition
    Predicate *predicate; // KIND_CONDITION_SIMPLE
    Condition *right;     // the operand of NOT, the right side of AND and OR
    Condition *left;      // the left side of AND and OR
};

struct WhereHolder {
    Condition *condition; // null when the SELECT has no WHERE clause
};

struct SelectList {
    int32_t kind; // KIND_SELECT_STAR or KIND_SELECT_EXPRESSIONS
    int32_t count;
    SqlExpr **expressions;
};

struct SetItem {
    char *columnName; // first 10 bytes, upper case
    SqlExpr *value;
};

struct FromItem {
    char *qualifier; // each upper case, whole; null when absent
    char *tableName;
    char *alias;
};

struct DataType {
    int32_t typeToken; // TOKEN_CHAR, _DECIMAL, _INTEGER, ...
    int32_t width;     // width or precision
    int32_t scale;
};

struct ColumnDef {
    char *columnName; // upper case, whole
    DataType *type;
    int32_t nullable; // 1 when NULLs are allowed, 0 for NOT NULL
};

struct TableElement {
    int32_t kind; // KIND_TABLE_ELEMENT_COLUMN
    ColumnDef *column;
};

struct IndexElement {
    SqlExpr *expr;
};

/* --- Type tags of the tree nodes that wait on the node stack and in the list
 * queues during a parse, so that whatever a failed parse leaves behind can
 * be destroyed as what it is. */
enum class NodeType : uint16_t {
    None,
    ColumnRef,
    Literal,
    Atom,
    PrimeExpr,
    FuncRef,
    SqlExpr,
    Comparison,
    Predicate,
    Condition,
    WhereHolder,
    SelectList,
    SetItem,
    FromItem,
    DataType,
    ColumnDef,
    TableElement,
    IndexElement,
    Text // a plain text (INSERT column names)
};

/* --- The parsed form of one SQL statement: the statement object, which holds
 * the kind and the record of that kind, and the eight statement records.
 * Records own everything they point to. */
enum SqlStatementKind : uint16_t {
    SQL_STMT_NONE = 0,
    SQL_STMT_SELECT = 1,
    SQL_STMT_UPDATE = 2,
    SQL_STMT_DELETE = 3,
    SQL_STMT_INSERT = 4,
    SQL_STMT_CREATE_TABLE = 5,
    SQL_STMT_DROP_TABLE = 6,
    SQL_STMT_CREATE_INDEX = 7,
    SQL_STMT_CREATE_DATABASE = 8
};

struct StmtObj {
    uint16_t kind; // SqlStatementKind; SQL_STMT_NONE until a statement is complete
    void *record;  // the record of that kind
};

struct SelectStmt {
    SelectList *selectList;
    TableRef *fromList; // from the last table of the FROM clause to the first
    Condition *where;   // null without WHERE
};

struct UpdateStmt {
    TableRef *table; // a single entry
    int32_t setItemCount;
    SetItem **setItems; // in clause order
    Condition *where;   // null without WHERE
};

struct DeleteStmt {
    TableRef *table;
    Condition *where; // null without WHERE
};

struct InsertStmt {
    TableRef *table;
    char **columnNames; // null when the statement names no columns
    int32_t columnCount;
    Atom **values;
    int32_t valueCount;
    SelectStmt *select; // INSERT ... SELECT only (then no columns and no values)
};

struct CreateTableStmt {
    char *qualifier; // null when none
    char *tableName;
    TableElement **elements; // in clause order
    int32_t elementCount;
};

struct DropTableStmt {
    char *qualifier; // null when none
    char *tableName;
};

struct CreateDatabaseStmt {
    char *folder; // as written in the string literal
};

struct CreateIndexStmt {
    char *indexName;
    char *indexQualifier; // null when none
    TableRef *table;
    int32_t order;           // TOKEN_ASC (also when none is given) or TOKEN_DESC
    int32_t unique;          // 1 with UNIQUE
    IndexElement **elements; // in clause order
    int32_t elementCount;
};

} // namespace dbserver

#endif
