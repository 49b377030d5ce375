/* Tokens of the SQL dialect: the token numbers the lexer hands the parser
 * (also held by the operator, type and order fields of statement trees),
 * and the token value cell the lexer fills for each token. */
#ifndef DBSERVER_SQL_LEX_TOKENS_H
#define DBSERVER_SQL_LEX_TOKENS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/dates.h"

namespace dbserver {

/* --- Token numbers of the SQL dialect: what the lexer hands the parser and what
 * operator, type and order fields of the statement trees hold. Single bytes
 * that start no other token are their own token numbers (1..255). The
 * grammar declares the same numbers and checks them against these. */
enum SqlToken : int32_t {
    TOKEN_END = 0,
    TOKEN_ERROR = 256, // the parser's error token; the lexer returns it after a lexical error

    TOKEN_ALL = 257,
    TOKEN_ANY = 258,
    TOKEN_AS = 259,
    TOKEN_ASC = 260,
    TOKEN_AUTHORIZATION = 261,
    TOKEN_BETWEEN = 262,
    TOKEN_BY = 263,
    TOKEN_CHAR = 264,
    TOKEN_CHECK = 265,
    TOKEN_CLOSE = 266,
    TOKEN_COMMIT = 267,
    TOKEN_COBOL = 268,
    TOKEN_CREATE = 269,
    TOKEN_CURRENT = 270,
    TOKEN_CURSOR = 271,
    TOKEN_DECIMAL = 272,
    TOKEN_DECLARE = 273,
    TOKEN_DELETE = 274,
    TOKEN_DESC = 275,
    TOKEN_DISTINCT = 276,
    TOKEN_ESCAPE = 277,
    TOKEN_EXISTS = 278,
    TOKEN_FETCH = 279,
    TOKEN_FOR = 280,
    TOKEN_FORTRAN = 281,
    TOKEN_FROM = 282,
    TOKEN_GRANT = 283,
    TOKEN_GROUP = 284,
    TOKEN_HAVING = 285,
    TOKEN_IN = 286,
    TOKEN_INDICATOR = 287,
    TOKEN_INSERT = 288,
    TOKEN_INTO = 289,
    TOKEN_IS = 290,
    TOKEN_LANGUAGE = 291,
    TOKEN_LIKE = 292,
    TOKEN_MODULE = 293,
    TOKEN_NULL = 294,
    TOKEN_OF = 295,
    TOKEN_ON = 296,
    TOKEN_OPEN = 297,
    TOKEN_OPTION = 298,
    TOKEN_ORDER = 299,
    TOKEN_PASCAL = 300,
    TOKEN_PL1 = 301,
    TOKEN_PRIVILEGES = 302,
    TOKEN_PROCEDURE = 303,
    TOKEN_PUBLIC = 304,
    TOKEN_ROLLBACK = 305,
    TOKEN_SCHEMA = 306,
    TOKEN_SELECT = 307,
    TOKEN_SET = 308,
    TOKEN_SOME = 309,
    TOKEN_SQLCODE = 310,
    TOKEN_TABLE = 311,
    TOKEN_TO = 312,
    TOKEN_VALUES = 313,
    TOKEN_VIEW = 314,
    TOKEN_UNION = 315,
    TOKEN_UNIQUE = 316,
    TOKEN_UPDATE = 317,
    TOKEN_USER = 318,
    TOKEN_WHERE = 319,
    TOKEN_WITH = 320,
    TOKEN_WORK = 321,

    TOKEN_AND = 322,
    TOKEN_OR = 323,
    TOKEN_NOT = 324,

    TOKEN_PLUS = 325,
    TOKEN_MINUS = 326,
    TOKEN_STAR = 327,
    TOKEN_SLASH = 328,
    TOKEN_EQ = 331,
    TOKEN_NE = 332,
    TOKEN_GT = 333,
    TOKEN_LT = 334,
    TOKEN_GE = 335,
    TOKEN_LE = 336,

    TOKEN_AVG = 337,
    TOKEN_MAX = 338,
    TOKEN_MIN = 339,
    TOKEN_SUM = 340,
    TOKEN_COUNT = 341,

    TOKEN_IDENTIFIER = 342,
    TOKEN_INTEGER_LITERAL = 343,
    TOKEN_DECIMAL_LITERAL = 344,
    TOKEN_STRING_LITERAL = 345,

    TOKEN_INTEGER = 346,
    TOKEN_REAL = 347,
    TOKEN_STRING = 348,
    TOKEN_DATE = 350,
    TOKEN_TRUE = 351,
    TOKEN_FALSE = 352,
    TOKEN_NUMERIC = 353,
    TOKEN_SMALLINT = 354,
    TOKEN_DOUBLE_PRECISION = 355,
    TOKEN_LOGICAL = 357,
    TOKEN_DROP = 358,
    TOKEN_INDEX = 359,
    TOKEN_DATABASE = 360
};

/* --- The token value cell: 1,024 bytes that the lexer fills for each token and
 * the parser copies onto its value stack. It holds a token's text with its
 * NUL (so a token text has at most 1,023 bytes), or in its first four bytes
 * the value of an integer literal. */
inline constexpr size_t TOKEN_CELL_SIZE = 1024;
inline constexpr size_t TOKEN_TEXT_MAX = TOKEN_CELL_SIZE - 1;

struct TokenValueCell {
    char bytes[TOKEN_CELL_SIZE];
};
static_assert(sizeof(TokenValueCell) == TOKEN_CELL_SIZE);

// The text of an identifier, keyword, string or decimal literal.
inline const char *cellText(const TokenValueCell &cell) { return cell.bytes; }

// The value of an integer literal.
inline int32_t cellInteger(const TokenValueCell &cell) {
    int32_t value;
    std::memcpy(&value, cell.bytes, sizeof value);
    return value;
}

inline void setCellInteger(TokenValueCell &cell, int32_t value) {
    std::memcpy(cell.bytes, &value, sizeof value);
}

// Date arithmetic takes the operator tokens of + and - as they are.
static_assert(int32_t{TOKEN_PLUS} == int32_t{DATE_ADD} && int32_t{TOKEN_MINUS} == int32_t{DATE_SUBTRACT});

} // namespace dbserver

#endif
