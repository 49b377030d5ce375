// The SQL lexer: token streams of small texts, multi-byte names, the length
// limit of the value cell, and the lexical errors.
#include <gtest/gtest.h>

#include <string>

#include "host_control.h"
#include "reply/error_reply.h"
#include "sql/lex/lexer.h"
#include "sql/lex/tokens.h"
#include "tree_dump.h"

using namespace dbserver;

namespace {

struct LexerTest : ::testing::Test {
    void SetUp() override { extmain_setPendingError(0); }
    void TearDown() override {
        host::setCodeSet(host::CodeSet::SingleByte);
        clearLexInput();
        extmain_setPendingError(0);
    }
    static std::string tokensOf(const std::string &sql) {
        EXPECT_EQ(setLexInput(sql.c_str()), 0);
        return dumpTokens();
    }
};

TEST_F(LexerTest, TokenStreams) {
    struct Case {
        const char *sql;
        const char *tokens;
    };
    const Case cases[] = {
        {"select a from t", "kw307:select id:a kw282:from id:t"},
        {"SELECT a FROM T", "kw307:SELECT id:a kw282:FROM id:T"},
        {"SELECT * FROM t;", "kw307:SELECT 327 kw282:FROM id:t 59"},
        {"(* note *) SELECT", "kw307:SELECT"},
        {"(**) a", "id:a"},
        {"a(* one *)(* two *)b", "id:a id:b"},
        {"SUM( * )", "kw340:SUM 40 327 41"},
        {"'it''s'", "str:it's"},
        {"''", "str:"},
        {"'a b' 'c'", "str:a b str:c"},
        {"12.", "dec:12."},
        {"12.5", "dec:12.5"},
        {".5", "46 int:5"},
        {"1.2.3", "dec:1.2 46 int:3"},
        {"007", "int:7"},
        {"2147483647", "int:2147483647"},
        {"a<>b", "id:a 332 id:b"},
        {"a< >b", "id:a 334 333 id:b"},
        {"a<=b>=c<d>e=f", "id:a 336 id:b 335 id:c 334 id:d 333 id:e 331 id:f"},
        {"+-*/", "325 326 327 328"},
        {"_a", "95 id:a"},
        {"a_1 b2", "id:a_1 id:b2"},
        {"q.t", "id:q 46 id:t"},
        {"DEC dec DECIMAL Decimal", "kw272:DEC kw272:dec kw272:DECIMAL kw272:Decimal"},
        {"INT integer CHAR character", "kw346:INT kw346:integer kw264:CHAR kw264:character"},
        {"and Or NOT", "kw322:and kw323:Or kw324:NOT"},
        {"user count date order", "kw318:user kw341:count kw350:date kw299:order"},
        {"DOUBLE_PRECISION", "kw355:DOUBLE_PRECISION"},
        {"eot $eot$", "id:eot 36 id:eot 36"},
        {"a\t\n\r b", "id:a id:b"},
        {"#@", "35 64"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(tokensOf(c.sql), c.tokens) << c.sql;
}

TEST_F(LexerTest, UnfinishedCommentIsALexicalError) {
    const char *texts[] = {"SELECT a FROM t (* open", "(* a **) SELECT", "(*", "(* *"};
    for (const char *sql : texts) {
        extmain_setPendingError(0);
        std::string tokens = tokensOf(sql);
        EXPECT_EQ(tokens.substr(tokens.size() >= 5 ? tokens.size() - 5 : 0), "ERROR") << sql;
        EXPECT_EQ(extmain_getPendingError(), ERR_SQL_SYNTAX) << sql;
    }
}

TEST_F(LexerTest, UnfinishedStringEndsTheStreamWithoutError) {
    EXPECT_EQ(tokensOf("a 'open"), "id:a");
    EXPECT_EQ(tokensOf("'it''"), "");
    EXPECT_EQ(extmain_getPendingError(), 0);
}

TEST_F(LexerTest, TokenTextsUpToTheCellSize) {
    const std::string longest(1023, 'x');
    const std::string tooLong(1024, 'x');
    EXPECT_EQ(tokensOf(longest), "id:" + longest);
    EXPECT_EQ(tokensOf("'" + longest + "'"), "str:" + longest);
    EXPECT_EQ(tokensOf("1." + std::string(1021, '5')), "dec:1." + std::string(1021, '5'));
    EXPECT_EQ(extmain_getPendingError(), 0);

    const std::string refused[] = {tooLong, "'" + tooLong + "'", "1." + std::string(1022, '5'),
                                   "'" + std::string(1000, 'x') + "''" + std::string(23, 'y') + "'"};
    for (const std::string &sql : refused) {
        extmain_setPendingError(0);
        EXPECT_EQ(tokensOf(sql), "ERROR") << sql.size();
        EXPECT_EQ(extmain_getPendingError(), ERR_SQL_SYNTAX);
    }
}

TEST_F(LexerTest, IntegersBeyond32BitsAreRefused) {
    const char *refused[] = {"2147483648", "4294967296", "99999999999999999999999"};
    for (const char *sql : refused) {
        extmain_setPendingError(0);
        EXPECT_EQ(tokensOf(sql), "ERROR") << sql;
        EXPECT_EQ(extmain_getPendingError(), ERR_SQL_SYNTAX) << sql;
    }
}

TEST_F(LexerTest, IntegerValueLeavesTheRestOfTheCell) {
    ASSERT_EQ(setLexInput("abcdefgh 12"), 0);
    ASSERT_EQ(lexNextToken(), TOKEN_IDENTIFIER);
    ASSERT_EQ(lexNextToken(), TOKEN_INTEGER_LITERAL);
    EXPECT_EQ(cellInteger(lexTokenValue()), 12);
    EXPECT_STREQ(lexTokenValue().bytes + 4, "efgh");
}

TEST_F(LexerTest, NoTextGivesOnlyTheEnd) {
    ASSERT_EQ(setLexInput("SELECT"), 0);
    EXPECT_EQ(setLexInput(nullptr), -1);
    EXPECT_EQ(lexNextToken(), TOKEN_END);

    ASSERT_EQ(setLexInput("SELECT"), 0);
    size_t before = host::liveBlockCount();
    host::failAllocationAfter(1);
    EXPECT_EQ(setLexInput("UPDATE"), -1);
    host::failAllocationAfter(0);
    EXPECT_EQ(lexNextToken(), TOKEN_END);
    EXPECT_EQ(host::liveBlockCount(), before - 1); // the old copy is gone too
}

TEST_F(LexerTest, TheTextIsCopied) {
    char text[] = "abc";
    ASSERT_EQ(setLexInput(text), 0);
    text[0] = 'x';
    EXPECT_EQ(dumpTokens(), "id:abc");
}

// Double-byte code set: lead bytes 0x81-0x9F and 0xE0-0xFC.
TEST_F(LexerTest, MultiByteNames) {
    host::setCodeSet(host::CodeSet::DoubleByte);
    const std::string kanji = "\x88\x9f\x88\xa0"; // two double-byte letters
    struct Case {
        std::string sql;
        std::string tokens;
    };
    const Case cases[] = {
        {kanji, "id:" + kanji},
        {kanji + " FROM", "id:" + kanji + " kw282:FROM"},
        {kanji + "a_1,b", "id:" + kanji + "a_1 44 id:b"},
        {"abc" + kanji, "id:abc id:" + kanji},
        {"SELECT " + kanji + ".x FROM t", "kw307:SELECT id:" + kanji + " 46 id:x kw282:FROM id:t"},
        {"\x88\x9f"
         "date",
         "id:\x88\x9f"
         "date"}, // never a keyword
        {"'" + kanji + "'", "str:" + kanji},
    };
    for (const Case &c : cases) EXPECT_EQ(tokensOf(c.sql), c.tokens) << c.sql;
    EXPECT_EQ(extmain_getPendingError(), 0);
}

TEST_F(LexerTest, MultiByteNameOfTheLongestLength) {
    host::setCodeSet(host::CodeSet::DoubleByte);
    std::string name;
    for (int i = 0; i < 511; ++i) name += "\x88\x9f";
    EXPECT_EQ(tokensOf(name + "a"), "id:" + name + "a"); // 1023 bytes
    EXPECT_EQ(tokensOf(name + "\x88\x9f"), "ERROR");     // 1024 bytes
    EXPECT_EQ(extmain_getPendingError(), ERR_SQL_SYNTAX);
}

TEST_F(LexerTest, SingleByteCodeSetHasNoMultiByteNames) { EXPECT_EQ(tokensOf("\x88\x9f"), "136 159"); }

// Bytes that are no character of the code set after a multi-byte name end
// the parse with an error instead of ending the text there.
TEST_F(LexerTest, BrokenCharacterAfterAMultiByteNameIsAnError) {
    host::setCodeSet(host::CodeSet::DoubleByte);
    EXPECT_EQ(tokensOf("FROM \x88\x9f\x88 WHERE a = 1"), "kw282:FROM id:\x88\x9f ERROR");
    EXPECT_EQ(extmain_getPendingError(), ERR_SQL_SYNTAX);
}

} // namespace
