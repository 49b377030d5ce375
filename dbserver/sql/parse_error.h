/* The error routine of the SQL lexer and parser. */
#ifndef DBSERVER_SQL_PARSE_ERROR_H
#define DBSERVER_SQL_PARSE_ERROR_H

// Records the pending error code ERR_SQL_SYNTAX. The text says what went
// wrong for a reader of the code; it is neither shown nor stored.
void reportParseError(const char *text);

#endif
