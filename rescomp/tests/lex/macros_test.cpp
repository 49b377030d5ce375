// Macros: arguments read raw and bound by depth, argument count errors,
// recursion refused, no replacement inside strings of a body, redefinition
// warnings, #undef of the built-ins, -d and `resource`, and a definition
// changed while its call is still being read.
#include <gtest/gtest.h>

#include "lex_test_support.h"

using lextest::lex;

namespace {

struct MacroCase {
    const char *source;
    const char *tokens;
    const char *messages;
};

const MacroCase kMacroCases[] = {
    {"#define F(a) [a]\nF(1,2)", "69 81:1 70 81:2 45", "text.r(2): too many arguments to macro\n"},
    {"#define F(a) [a]\nF()", "69 77:a 70", "text.r(2): not enough arguments to macro\n"},
    {"#define F(a) [a]\nF (x)", "69 77:x 70", ""},
    {"#define F(a) [a]\nF\n(\nx\n)", "69 77:x 70", ""},
    {"#define E() e\nE()", "77:e", ""},
    {"#define A B\n#define B A\nA", "77:A", "text.r(3): recursive macro definition\n"},
    {"#define G(x) x\n#define H(x) G(x)\nH(y)", "77:y", ""},
    // An argument is read while its macro's body is being read, so a call of
    // the same macro inside its own argument is refused as recursive.
    {"#define SQ(x) ((x)*(x))\nSQ(SQ(2))", "44 44 77:SQ 44 81:2 45 45 40 44 77:SQ 44 81:2 45 45 45",
     "text.r(2): recursive macro definition\ntext.r(2): recursive macro definition\n"},
    {"#define SQ(x) ((x)*(x))\n#define TW(x) (x+x)\nSQ(TW(2))",
     "44 44 44 81:2 41 81:2 45 45 40 44 44 81:2 41 81:2 45 45 45", ""},
    {"#define F(a) a\nF((1,2))", "44 81:1 68 81:2 45", ""},
    {"#define F(a) a\nF(')')", "79:')'", ""},
    {"#define F(a) a\nF(\",\")", "78:\",\"", ""},
    {"#define S(a) \"a\" a\nS(1)", "78:\"a\" 81:1", ""},
    {"#define P(a, b) a b\nP(1, 2)", "81:1 81:2", ""},
    {"#define F(a+b) x\nF", "77:F", "text.r(2): illegal macro argument\n"},
    {"#define F(a\nF", "77:F", "text.r(2): illegal macro argument\n"},
    {"#define F(1a) x\nF(2)", "77:x", "text.r(2): bad argument name\n"},
    {"#define F(a b) a\nF(2)", "81:2", "bad at b: text.r(2): bad argument name\n"},
    {"#define F(a) a\nF x)", "77:a",
     "text.r(2): expected macro arguments\n\ntext.r(2): not enough arguments to macro\n"},
    {"#define X 1\n#define X 1\nX", "81:1", ""},
    {"#define X 1\n#define X 2\nX", "81:2", "text.r(2) : warning: macro X previously defined as 1.\n"},
    {"#define X 1\n#undef X\nX", "77:X", ""},
    {"#undef NEVER\nNEVER", "77:NEVER", ""},
    {"#undef __LINE__\n__LINE__", "81:2", "text.r(2): __LINE__ cannot be undef'ed\n"},
    {"#define X\"abc\" 1\nX", "77:X", ""},
    {"resource winNT", "44 81:1 45 44 81:1 45", ""},
    {"#define F(a) a+1\nF(2\n#undef F\n)\nF", "81:2 41 81:1 77:F", ""},
    {"#define F(a) a+1\nF(2\n#define F(a) a-1\n)\nF(3)", "81:2 41 81:1 81:3 42 81:1",
     "text.r(3) : warning: macro F previously defined as a+1.\n"},
    {"#define T(x) x\n#define U T(\nU 5)", "81:5", ""},
};

TEST(MacrosTest, MacroCases) {
    for (const MacroCase &c : kMacroCases) {
        lextest::Lexed got = lex(c.source);
        EXPECT_EQ(got.tokens, c.tokens) << "source: " << c.source;
        EXPECT_EQ(got.messages, c.messages) << "source: " << c.source;
    }
}

TEST(MacrosTest, DriverDefinitions) {
    EXPECT_EQ(lex("X Y z", {"-dX=5", "-dY"}).tokens, "81:5 77:z");
    EXPECT_EQ(lex("V", {"-dV=a=b"}).tokens, "77:a 64 77:b");
}

TEST(MacrosTest, FileNameDoublesBackslashesAndIsCut) {
    rescomp::FrontEndTextOptions options;
    options.fileName = "c:\\dir\\src.r";
    auto tokens = rescomp::frontEndText_tokens("__FILE__", options);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].text, "\"c:\\\\dir\\\\src.r\"");
    options.fileName = std::string(124, 'f') + "\\\\tail";
    tokens = rescomp::frontEndText_tokens("__FILE__", options);
    ASSERT_EQ(tokens.size(), 1u);
    // 124 characters, then a backslash written as two: 126 written.
    EXPECT_EQ(tokens[0].text, "\"" + std::string(124, 'f') + "\\\\\"");
}

TEST(MacrosTest, ARecursiveNameInAConditionIsEvaluatedOnce) {
    lextest::Lexed got = lex("#define A A\n#if A\nyes\n#else\nno\n#endif\n");
    EXPECT_EQ(got.tokens, "77:no");
    EXPECT_NE(got.messages.find("recursive macro definition"), std::string::npos);
}

// Each name of a ring of 300 macros is refused as recursive in a condition
// and its body evaluated once more; the refusals reach the error limit
// before the nesting bound of 256.
TEST(MacrosTest, NestedConditionEvaluationsEndAtTheErrorLimit) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "#define M" + std::to_string(i) + " M" + std::to_string((i + 1) % 300) + "\n";
    lextest::Lexed got = lex(text + "#if M0\n#endif\n");
    EXPECT_EQ(got.status, 1);
    EXPECT_NE(got.messages.find("text.r(302): Exceeded limit for errors.\n"), std::string::npos);
}

TEST(MacrosTest, DeepArgumentNestingStaysIterative) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "#define F" + std::to_string(i) + "(a) a\n";
    for (int i = 0; i < 300; ++i) text += "F" + std::to_string(i) + "(";
    text += "z";
    for (int i = 0; i < 300; ++i) text += ")";
    EXPECT_EQ(lex(text).tokens, "77:z");
}

} // namespace
