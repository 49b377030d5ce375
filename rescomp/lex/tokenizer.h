/* The tokenizer: turns the preprocessor's characters into tokens of the
 * resource language, keeps the text buffer that holds the token being
 * scanned, remembers the operator of a compound assignment and echoes the
 * preprocessed-text listing. It reads characters only through the
 * preprocessor (lex/preprocessor.h) and knows nothing of the parsers. */
#ifndef RESCOMP_LEX_TOKENIZER_H
#define RESCOMP_LEX_TOKENIZER_H

#include <cstddef>
#include <cstring>

namespace rescomp {

// At compile start, before pp_init: the symbol table, the text buffer, an
// empty push-back, the default recovery set, expansion depth 0, the keyword
// and operator names entered, the defined node made.
void lex_init();
// Just before the statement loop: clears the errors-seen flag, sets the
// line counter to 1 and defines the target macros.
void lex_beginParse();
// At compile clean-up: frees the text buffer and forgets the symbol table.
void lex_cleanup();

// The next token's code, with the current symbol set for identifiers and
// constants; TOK_EOF at the end of input.
int lex_nextToken();

// The operator code of the last compound assignment read (41 for +=), 0
// after a plain `=`.
int lex_compoundOperator();
void lex_setCompoundOperator(int code);

// The text buffer: the token being scanned (also directive lines, skipped
// lines and macro arguments while the preprocessor builds them). It is
// kept zero-terminated at its write position.
char *lex_tokenText();
size_t lex_tokenLength();
void lex_clearTokenText();
// Grows the buffer when it is full.
void lex_ensureTokenBufferRoom();
// The buffer itself (capacity: usable bytes; one more holds the zero).
struct TokenText {
    char *text;
    size_t length;
    size_t capacity;
};
extern TokenText lexTokenText;
// Appends one byte, growing the buffer when full (fatal "token buffer
// overflow" past 200000 bytes, "Error extending token buffer." when the
// allocation fails).
inline void lex_appendTokenChar(int ch) {
    if (lexTokenText.length >= lexTokenText.capacity) lex_ensureTokenBufferRoom();
    // Local copies: the byte stores must not make the compiler reload them.
    char *text = lexTokenText.text;
    size_t length = lexTokenText.length;
    text[length] = static_cast<char>(ch);
    text[length + 1] = '\0';
    lexTokenText.length = length + 1;
}
// Appends `count` bytes as that many lex_appendTokenChar calls would (one
// copy when they fit).
inline void lex_appendTokenChars(const unsigned char *bytes, size_t count) {
    if (count > lexTokenText.capacity - lexTokenText.length) {
        for (size_t i = 0; i < count; ++i) lex_appendTokenChar(bytes[i]);
        return;
    }
    std::memcpy(lexTokenText.text + lexTokenText.length, bytes, count);
    lexTokenText.length += count;
    lexTokenText.text[lexTokenText.length] = '\0';
}
// Takes the last byte off (nothing when empty).
void lex_dropLastTokenChar();
// Cuts the text back to `length` bytes (no effect when longer).
void lex_truncateTokenText(size_t length);

// The listing of the driver's -p: on while its echo count is nonzero,
// except while a #if condition is evaluated.
bool lex_listingOn();
// Switches echoing off or back on around a #if evaluation; returns the
// previous state.
bool lex_suspendListing(bool suspended);
// Echoes text through the message output when the listing is on.
void lex_echo(const char *text);
void lex_echoChar(int ch);

// Set by the tokenizer while a comment is read (a # at a line start does
// not open a directive then).
bool lex_inComment();

} // namespace rescomp

#endif
