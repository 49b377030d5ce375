/* The token stream: the current token and symbol, one token of push-back,
 * and the step that requires a given token with its error recovery. The
 * parsers of declarations, expressions, initializers and resource statements
 * read tokens only through these calls; the tokenizer supplies them. */
#ifndef RESCOMP_LEX_TOKEN_STREAM_H
#define RESCOMP_LEX_TOKEN_STREAM_H

#include "lex/symbol_table.h"
#include "lex/token_codes.h"

namespace rescomp {

// The current token code (TOK_EOF at the end of input) and its symbol
// (meaningful for identifiers, keywords and constants).
int lex_currentCode();
SymbolNode *lex_currentSymbol();

// Makes the next token current: the pushed-back one if the slot holds one,
// else lex_nextToken's. Returns the new current code.
int lex_advance();

// How many times lex_advance has run (wrapping): a loop that must make
// progress compares two readings.
unsigned lex_advanceCount();

// The current token goes into the one slot (replacing what it held) and
// the given token becomes current.
void lex_pushBack(int code, SymbolNode *symbol);

// Installs a 0-ended list of codes at which error recovery stops; null
// installs the default (`}` and `;`). Returns the previous list.
const int *lex_setRecoveryTokens(const int *codes);

// Requires the current token: at the end of input the fatal error
// "unexpected end of file"; a different code gives lex_expectedError and 1;
// a match is consumed and gives 0.
int lex_expect(int code);
// As lex_expect, but a matching token is not consumed.
int lex_expectNoAdvance(int code);
// The severe error "expected %s, got %s"; then the current token is skipped
// unless it is in the recovery set.
void lex_expectedError(int code);

// The whole stream state, saved and restored around a #if evaluation.
struct TokenStreamState {
    int code;
    SymbolNode *symbol;
    int slotCode;
    SymbolNode *slotSymbol;
    int compoundOperator;
};
TokenStreamState tokenStream_save();
void tokenStream_restore(const TokenStreamState &state);

// Empties the push-back slot, clears the current token and installs the
// default recovery set (lex_init calls it).
void tokenStream_reset();

} // namespace rescomp

#endif
