/* The SQL lexer: cuts the text of one request into the tokens the parser
 * reads, over its own copy of the text read in the host's code set. One
 * text at a time; not reentrant. The parser is its only user. */
#ifndef DBSERVER_SQL_LEX_LEXER_H
#define DBSERVER_SQL_LEX_LEXER_H

#include <cstdint>

#include "sql/lex/tokens.h"

namespace dbserver {

/* --- The lexer's input: its own copy of the request text and a byte position,
 * read byte by byte or character by character in the host's code set. */
// Replaces the copy of the text and starts at its first byte: 0, or -1 when
// the text is null or cannot be copied (then there is no text at all).
int lexSetText(const char *text);
// Releases the copy; the input is then empty.
void lexReleaseText();

// The byte at the position (0..255), advancing; -1 at the end of the text.
int32_t lexNextByte();
// The wide value of the character at the position, advancing over its bytes;
// 0 at the end of the text or when the bytes are no valid character.
int32_t lexNextChar();
// 1 when the character that starts at the byte last read has several bytes.
int lexAtLeadByte();
// Steps back over the byte last read.
void lexUngetByte();
// The wide value of the character that starts at the byte last read; 0 when
// nothing was read or the bytes are no valid character.
int32_t lexPrevChar();
// True when every byte has been read.
bool lexAtEnd();

/* --- The SQL lexer: cuts the text of one request into the tokens the parser
 * reads (numbers in sql/lex/tokens.h), leaving each token's value in the
 * token value cell. One text at a time; not reentrant. */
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

/* --- The error routine of the SQL lexer and parser. */
// Records the pending error code ERR_SQL_SYNTAX. The text says what went
// wrong for a reader of the code; it is neither shown nor stored.
void reportParseError(const char *text);

} // namespace dbserver

#endif
