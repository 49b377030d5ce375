/* The lexer's input: its own copy of the request text and a byte position,
 * read byte by byte or character by character in the host's code set. */
#ifndef DBSERVER_SQL_LEX_INPUT_H
#define DBSERVER_SQL_LEX_INPUT_H

#include <cstdint>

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

#endif
