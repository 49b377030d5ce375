// Cuts a dBASE expression into tokens: names, numbers, strings ('x', "x",
// [x]), date literals {MM/DD/YY}, logical constants (.T. .F. .Y. .N.), the
// dotted operators (.AND. .OR. .NOT.) and the symbol operators.
#ifndef XBASE_EXPR_LEXER_H
#define XBASE_EXPR_LEXER_H

#include <string>
#include <string_view>
#include <vector>

namespace xbase::expr {

enum class TokenKind {
    name,
    number,
    string,
    date,
    trueValue,
    falseValue,
    andOp,
    orOp,
    notOp,
    plus,
    minus,
    star,
    slash,
    percent,
    power,
    equal,
    exactEqual,
    notEqual,
    less,
    greater,
    lessEqual,
    greaterEqual,
    contains,
    arrow,
    leftParen,
    rightParen,
    comma,
    end
};

struct Token {
    TokenKind kind = TokenKind::end;
    std::string text; // name (upper case), number text, string contents
    size_t position = 0;
};

// Returns false and sets *error (and *errorPosition) on a bad character or
// an unclosed string.
bool tokenize(std::string_view text, std::vector<Token> *tokens, std::string *error, size_t *errorPosition);

} // namespace xbase::expr

#endif
