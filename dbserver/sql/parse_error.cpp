/* Lexical and syntax errors of SQL text all end in one pending error code;
 * the reply text comes from the message file, not from here. */
#include "sql/parse_error.h"

#include "front/error_reply.h"

void reportParseError(const char * /*text*/) { extmain_setPendingError(ERR_SQL_SYNTAX); }
