// The keyword table: its rows and the lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "sql/lex/keywords.h"
#include "sql/lex/tokens.h"

using namespace dbserver;

namespace {

TEST(SqlKeywordsTest, TableShape) {
    ASSERT_EQ(KEYWORD_TABLE_ROWS, 90u);
    EXPECT_STREQ(keywordTable[0].name, "ALL");
    EXPECT_EQ(keywordTable[0].token, 257);
    EXPECT_STREQ(keywordTable[89].name, "$eot$");
    EXPECT_EQ(keywordTable[89].token, TOKEN_IDENTIFIER);
    std::set<std::string> names;
    std::set<int32_t> tokens;
    for (const KeywordRow &row : keywordTable) {
        EXPECT_LT(std::strlen(row.name), sizeof row.name);
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        tokens.insert(row.token);
    }
    // 89 keywords with three aliases give 86 keyword tokens, plus the end row.
    EXPECT_EQ(tokens.size(), 87u);
    for (int32_t unused : {329, 330, 349, 356}) EXPECT_EQ(tokens.count(unused), 0u);
}

TEST(SqlKeywordsTest, RowsInTableOrder) {
    struct Row {
        size_t index;
        const char *name;
        int32_t token;
    };
    const Row rows[] = {
        {1, "AND", 322},
        {9, "CHARACTER", 264},
        {17, "DECIMAL", 272},
        {18, "DEC", 272},
        {23, "DOUBLE_PRECISION", 355},
        {24, "DROP", 358},
        {42, "NOT", 324},
        {43, "NULL", 294},
        {44, "NUMERIC", 353},
        {49, "OR", 323},
        {60, "SMALLINT", 354},
        {73, "WORK", 321},
        {74, "AVG", 337},
        {78, "COUNT", 341},
        {79, "INTEGER", 346},
        {80, "INT", 346},
        {82, "STRING", 348},
        {83, "DATE", 350},
        {86, "LOGICAL", 357},
        {88, "DATABASE", 360},
    };
    for (const Row &row : rows) {
        EXPECT_STREQ(keywordTable[row.index].name, row.name);
        EXPECT_EQ(keywordTable[row.index].token, row.token) << row.name;
    }
}

TEST(SqlKeywordsTest, Lookup) {
    const std::pair<const char *, int32_t> cases[] = {
        {"select", TOKEN_SELECT},    {"SeLeCt", TOKEN_SELECT},    {"dec", TOKEN_DECIMAL},
        {"Character", TOKEN_CHAR},   {"int", TOKEN_INTEGER},      {"pl1", TOKEN_PL1},
        {"$eot$", TOKEN_IDENTIFIER}, {"$EOT$", TOKEN_IDENTIFIER}, {"selects", TOKEN_IDENTIFIER},
        {"", TOKEN_IDENTIFIER},      {nullptr, TOKEN_IDENTIFIER},
    };
    for (auto &c : cases) EXPECT_EQ(lookupKeyword(c.first), c.second) << (c.first ? c.first : "null");
}

} // namespace
