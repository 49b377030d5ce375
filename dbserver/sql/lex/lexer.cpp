/* The SQL lexer and its input: a copy of the request text read byte by byte
 * or character by character, cut into tokens with their values. Used by
 * the parser; knows nothing of trees. */

#include "sql/lex/lexer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "apx_allocator.h"
#include "apx_cruntime.h"
#include "base/errors.h"
#include "sql/lex/keywords.h"
#include "sql/lex/tokens.h"

namespace dbserver {

/* --- The lexer's copy of the text and its read position. The copy lives on the
 * host heap until the next text replaces it. Multi-byte characters are
 * decoded with the host's code-set services. */
namespace {

char *inputText = nullptr;
int32_t inputLength = 0;
int32_t inputPosition = 0;

constexpr int32_t MAX_CHARACTER_BYTES = 10;

} // namespace

int lexSetText(const char *text) {
    lexReleaseText();
    if (!text) return -1;
    size_t length = std::strlen(text);
    if (length > INT32_MAX - 1) return -1;
    char *copy = static_cast<char *>(dlmSystem_apxMalloc(length + 1));
    if (!copy) return -1;
    std::memcpy(copy, text, length + 1);
    inputText = copy;
    inputLength = static_cast<int32_t>(length);
    return 0;
}

void lexReleaseText() {
    dlmSystem_apxFree(inputText);
    inputText = nullptr;
    inputLength = 0;
    inputPosition = 0;
}

int32_t lexNextByte() {
    if (inputPosition >= inputLength) return -1;
    return static_cast<unsigned char>(inputText[inputPosition++]);
}

int32_t lexNextChar() {
    if (inputPosition >= inputLength) return 0;
    const char *start = inputText + inputPosition;
    int32_t remaining = inputLength - inputPosition;
    uint16_t wide = 0;
    int converted = apxC_mbtowc(&wide, start, static_cast<size_t>(std::min(remaining, MAX_CHARACTER_BYTES)));
    int32_t bytes = apxCodeSet_getCharacterNBytes(start);
    inputPosition += std::clamp(bytes, 1, remaining);
    return converted > 0 ? wide : 0;
}

int lexAtLeadByte() {
    if (inputPosition <= 0 || inputPosition > inputLength) return 0;
    return apxCodeSet_getCharacterNBytes(inputText + inputPosition - 1) > 1 ? 1 : 0;
}

void lexUngetByte() {
    if (inputPosition > 0) --inputPosition;
}

int32_t lexPrevChar() {
    if (inputPosition <= 0 || inputPosition > inputLength) return 0;
    const char *start = inputText + inputPosition - 1;
    int32_t remaining = inputLength - (inputPosition - 1);
    uint16_t wide = 0;
    int converted = apxC_mbtowc(&wide, start, static_cast<size_t>(std::min(remaining, 2)));
    return converted > 0 ? wide : 0;
}

bool lexAtEnd() { return inputPosition >= inputLength; }

/* --- The SQL lexer. It reads the text byte by byte with a one-character
 * lookahead and hands out one token per call: comments (* ... *) are
 * skipped, strings use '' for a quote, numbers are integers or decimals
 * without sign or exponent, names are letters, digits and '_' starting with
 * a letter. Names may be written in the host's multi-byte code set; every
 * character of more than one byte counts as a letter. The token's text never
 * exceeds the value cell: a longer token is a lexical error. */
namespace {

constexpr int32_t LOOKAHEAD_END = -1;
// Bytes that are no character of the code set ended a multi-byte name.
constexpr int32_t LOOKAHEAD_INVALID = -2;

int32_t lookahead = LOOKAHEAD_END;
TokenValueCell tokenValue;

// Classes of a lookahead value: a byte 0..255 as the C runtime classifies
// it, or the wide value of a multi-byte character (always a letter).
bool isSpaceChar(int32_t c) { return c >= 0 && c <= 0xFF && std::isspace(c); }
bool isDigitChar(int32_t c) { return c >= 0 && c <= 0xFF && std::isdigit(c); }
bool isLetterChar(int32_t c) { return c > 0xFF || (c >= 0 && std::isalpha(c)); }
bool isNameChar(int32_t c) { return isLetterChar(c) || isDigitChar(c) || c == '_'; }

// A token's text while it is being read; it notes, rather than writes, what
// does not fit the value cell.
struct TokenText {
    char bytes[TOKEN_CELL_SIZE];
    size_t length = 0;
    bool tooLong = false;

