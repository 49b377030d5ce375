// The tokenizer: operators and compound assignments, numbers with their
// errors, strings joined across white space, character constants, comments,
// keywords entered from the name table, and the same node for the same
// written form.
#include <gtest/gtest.h>

#include "lex/symbol_table.h"
#include "lex/token_codes.h"
#include "lex/token_stream.h"
#include "lex/tokenizer.h"
#include "lex_test_support.h"

using namespace rescomp;
using lextest::lex;

namespace {

// Both expectations are compared whole, so a row with empty messages also fails on an unexpected
// warning.
struct TokenCase {
    const char *source;
    const char *tokens;   // lextest::describe of the tokens
    const char *messages; // what the run printed
};

const TokenCase kTokenCases[] = {
    {"comma nativeCode", "68 97:nativeCode", ""},
    {"a , b", "77:a 68 77:b", ""},
    {"int char unsigned resourceclass typedef", "3:int 1:char 21:unsigned 22:resourceclass 23:typedef", ""},
    {"a == 1", "77:a 62 81:1", ""},
    {"! != ~ % * ^ & && | || + ++ - -- -> < << <= > >> >= = == / . ...",
     "65 63 54 55 40 66 50 51 52 53 41 48 42 49 72 60 56 58 61 57 59 64 62 43 71 75", ""},
    {"( ) : ; ? [ ] { }", "44 45 47 46 67 69 70 73 74", ""},
    {"..x", "75 77:x", "text.r(1): \"..\" is not valid.\n"},
    {".5 1. 1.25e3 1e-2", "84:.5 84:1. 84:1.25e3 84:1e-2", ""},
    {"0x", "81:0x", ""},
    {"0x1F 017 42", "81:0x1F 81:017 81:42", ""},
    {"08", "81:08", "text.r(1): 8 or 9 in octal constant\n"},
    {"1e+", "84:1e+", "text.r(1): bad floating point constant: exponent expected\n"},
    {"1.0f", "84:1.0f", "text.r(1): bad numeric constant\n"},
    {"1.5L", "84:1.5L", "text.r(1): bad floating point constant\n"},
    {"0x1g", "81:0x1g", "text.r(1): bad hex constant\n"},
    {"10L 10U 10LU 10UL 10ul", "98:10L 99:10U 100:10LU 100:10UL 100:10ul", ""},
    {"12abc", "81:12abc", "text.r(1): bad numeric constant\n"},
    {"\"ab\" /* c */ \"cd\"", "78:\"ab\" 78:\"cd\"", ""},
    {"\"ab\"  \n\t \"cd\" x", "78:\"abcd\" 77:x", ""},
    {"\"a\\\"b\"", "78:\"a\\\"b\"", ""},
    {"\"a\\\nb\"", "78:\"ab\"", ""},
    {"\"abc\nx", "78:\"abc 77:x", "text.r(2): unterminated string constant\n"},
    {"'a' '\\'' 'ab'", "79:'a' 79:'\\'' 79:'ab'", ""},
    {"'a\nb", "79:'a 77:b", "text.r(2): unterminated character constant\n"},
    {"a // note\nb", "77:a 77:b", ""},
    {"a /* x\ny */ b", "77:a 77:b", ""},
    {"a /* open", "77:a", "text.r 1: unterminated comment\n"},
    {"$ x", "77:x", "text.r(1): illegal character '$' (36)\n"},
    {"@interface @end @foo x", "101:@interface 106:@end 77:x", "text.r(1): Invalid Objective-C token.\n"},
    {"  #define X 1\n", "77:define 77:X 81:1", "text.r(1): illegal character '#' (35)\n"},
};

TEST(TokenizerTest, TokensAndMessagesOfEachCase) {
    for (const TokenCase &c : kTokenCases) {
        lextest::Lexed got = lex(c.source);
        EXPECT_EQ(got.tokens, c.tokens) << "source: " << c.source;
        EXPECT_EQ(got.messages, c.messages) << "source: " << c.source;
    }
}

// remembered is the code of the operator joined to the =, or 0 for a plain assignment.
struct CompoundCase {
    const char *source;
    int remembered;
};

TEST(TokenizerTest, CompoundAssignmentsRememberTheirOperator) {
    const CompoundCase cases[] = {{"a += 1", TOK_PLUS},
                                  {"a <<= 1", TOK_SHIFT_LEFT},
                                  {"a >>= 1", TOK_SHIFT_RIGHT},
                                  {"a -= 1", TOK_MINUS},
                                  {"a *= 1", TOK_STAR},
                                  {"a /= 1", TOK_SLASH},
                                  {"a %= 1", TOK_PERCENT},
                                  {"a &= 1", TOK_AMPERSAND},
                                  {"a |= 1", TOK_BAR},
                                  {"a ^= 1", TOK_CARET},
                                  {"a = 1", 0}};
    for (const CompoundCase &c : cases) {
        auto tokens = frontEndText_tokens(c.source);
        // Ends the test on a wrong count, since the lines below index the second token.
        ASSERT_EQ(tokens.size(), 3u) << c.source;
        // The ten compound forms and the plain = share one code, so compoundOperator alone tells
        // them apart: "a <<= 1" gives TOK_ASSIGN with TOK_SHIFT_LEFT.
        EXPECT_EQ(tokens[1].code, TOK_ASSIGN) << c.source;
        EXPECT_EQ(tokens[1].compoundOperator, c.remembered) << c.source;
    }
}

// The seven tokens are a, +=, 1, ;, a, == and 2, so index 5 is the ==. It still carries TOK_PLUS
// from the += at index 1, which means compoundOperator says something about the current token only
// when its code is TOK_ASSIGN.
TEST(TokenizerTest, EqualityLeavesTheRememberedOperator) {
    auto tokens = frontEndText_tokens("a += 1 ; a == 2");
    ASSERT_EQ(tokens.size(), 7u);
    EXPECT_EQ(tokens[5].code, TOK_EQUAL);
    EXPECT_EQ(tokens[5].compoundOperator, TOK_PLUS);
}

// Nodes are compared by address: the second alpha must yield the very node of the first, and
// symtab_find must lead to it as well, so code holding a node may compare pointers instead of
// names.
TEST(TokenizerTest, TheSameWrittenFormIsTheSameNode) {
    frontEndText_run("alpha beta alpha", {}, [] {
        lex_advance();
        SymbolNode *first = lex_currentSymbol();
        lex_advance();
        SymbolNode *second = lex_currentSymbol();
        lex_advance();
        EXPECT_EQ(lex_currentSymbol(), first);
        EXPECT_NE(second, first);
        EXPECT_EQ(symtab_find("alpha"), first);
        EXPECT_EQ(first->code, TOK_IDENT);
    });
}

TEST(TokenizerTest, NameTableRows) {
    EXPECT_STREQ(lex_tokenName(TOK_COMMA), "comma");
    EXPECT_STREQ(lex_tokenName(TOK_NATIVE_CODE), "nativeCode");
    EXPECT_STREQ(lex_tokenName(TOK_IDENT), "IDENT");
    // The name is that of the kind of constant and leaves out the suffix, so a message built from
    // it does not show that the constant was written with UL.
    EXPECT_STREQ(lex_tokenName(TOK_LONGCONST_UL), "LONGCONST");
    // Codes without a name give null, both gaps inside the table and values just outside it (-1
    // and 107, one past the 106 of @end). A caller must test for null before printing a name.
    for (int code : {0, 7, 12, 83, 88, 96, -1, 107}) EXPECT_EQ(lex_tokenName(code), nullptr) << code;
    EXPECT_TRUE(lex_inCharRanges(TOK_IDENT));
    EXPECT_TRUE(lex_inCharRanges(TOK_DEFAULT));
    EXPECT_FALSE(lex_inCharRanges(TOK_STAR));
}

TEST(TokenizerTest, LongTokensGrowTheTextBuffer) {
    // The name has to come back whole, so the text read so far must survive each growth of the
    // buffer.
    std::string name(5000, 'n');
    auto tokens = frontEndText_tokens(name + " x");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text, name);
}

TEST(TokenizerTest, ATokenPastTheBufferLimitIsFatal) {
    // With its quotes the token is 210002 characters long. Unlike a malformed constant, which is
    // reported and still delivered, an overlong token ends the run with status 1.
    std::string text = "\"" + std::string(210000, 's') + "\"";
    lextest::Lexed got = lex(text);
    EXPECT_EQ(got.status, 1);
    EXPECT_NE(got.messages.find("token buffer overflow"), std::string::npos);
}

} // namespace
