// The token stream: lex_expect with its messages and recovery, the one
// push-back slot, and the fatal end of input.
#include <gtest/gtest.h>

#include "lex/token_stream.h"
#include "lex_test_support.h"

using namespace rescomp;

namespace {

TEST(TokenStreamTest, ExpectingSemicolonAtABraceLeavesTheBrace) {
    // The run ends with status 1 although the lambda returns normally, since an error was
    // reported.
    int status = frontEndText_run("}", {}, [] {
        // lex_expect looks at the current token, so the first one has to be read beforehand.
        lex_advance();
        EXPECT_EQ(lex_expect(TOK_SEMICOLON), 1);
        EXPECT_EQ(lex_currentCode(), TOK_RBRACE);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(lextest::printed(), "text.r(1): expected ;, got }\n");
}

TEST(TokenStreamTest, ExpectingAParenthesisAtANameSkipsTheName) {
    frontEndText_run("name ;", {}, [] {
        lex_advance();
        EXPECT_EQ(lex_expect(TOK_RPAREN), 1);
        // Unlike the brace above, a name does not stop the default recovery, so it is skipped up
        // to the semicolon.
        EXPECT_EQ(lex_currentCode(), TOK_SEMICOLON);
        // On a match lex_expect returns 0 and reads on by itself, which brings up the end of
        // input.
        EXPECT_EQ(lex_expect(TOK_SEMICOLON), 0);
        EXPECT_EQ(lex_currentCode(), TOK_EOF);
    });
    EXPECT_EQ(lextest::printed(), "text.r(1): expected ), got IDENT\n");
}

TEST(TokenStreamTest, ARecoverySetOfItsOwnStopsSkipping) {
    frontEndText_run("name", {}, [] {
        // The list ends with 0. Its address is what is kept, as the pointer handed back below
        // shows, so this local array must be replaced by the previous set before the lambda ends.
        const int stopAtNames[] = {TOK_IDENT, 0};
        const int *previous = lex_setRecoveryTokens(stopAtNames);
        lex_advance();
        lex_expectedError(TOK_COMMA);
        EXPECT_EQ(lex_currentCode(), TOK_IDENT);
        EXPECT_EQ(lex_setRecoveryTokens(previous), stopAtNames);
    });
    EXPECT_EQ(lextest::printed(), "text.r(1): expected comma, got IDENT\n");
}

TEST(TokenStreamTest, PushBackThenAdvanceGivesBackTheToken) {
    frontEndText_run("( a b", {}, [] {
        lex_advance();
        lex_advance();
        SymbolNode *a = lex_currentSymbol();
        // The pushed token becomes the current one and a moves into the slot. The next advance
        // gives a back with its own node, and the one after it reads b from the text.
        lex_pushBack(TOK_LPAREN, nullptr);
        EXPECT_EQ(lex_currentCode(), TOK_LPAREN);
        EXPECT_EQ(lex_advance(), TOK_IDENT);
        EXPECT_EQ(lex_currentSymbol(), a);
        EXPECT_EQ(lex_advance(), TOK_IDENT);
        EXPECT_STREQ(lex_currentSymbol()->name, "b");
    });
}

TEST(TokenStreamTest, ExpectingAtTheEndOfInputIsFatal) {
    bool after = false;
    int status = frontEndText_run("", {}, [&after] {
        lex_advance();
        lex_expect(TOK_SEMICOLON);
        // Not reached: the fatal end leaves the lambda from inside lex_expect.
        after = true;
    });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(after);
    EXPECT_EQ(lextest::printed(), "text.r(1): unexpected end of file\n");
}

} // namespace
