/* The parsed form of one SQL statement: the statement object, which holds
 * the kind and the record of that kind, and the eight statement records.
 * Records own everything they point to. */
#ifndef DBSERVER_SQL_STATEMENT_RECORDS_H
#define DBSERVER_SQL_STATEMENT_RECORDS_H

#include <cstdint>

#include "sql/table_ref.h"
#include "sql/tree_nodes.h"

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
    uint16_t kind;  // SqlStatementKind; SQL_STMT_NONE until a statement is complete
    void *record;   // the record of that kind
};

struct SelectStmt {
    SelectList *selectList;
    TableRef *fromList;  // from the last table of the FROM clause to the first
    Condition *where;    // null without WHERE
};

struct UpdateStmt {
    TableRef *table;  // a single entry
    int32_t setItemCount;
    SetItem **setItems;  // in clause order
    Condition *where;    // null without WHERE
};

struct DeleteStmt {
    TableRef *table;
    Condition *where;  // null without WHERE
};

struct InsertStmt {
    TableRef *table;
    char **columnNames;  // null when the statement names no columns
    int32_t columnCount;
    Atom **values;
    int32_t valueCount;
    SelectStmt *select;  // INSERT ... SELECT only (then no columns and no values)
};

struct CreateTableStmt {
    char *qualifier;  // null when none
    char *tableName;
    TableElement **elements;  // in clause order
    int32_t elementCount;
};

struct DropTableStmt {
    char *qualifier;  // null when none
    char *tableName;
};

struct CreateDatabaseStmt {
    char *folder;  // as written in the string literal
};

struct CreateIndexStmt {
    char *indexName;
    char *indexQualifier;  // null when none
    TableRef *table;
    int32_t order;   // TOKEN_ASC (also when none is given) or TOKEN_DESC
    int32_t unique;  // 1 with UNIQUE
    IndexElement **elements;  // in clause order
    int32_t elementCount;
};

#endif
