/* The token stream: the current token and symbol, the one push-back slot,
 * and lex_expect with its recovery set. */
#include "lex/token_stream.h"

#include <cstdio>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/tokenizer.h"

namespace rescomp {

namespace {

const int kDefaultRecovery[] = {TOK_RBRACE, TOK_SEMICOLON, 0};

int currentCode = TOK_EOF;
SymbolNode *currentSymbol = nullptr;
int slotCode = TOK_EOF; // TOK_EOF: the slot is empty
SymbolNode *slotSymbol = nullptr;
const int *recovery = kDefaultRecovery;
// Neither reset nor restore touches this count; only the difference between two readings means
// anything.
unsigned tokensAdvanced = 0;

bool inRecoverySet(int code) {
    for (const int *c = recovery; *c; ++c)
        if (*c == code) return true;
    return false;
}

} // namespace

void tokenStream_reset() {
    currentCode = TOK_EOF;
    currentSymbol = nullptr;
    slotCode = TOK_EOF;
    slotSymbol = nullptr;
    recovery = kDefaultRecovery;
}

TokenStreamState tokenStream_save() {
    return {currentCode, currentSymbol, slotCode, slotSymbol, lex_compoundOperator()};
}

void tokenStream_restore(const TokenStreamState &state) {
    currentCode = state.code;
    currentSymbol = state.symbol;
    slotCode = state.slotCode;
    slotSymbol = state.slotSymbol;
    lex_setCompoundOperator(state.compoundOperator);
    // The symbol table keeps its own current symbol, which must follow the restored one. The
    // recovery list is not part of the saved state.
    symtab_setCurrentSymbol(currentSymbol);
}

int lex_currentCode() { return currentCode; }
SymbolNode *lex_currentSymbol() { return currentSymbol; }

unsigned lex_advanceCount() { return tokensAdvanced; }

int lex_advance() {
    ++tokensAdvanced;
    if (slotCode != TOK_EOF) {
        currentCode = slotCode;
        currentSymbol = slotSymbol;
        slotCode = TOK_EOF;
        slotSymbol = nullptr;
        symtab_setCurrentSymbol(currentSymbol);
        return currentCode;
    }
    currentCode = lex_nextToken();
    currentSymbol = symtab_currentSymbol();
    return currentCode;
}

// With "(" current, pushing back an identifier makes the identifier current and puts "(" in the
// slot, so the next lex_advance gives "(" again without scanning.
void lex_pushBack(int code, SymbolNode *symbol) {
    slotCode = currentCode;
    slotSymbol = currentSymbol;
    currentCode = code;
    currentSymbol = symbol;
    symtab_setCurrentSymbol(symbol);
}

const int *lex_setRecoveryTokens(const int *codes) {
    const int *previous = recovery;
    // Only the pointer is kept, so the caller's list must outlive its use here.
    recovery = codes ? codes : kDefaultRecovery;
    return previous;
}

void lex_expectedError(int code) {
    char message[128];
    std::snprintf(message, sizeof message, "expected %s, got %s", lex_tokenNameForMessage(code),
                  lex_tokenNameForMessage(currentCode));
    diag_errorSevere(message);
    // At most one token is skipped for each error; a token in the set stays current for the caller
    // to resume at.
    if (!inRecoverySet(currentCode)) lex_advance();
}

int lex_expectNoAdvance(int code) {
    // Tested before the comparison, so running out of input is reported as such and not as a
    // mismatch.
    if (currentCode == TOK_EOF) compile_fatal("unexpected end of file");
    if (currentCode != code) {
        lex_expectedError(code);
        return 1;
    }
    return 0;
}

int lex_expect(int code) {
    if (lex_expectNoAdvance(code)) return 1;
    lex_advance();
    return 0;
}

} // namespace rescomp
