/* The SQL keyword table, searched from the first row; the "$eot$" row ends
 * it, is never compared with the text, and gives the answer for a text that
 * is no keyword. */
#include "sql/lex/keywords.h"

#include <cstring>

#include "apx_string.h"
#include "sql/lex/tokens.h"

namespace dbserver {

// Maps the spelling of a reserved word to its token, so that the lexer's scanIdentifier can tell
// keywords from names. Several spellings may share a token, as DEC and DECIMAL do. The rows are
// not sorted (COMMIT stands before COBOL), so a lookup has to go through them in turn. A new row
// needs KEYWORD_TABLE_ROWS raised with it and must go before "$eot$": with the count too high, a
// zero-filled row would come last and its token 0 would answer for plain names. A name has room
// for 19 characters and its NUL.
const KeywordRow keywordTable[KEYWORD_TABLE_ROWS] = {
    {"ALL", TOKEN_ALL},
    {"AND", TOKEN_AND},
    {"ANY", TOKEN_ANY},
    {"AS", TOKEN_AS},
    {"ASC", TOKEN_ASC},
    {"AUTHORIZATION", TOKEN_AUTHORIZATION},
    {"BETWEEN", TOKEN_BETWEEN},
    {"BY", TOKEN_BY},
    {"CHAR", TOKEN_CHAR},
    {"CHARACTER", TOKEN_CHAR},
    {"CHECK", TOKEN_CHECK},
    {"CLOSE", TOKEN_CLOSE},
    {"COMMIT", TOKEN_COMMIT},
    {"COBOL", TOKEN_COBOL},
    {"CREATE", TOKEN_CREATE},
    {"CURRENT", TOKEN_CURRENT},
    {"CURSOR", TOKEN_CURSOR},
    {"DECIMAL", TOKEN_DECIMAL},
    {"DEC", TOKEN_DECIMAL},
    {"DECLARE", TOKEN_DECLARE},
    {"DELETE", TOKEN_DELETE},
    {"DESC", TOKEN_DESC},
    {"DISTINCT", TOKEN_DISTINCT},
    {"DOUBLE_PRECISION", TOKEN_DOUBLE_PRECISION},
    {"DROP", TOKEN_DROP},
    {"ESCAPE", TOKEN_ESCAPE},
    {"EXISTS", TOKEN_EXISTS},
    {"FETCH", TOKEN_FETCH},
    {"FOR", TOKEN_FOR},
    {"FORTRAN", TOKEN_FORTRAN},
    {"FROM", TOKEN_FROM},
    {"GRANT", TOKEN_GRANT},
    {"GROUP", TOKEN_GROUP},
    {"HAVING", TOKEN_HAVING},
    {"IN", TOKEN_IN},
    {"INDICATOR", TOKEN_INDICATOR},
    {"INSERT", TOKEN_INSERT},
    {"INTO", TOKEN_INTO},
    {"IS", TOKEN_IS},
    {"LANGUAGE", TOKEN_LANGUAGE},
    {"LIKE", TOKEN_LIKE},
    {"MODULE", TOKEN_MODULE},
    {"NOT", TOKEN_NOT},
    {"NULL", TOKEN_NULL},
    {"NUMERIC", TOKEN_NUMERIC},
    {"OF", TOKEN_OF},
    {"ON", TOKEN_ON},
    {"OPEN", TOKEN_OPEN},
    {"OPTION", TOKEN_OPTION},
    {"OR", TOKEN_OR},
    {"ORDER", TOKEN_ORDER},
    {"PASCAL", TOKEN_PASCAL},
    {"PL1", TOKEN_PL1},
    {"PRIVILEGES", TOKEN_PRIVILEGES},
    {"PROCEDURE", TOKEN_PROCEDURE},
    {"PUBLIC", TOKEN_PUBLIC},
    {"ROLLBACK", TOKEN_ROLLBACK},
    {"SCHEMA", TOKEN_SCHEMA},
    {"SELECT", TOKEN_SELECT},
    {"SET", TOKEN_SET},
    {"SMALLINT", TOKEN_SMALLINT},
    {"SOME", TOKEN_SOME},
    {"SQLCODE", TOKEN_SQLCODE},
    {"TABLE", TOKEN_TABLE},
    {"TO", TOKEN_TO},
    {"VALUES", TOKEN_VALUES},
    {"VIEW", TOKEN_VIEW},
    {"UNION", TOKEN_UNION},
    {"UNIQUE", TOKEN_UNIQUE},
    {"UPDATE", TOKEN_UPDATE},
    {"USER", TOKEN_USER},
    {"WHERE", TOKEN_WHERE},
    {"WITH", TOKEN_WITH},
    {"WORK", TOKEN_WORK},
    {"AVG", TOKEN_AVG},
    {"MAX", TOKEN_MAX},
    {"MIN", TOKEN_MIN},
    {"SUM", TOKEN_SUM},
    {"COUNT", TOKEN_COUNT},
    {"INTEGER", TOKEN_INTEGER},
    {"INT", TOKEN_INTEGER},
    {"REAL", TOKEN_REAL},
    {"STRING", TOKEN_STRING},
    {"DATE", TOKEN_DATE},
    {"TRUE", TOKEN_TRUE},
    {"FALSE", TOKEN_FALSE},
    {"LOGICAL", TOKEN_LOGICAL},
    {"INDEX", TOKEN_INDEX},
    {"DATABASE", TOKEN_DATABASE},
    {"$eot$", TOKEN_IDENTIFIER},
};

// The rows before the "$eot$" row, which is the table's last.
constexpr size_t kKeywordRows = KEYWORD_TABLE_ROWS - 1;

// Works on the whole name, which the caller has already cut out and ended with a NUL. The text is
// only read, so a plain name keeps its spelling in the lexer's value cell.
int32_t lookupKeyword(const char *text) {
    if (!text) return keywordTable[kKeywordRows].token;
    // The first equal row wins, and equality covers the full length: "dec" passes DECIMAL at index
    // 17 and matches DEC at index 18.
    for (size_t i = 0; i < kKeywordRows; ++i)
        if (strcmpi(keywordTable[i].name, text) == 0) return keywordTable[i].token;
    // Index 89, the row the loop stops short of.
    return keywordTable[kKeywordRows].token;
}

} // namespace dbserver
