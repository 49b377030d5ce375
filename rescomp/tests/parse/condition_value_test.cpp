// The #if evaluator the parser installs: conditions with sizeof, casts and
// narrow kinds, defined(), names left unexpanded, and a name whose body an
// enclosing nested condition is already evaluating.
#include <gtest/gtest.h>

#include <string>

#include "lex/symbol_table.h"
#include "lex/token_stream.h"
#include "parse_test_support.h"

namespace {

struct ConditionCase {
    const char *source;
    const char *words; // identifiers read after preprocessing
    // The complete message text expected; an empty string means that nothing may be reported.
    const char *messages;
};

// Each source shows by the surviving branch how its condition came out. 300 cast to unsigned char
// is 300 - 256 = 44; -1 < 0U compares as unsigned and is false; an unknown name counts as 0. A
// condition that fails with a message counts as false, so the #else branch is read.
const ConditionCase kCases[] = {
    {"#if (char)1 && (char)1\nyes\n#else\nno\n#endif\n", "yes", ""},
    {"#if sizeof(long) == 4 && sizeof(char[3]) == 3\nyes\n#endif\n", "yes", ""},
    {"#if (unsigned char)300 == 44\nyes\n#endif\n", "yes", ""},
    {"#if -1 < 0U\nyes\n#else\nno\n#endif\n", "no", ""},
    {"#if 1 ? 2 : 0\nyes\n#endif\n", "yes", ""},
    {"#define FOO\n#if defined(FOO) && !defined(BAR)\nyes\n#endif\n", "yes", ""},
    {"#if UNKNOWN + 1 == 1\nyes\n#endif\n", "yes", ""},
    {"#if defined FOO\nyes\n#else\nno\n#endif\n", "no", "text.r(2): expected (, got IDENT\n"},
    {"#if 7 / 0\nyes\n#else\nno\n#endif\n", "no", "text.r(2): division by zero\n"},
    {"#if 1.5\nyes\n#else\nno\n#endif\n", "no", "text.r(2): not an integer constant\n"},
};

// Reads tokens to the end inside the callback, while the lexer is set up for this source, and
// joins the identifiers with single spaces. The messages are copied once the run is over; the
// pointer must not be null.
std::string wordsOf(const std::string &source, std::string *messages) {
    std::string words;
    parsetest::Run ran = parsetest::run(source, [&] {
        for (; rescomp::lex_currentCode() != rescomp::TOK_EOF; rescomp::lex_advance()) {
            if (rescomp::lex_currentCode() != rescomp::TOK_IDENT) continue;
            if (!words.empty()) words += ' ';
            words += rescomp::lex_currentSymbol()->name;
        }
    });
    *messages = ran.messages;
    return words;
}

TEST(ConditionValue, Conditions) {
    for (const ConditionCase &c : kCases) {
        std::string messages;
        EXPECT_EQ(wordsOf(c.source, &messages), c.words) << c.source;
        EXPECT_EQ(messages, c.messages) << c.source;
    }
}

// A name may lead back to itself directly, as A does, or through another, as A to B to A + 1. Both
// must end with a message instead of expanding forever.
TEST(ConditionValue, SelfNamingBodiesEnd) {
    std::string messages;
    std::string words = wordsOf("#define A A\n#if A\nyes\n#else\nno\n#endif\n", &messages);
    EXPECT_EQ(words, "no");
    EXPECT_NE(messages.find("recursive macro definition"), std::string::npos);
    words = wordsOf("#define A B\n#define B A + 1\n#if A\nyes\n#else\nno\n#endif\n", &messages);
    EXPECT_NE(messages.find("recursive macro definition"), std::string::npos);
}

} // namespace