    void append(int32_t byte) {
        if (length < TOKEN_TEXT_MAX)
            bytes[length++] = static_cast<char>(byte);
        else
            tooLong = true;
    }
    void storeInCell() const {
        std::memcpy(tokenValue.bytes, bytes, length);
        tokenValue.bytes[length] = '\0';
    }
};

int32_t lexicalError(const char *why) {
    reportParseError(why);
    return TOKEN_ERROR;
}

void readLookahead() { lookahead = lexNextByte(); }

// After "(*": true when the comment ends with "*)". The byte after a '*' is
// always consumed, so "**)" does not end it.
bool skipComment() {
    for (;;) {
        int32_t c = lexNextByte();
        if (c == -1) return false;
        if (c == '*') {
            int32_t after = lexNextByte();
            if (after == ')') return true;
            if (after == -1) return false;
        }
    }
}

int32_t scanString() {
    TokenText text;
    for (;;) {
        int32_t c = lexNextByte();
        if (c == -1) { // unfinished: the token stream ends here
            lookahead = LOOKAHEAD_END;
            return TOKEN_END;
        }
        if (c == '\'') {
            int32_t next = lexNextByte();
            if (next != '\'') {
                lookahead = next;
                break;
            }
        }
        text.append(c);
    }
    if (text.tooLong) return lexicalError("string literal too long");
    text.storeInCell();
    return TOKEN_STRING_LITERAL;
}

// Operators of one or two bytes; 0 when the lookahead starts none.
int32_t scanOperator() {
    int32_t token = 0;
    switch (lookahead) {
    case '=':
        token = TOKEN_EQ;
        break;
    case '+':
        token = TOKEN_PLUS;
        break;
    case '-':
        token = TOKEN_MINUS;
        break;
    case '*':
        token = TOKEN_STAR;
        break;
    case '/':
        token = TOKEN_SLASH;
        break;
    case '<':
    case '>': {
        bool less = lookahead == '<';
        int32_t next = lexNextByte();
        if (less && next == '>')
            token = TOKEN_NE;
        else if (next == '=')
            token = less ? TOKEN_LE : TOKEN_GE;
        else {
            lookahead = next;
            return less ? TOKEN_LT : TOKEN_GT;
        }
        break;
    }
    default:
        return 0;
    }
    readLookahead();
    return token;
}

int32_t scanNumber() {
    TokenText text;
    int32_t c = lookahead;
    do {
        text.append(c);
        c = lexNextByte();
    } while (isDigitChar(c));
    if (c == '.') {
        do {
            text.append(c);
            c = lexNextByte();
        } while (isDigitChar(c));
        lookahead = c;
        if (text.tooLong) return lexicalError("decimal literal too long");
        text.storeInCell();
        return TOKEN_DECIMAL_LITERAL;
    }
    lookahead = c;
    int64_t value = 0;
    for (size_t i = 0; i < text.length && value <= INT32_MAX; ++i) value = value * 10 + (text.bytes[i] - '0');
    if (text.tooLong || value > INT32_MAX) return lexicalError("integer literal beyond 32 bits");
    setCellInteger(tokenValue, static_cast<int32_t>(value));
    return TOKEN_INTEGER_LITERAL;
}

int32_t scanIdentifier() {
    TokenText text;
    int32_t c = lookahead;
    do {
        text.append(c);
        c = lexNextByte();
    } while (c >= 0 && (std::isalnum(c) || c == '_'));
    lookahead = c;
    if (text.tooLong) return lexicalError("name too long");
    text.storeInCell();
    return lookupKeyword(tokenValue.bytes);
}

// A name that starts with a multi-byte letter, read character by character;
// its end stays the lookahead as a wide value. Never a keyword.
int32_t scanMultiByteIdentifier() {
    lexUngetByte();
    TokenText text;
    int32_t c = lexNextChar();
    while (isNameChar(c)) {
        char bytes[8];
        int n = apxC_wctomb(bytes, static_cast<uint16_t>(c));
        if (n <= 0 || n > static_cast<int>(sizeof bytes)) {
            lookahead = LOOKAHEAD_END;
            return lexicalError("character without byte form");
        }
        for (int i = 0; i < n; ++i) text.append(static_cast<unsigned char>(bytes[i]));
        if (lexAtEnd()) {
            c = LOOKAHEAD_END;
            break;
        }
        c = lexNextChar();
        if (c == 0) c = LOOKAHEAD_INVALID;
    }
    lookahead = c;
    if (text.tooLong) return lexicalError("name too long");
    text.storeInCell();
    return TOKEN_IDENTIFIER;
}

} // namespace

int setLexInput(const char *text) {
    if (lexSetText(text) != 0) {
        lookahead = LOOKAHEAD_END;
        return -1;
    }
    readLookahead();
    return 0;
}

void clearLexInput() {
    lexReleaseText();
    lookahead = LOOKAHEAD_END;
}

const TokenValueCell &lexTokenValue() { return tokenValue; }

int32_t lexNextToken() {
    for (;;) {
        while (isSpaceChar(lookahead)) readLookahead();
        if (lookahead == LOOKAHEAD_END) return TOKEN_END;
        if (lookahead == LOOKAHEAD_INVALID) {
            readLookahead();
            return lexicalError("bytes that are no character");
        }
        if (lookahead != '(') break;
        int32_t next = lexNextByte();
        if (next != '*') {
            lookahead = next;
            return '(';
        }
        if (!skipComment()) {
            lookahead = LOOKAHEAD_END;
            return lexicalError("EOF inside comments");
        }
        readLookahead();
    }
    if (lookahead == '\'') return scanString();
    if (int32_t token = scanOperator()) return token;
    if (isDigitChar(lookahead)) return scanNumber();
    if (lookahead <= 0xFF && isLetterChar(lookahead)) return scanIdentifier();
    if (lexAtLeadByte() && isLetterChar(lexPrevChar())) return scanMultiByteIdentifier();
    if (lookahead > 0xFF) { // cannot follow a multi-byte name, whose end is never a letter
        readLookahead();
        return lexicalError("unexpected character");
    }
    int32_t token = lookahead;
    readLookahead();
    return token;
}

/* --- Lexical and syntax errors of SQL text all end in one pending error code;
 * the reply text comes from the message file, not from here. */
void reportParseError(const char * /*text*/) { extmain_setPendingError(ERR_SQL_SYNTAX); }

} // namespace dbserver
