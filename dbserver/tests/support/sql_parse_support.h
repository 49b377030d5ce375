// Test support: parsing a text the way the SQL call interface does, and
// releasing the result.
#ifndef DBSERVER_TESTS_SQL_PARSE_SUPPORT_H
#define DBSERVER_TESTS_SQL_PARSE_SUPPORT_H

#include <string>

#include "apx_allocator.h"
#include "reply/error_reply.h"
#include "sql/lex/lexer.h"
#include "sql/parse/parser.h"
#include "sql/parse/tree_destroy.h"

using namespace dbserver;

inline void releaseStatement(StmtObj *statement) {
    if (!statement) return;
    destroySqlStatement(statement);
    dlmSystem_apxFree(statement);
}

// Parses the text with a clear pending error code.
inline StmtObj *parseText(const std::string &sql) {
    extmain_setPendingError(0);
    if (setLexInput(sql.c_str()) != 0) return nullptr;
    return parseStatement();
}

#endif
