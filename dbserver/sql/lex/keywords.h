/* The SQL keyword table and its lookup. Every keyword is reserved, whether
 * or not a statement uses it, so none can be written as a name. */
#ifndef DBSERVER_SQL_LEX_KEYWORDS_H
#define DBSERVER_SQL_LEX_KEYWORDS_H

#include <cstddef>
#include <cstdint>

namespace dbserver {

struct KeywordRow {
    char name[20];
    int32_t token;
};
static_assert(sizeof(KeywordRow) == 24);
static_assert(offsetof(KeywordRow, name) == 0);
static_assert(offsetof(KeywordRow, token) == 20);

// 89 keywords, then the end row "$eot$" whose token answers for a non-keyword.
inline constexpr size_t KEYWORD_TABLE_ROWS = 90;
extern const KeywordRow keywordTable[KEYWORD_TABLE_ROWS];

// The token of the keyword that equals `text` without regard to case, or
// TOKEN_IDENTIFIER when it is no keyword (or null).
int32_t lookupKeyword(const char *text);

} // namespace dbserver

#endif
