/* The SQL lexer: cuts the text of one request into the tokens the parser
 * reads (numbers in sql/sql_tokens.h), leaving each token's value in the
 * token value cell. One text at a time; not reentrant. */
#ifndef DBSERVER_SQL_LEXER_H
#define DBSERVER_SQL_LEXER_H

#include <cstdint>

#include "sql/token_value.h"

// Takes a copy of `text` and starts reading it: 0, or -1 when the text is
// null or cannot be copied (the lexer then yields only the end of text).
int setLexInput(const char *text);

// The next token number, TOKEN_END at the end of the text. After a lexical
// error (unfinished comment, a token longer than the cell holds, an integer
// beyond 32 bits, bytes that are no character) the pending error code is
// set and TOKEN_ERROR is returned, which no statement accepts.
int32_t lexNextToken();

// The value of the token last returned.
const TokenValueCell &lexTokenValue();

// Releases the copy of the text (the lexer then yields only the end of text).
void clearLexInput();

#endif
