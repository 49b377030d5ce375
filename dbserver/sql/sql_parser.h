/* The SQL parser's entry: turns the text given to setLexInput into one
 * statement object. The caller owns the object: it releases the record with
 * destroySqlStatement (sql/tree_destroy.h) and the object with
 * dlmSystem_apxFree. One parse at a time. */
#ifndef DBSERVER_SQL_PARSER_H
#define DBSERVER_SQL_PARSER_H

#include "sql/statement_records.h"

// The statement object of the parse in progress; null between parses.
extern StmtObj *globalStmtObj;

// Parses the lexer's text: the statement object of its last statement, or
// null when the text holds no complete statement, the parse failed (the
// pending error code then says why, when it knows) or memory ran out.
StmtObj *parseStatement();

// Runs the parser over the lexer's tokens: 0 when the whole text was
// accepted, 1 on a syntax error, a stack overflow or a failed builder.
int runSqlParser();

#endif
