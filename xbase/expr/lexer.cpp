// The expression lexer.
#include "expr/lexer.h"

#include <cctype>
#include <strings.h>

namespace xbase::expr {
namespace {

// Turns expression text into a token list in one pass from left to right, choosing each token by
// its first character and at most a short look ahead. tokenize tries dotted words, numbers, names
// and literals in that order, then the operator symbols. Each token records where it starts, and a
// successful run closes the list with an end token. On failure the list keeps the tokens found so
// far, without an end token, so callers must check the result before using it.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// Digits are allowed after the first character, so A1 is one name, while 1A splits into a number
// and a name.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string upper(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// ".AND." and friends; *length gets the characters used.
bool dottedWord(std::string_view text, size_t i, TokenKind *kind, size_t *length) {
    struct Word {
        const char *text;
        TokenKind kind;
    };
    // Each word includes both of its dots, so ".5" or an unfinished ".AND" matches none of them.
    static const Word kWords[] = {{".AND.", TokenKind::andOp},    {".OR.", TokenKind::orOp},
                                  {".NOT.", TokenKind::notOp},    {".T.", TokenKind::trueValue},
                                  {".F.", TokenKind::falseValue}, {".Y.", TokenKind::trueValue},
                                  {".N.", TokenKind::falseValue}};
    for (const Word &w : kWords) {
        size_t n = std::char_traits<char>::length(w.text);
        // The length test comes first because a string_view need not end in a zero, and the
        // comparison must not read past it. Case is ignored, so ".and." works too.
        if (i + n <= text.size() && ::strncasecmp(text.data() + i, w.text, n) == 0) {
            *kind = w.kind;
            *length = n;
            return true;
        }
    }
    return false;
}

} // namespace

bool tokenize(std::string_view text, std::vector<Token> *tokens, std::string *error, size_t *errorPosition) {
    tokens->clear();
    size_t i = 0;
    auto add = [&](TokenKind kind, size_t start, std::string value = std::string()) {
        tokens->push_back(Token{kind, std::move(value), start});
    };
    while (i < text.size()) {
        char c = text[i];
        size_t start = i;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // A dot can open a dotted word or a number such as .5. If it opens neither, it ends up in
        // the default case as an unexpected character.
        if (c == '.') {
            TokenKind kind;
            size_t n;
            if (dottedWord(text, i, &kind, &n)) {
                add(kind, start);
                i += n;
                continue;
            }
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
            // A dot followed by a letter is left alone, so "5.AND.3" yields 5, .AND. and 3.
            // Otherwise the dot belongs to the number, even with no digits after it, as in "5.".
            if (i < text.size() && text[i] == '.' &&
                !(i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1])))) {
                ++i;
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
            }
            // The token holds the digits as written. A sign is never part of it: "-5" gives a
            // minus token and then a number.
            add(TokenKind::number, start, std::string(text.substr(start, i - start)));
            continue;
        }
        if (isNameStart(c)) {
            while (i < text.size() && isNameChar(text[i])) ++i;
            // Names are stored in upper case, which findFunction relies on.
            add(TokenKind::name, start, upper(text.substr(start, i - start)));
            continue;
        }
        if (c == '\'' || c == '"' || c == '[' || c == '{') {
            char close = c == '[' ? ']' : c == '{' ? '}' : c;
            // The first matching closer ends the literal, as there is no escape sequence. Text
            // containing one kind of quote can be written with another, as in [it's].
            size_t end = text.find(close, i + 1);
            if (end == std::string_view::npos) {
                *error = "unclosed literal";
                *errorPosition = start;
                return false;
            }
            // The delimiters are left out and the contents keep their case and blanks. An empty
            // literal yields a token with empty text.
            add(c == '{' ? TokenKind::date : TokenKind::string, start,
                std::string(text.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        // Looks one character ahead and answers false at the end of the text, so two-character
        // operators can be tested without a bounds check.
        auto next = [&](char n) { return i + 1 < text.size() && text[i + 1] == n; };
        switch (c) {
        case '+':
            add(TokenKind::plus, start);
            ++i;
            break;
        case '-':
            // Longer operators are tried before their one-character beginnings; otherwise "->"
            // would split into a minus and a greater sign.
            if (next('>')) {
                add(TokenKind::arrow, start);
                i += 2;
            } else {
                add(TokenKind::minus, start);
                ++i;
            }
            break;
        case '*':
            if (next('*')) {
                add(TokenKind::power, start);
                i += 2;
            } else {
                add(TokenKind::star, start);
                ++i;
            }
            break;
        case '/':
            add(TokenKind::slash, start);
            ++i;
            break;
        case '%':
            add(TokenKind::percent, start);
            ++i;
            break;
        // Yields the same token kind as "**", so a parser sees no difference between the two
        // spellings.
        case '^':
            add(TokenKind::power, start);
            ++i;
            break;
        case '$':
            add(TokenKind::contains, start);
            ++i;
            break;
        case '(':
            add(TokenKind::leftParen, start);
            ++i;
            break;
        case ')':
            add(TokenKind::rightParen, start);
            ++i;
            break;
        case ',':
            add(TokenKind::comma, start);
            ++i;
            break;
        // One of three spellings of not equal; "<>" and "!=" below give the same token kind.
        case '#':
            add(TokenKind::notEqual, start);
            ++i;
            break;
        case '=':
            if (next('=')) {
                add(TokenKind::exactEqual, start);
                i += 2;
            } else if (next('<')) {
                add(TokenKind::lessEqual, start);
                i += 2;
            } else if (next('>')) {
                add(TokenKind::greaterEqual, start);
                i += 2;
            } else {
                add(TokenKind::equal, start);
                ++i;
            }
            break;
        case '!':
            if (next('=')) {
                add(TokenKind::notEqual, start);
                i += 2;
            } else {
                // A lone "!" gives the same token kind as ".NOT.".
                add(TokenKind::notOp, start);
                ++i;
            }
            break;
        case '<':
            if (next('>')) {
                add(TokenKind::notEqual, start);
                i += 2;
            } else if (next('=')) {
                add(TokenKind::lessEqual, start);
                i += 2;
            } else {
                add(TokenKind::less, start);
                ++i;
            }
            break;
        case '>':
            if (next('=')) {
                add(TokenKind::greaterEqual, start);
                i += 2;
            } else {
                add(TokenKind::greater, start);
                ++i;
            }
            break;
        // Also reached by a closing bracket or brace with no opener, since closers are otherwise
        // consumed along with their literal.
        default:
            *error = "unexpected character";
            *errorPosition = start;
            return false;
        }
    }
    // The end token is placed just past the last character, giving a position to report when an
    // expression stops too early. Empty or blank text yields this token alone.
    tokens->push_back(Token{TokenKind::end, std::string(), text.size()});
    return true;
}

} // namespace xbase::expr
