/* The token value cell: 1,024 bytes that the lexer fills for each token and
 * the parser copies onto its value stack. It holds a token's text with its
 * NUL (so a token text has at most 1,023 bytes), or in its first four bytes
 * the value of an integer literal. */
#ifndef DBSERVER_SQL_TOKEN_VALUE_H
#define DBSERVER_SQL_TOKEN_VALUE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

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

#endif
