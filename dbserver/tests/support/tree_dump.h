// Test support: statement objects and token streams written out as text,
// so tests compare whole trees in one line.
#ifndef DBSERVER_TESTS_SQL_TREE_DUMP_H
#define DBSERVER_TESTS_SQL_TREE_DUMP_H

#include <string>

#include "sql/parse/tree.h"

using namespace dbserver;

std::string dumpStatement(const StmtObj *statement);
std::string dumpCondition(const Condition *condition);
std::string dumpExpr(const SqlExpr *expr);

// The tokens of the lexer's current text up to the end (or an error), e.g.
// "kw307:SELECT 327 kw282:FROM id:t".
std::string dumpTokens();

#endif
