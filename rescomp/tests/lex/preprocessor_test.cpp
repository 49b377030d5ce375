// The preprocessor: directives only right after a newline, comments and
// continuations in directive lines, conditionals without a stack, #line,
// #error, Ctrl-Z, includes with their search, once-only rule and nesting
// limit, and the predefined macros.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "lex_test_support.h"

using lextest::lex;

namespace {

// A row of the table: source is lexed as text.r, tokens is the whole token list in the form the
// lex helper gives, a code and, where the token carries text, a colon and that text ("81:1 41
// 81:2"). messages is all that was printed, so an empty string there demands silence.
struct PpCase {
    const char *source;
    const char *tokens;
    const char *messages;
};

const PpCase kDirectiveCases[] = {
    {"#define X 1 // note\nX\n", "81:1", ""},
    {"#define X 1 /* c */ + 2\nX", "81:1 41 81:2", ""},
    {"#define X 1 \\\n + 2\nX $", "81:1 41 81:2", "text.r(3): illegal character '$' (36)\n"},
    {"#if 0\n#if 1\na\n#endif\nb\n#else\nc\n#endif\n", "77:c", ""},
    {"#if 1\na\n#elif 1\nb\n#else\nc\n#endif\nd", "77:a 77:d", ""},
    {"#if 0\na\n#elif 2 > 1\nb\n#else\nc\n#endif\nd", "77:b 77:d", ""},
    {"#if 0\na\n#elif 0\nb\n#else\nc\n#endif\nd", "77:c 77:d", ""},
    {"#define A\n#ifdef A\nyes\n#endif\n#ifndef A\nno\n#endif\n", "77:yes", ""},
    {"#define A\n#ifdef A B\nyes\n#else\nno\n#endif\n", "77:no", ""},
    {"#define N 3\n#if N > 2 && defined(N) && !defined(M)\nbig\n#endif\n", "77:big", ""},
    {"#if UNDEFINED_NAME == 0\nzero\n#endif\n", "77:zero", ""},
    {"#endif\n#else\na\n#endif\nb", "77:b", ""},
    {"#elif 1\na\n#endif\nb", "77:b", ""},
    {"#error stop here\nx", "77:x", "text.r(2): stop here\n"},
    {"#bogus thing\nx", "77:x", "text.r(2): bad preprocessor command 'bogus'\n"},
    {"#\nx", "77:x", "text.r(2): bad preprocessor command ''\n"},
    {"#pragma apxWarningsOn at all\n#ident \"v\"\nx", "77:x", ""},
    {"#pragma anything at all\nx", "77:x", "text.r(1) : warning: pragma not recognized.\n"},
    {"#line 100 \"f.r\"\n$", "", "f.r(100): illegal character '$' (36)\n"},
    {"#line 7\n$", "", "text.r(7): illegal character '$' (36)\n"},
    {"#line 5 x\n$", "", "text.r(5): bad #line syntax\ntext.r(5): illegal character '$' (36)\n"},
    {"a\x1a b", "77:a", ""},
    {"\n\n__LINE__", "81:3", ""},
    {"__FILE__", "78:\"text.r\"", ""},
    {"#include\nx", "77:x", "text.r(2): bad #include syntax\n"},
    {"#include nofile.h\nx", "77:x", "text.r(2): bad #include syntax\n"},
    {"#include \"nofile.h\"\nx", "77:x",
     "text.r(2): can't open #include file nofile.h\ntext.r(2): No such file or directory\n"},
    {"#define X 1 /* open", "", "text.r(1): End of file encountered in a comment\n"},
    {"#define F(a) a\nF(1", "", "text.r(2): unterminated macro call\n"},
};

// X is defined in several rows with different bodies and no warning is expected, so macros must
// not live on from one lex call to the next.
TEST(PreprocessorTest, DirectiveCases) {
    for (const PpCase &c : kDirectiveCases) {
        lextest::Lexed got = lex(c.source);
        EXPECT_EQ(got.tokens, c.tokens) << "source: " << c.source;
        EXPECT_EQ(got.messages, c.messages) << "source: " << c.source;
    }
}

TEST(PreprocessorTest, AFalseBranchReachingTheEndOfItsFileIsFatal) {
    lextest::Lexed got = lex("#if 0\nx\n");
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.messages, "text.r(3): unexpected end of file\n");
}

// The refused name does not undo the number: the next line counts as 3, but messages still name
// text.r.
TEST(PreprocessorTest, LongLineNamesAreRefused) {
    std::string name(80, 'n');
    lextest::Lexed got = lex("#line 3 \"" + name + "\"\n$");
    EXPECT_EQ(got.messages, "text.r(3): bad #line syntax\ntext.r(3): illegal character '$' (36)\n");
}

// Include files in a directory of their own.
class IncludeTest : public ::testing::Test {
protected:
    // The test's name keeps the tests of this fixture apart. The seed can be the same in two runs,
    // so anything an earlier run left there is removed before the directories are made.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("lexinc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Binary mode keeps newlines and the Ctrl-Z byte just as given. The unnamed stream is closed
    // at the end of the statement, so the file is complete before the lexer opens it. A
    // subdirectory in the name must exist already; SetUp makes only "sub".
    void write(const std::string &name, const std::string &text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // An empty name gives the test directory itself with a separator at its end, which is how the
    // tests pass it to -i.
    std::string path(const std::string &name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(IncludeTest, AFileIsIncludedOnceUnlessAskedAgain) {
    write("sub/once.h", "inc\n");
    std::string source = "#include \"once.h\"\n#include <once.h>\nend\n";
    // Both lines lead to the same file through -i, once quoted and once in angle brackets, so the
    // second is dropped. With -zi in the next check it is read again and gives a second token.
    EXPECT_EQ(lex(source, {"-i" + path("sub")}).tokens, "77:inc 77:end");
    EXPECT_EQ(lex(source, {"-i" + path("sub"), "-zi"}).tokens, "77:inc 77:inc 77:end");
}

TEST_F(IncludeTest, QuotedNamesLookBesideTheIncludingFileFirst) {
    write("sub/a.h", "#include \"b.h\"\n");
    write("sub/b.h", "beside\n");
    write("b.h", "searched\n");
    // A b.h lies both in sub and in the -i directory. The token "beside" shows that the directory
    // of a.h, the file holding the directive, is tried before the -i directories.
    EXPECT_EQ(lex("#include \"" + path("sub/a.h") + "\"\n", {"-i" + path("")}).tokens, "77:beside");
    // Angle brackets search only the -i directories.
    write("sub/c.h", "#include <b.h>\n");
    EXPECT_EQ(lex("#include \"" + path("sub/c.h") + "\"\n", {"-i" + path("")}).tokens, "77:searched");
}

TEST_F(IncludeTest, TheEndOfAnIncludedFileReadsAsANewline) {
    write("tail.h", "a /* open comment\n");
    write("ctrlz.h", "b\x1a ignored\n");
    // Ctrl-Z ends just the file it stands in: " ignored" is dropped, but c in the including text
    // is still read.
    EXPECT_EQ(lex("#include \"" + path("ctrlz.h") + "\"\nc\n").tokens, "77:b 77:c");
    // A comment left open at the end of an included file goes on in the includer.
    EXPECT_EQ(lex("#include \"" + path("tail.h") + "\"\nclosed */ d\n").tokens, "77:a 77:d");
}

TEST_F(IncludeTest, DiagnosticsNameTheIncludedFileAndLine) {
    write("bad.h", "\n$\n");
    lextest::Lexed got = lex("#include \"" + path("bad.h") + "\"\n$\n");
    // The two lines numbered 2 are counted apart: bad.h starts at 1 again, and after its end the
    // name and line of text.r are back in force.
    EXPECT_EQ(got.messages, path("bad.h") + "(2): illegal character '$' (36)\n" +
                                "text.r(2): illegal character '$' (36)\n");
}

TEST_F(IncludeTest, ListingShowsLineMarkersAndIncludeNotices) {
    write("l.h", "x\n");
    std::string source = "#include \"" + path("l.h") + "\"\ny\n";
    std::string marked = "file " + path("l.h") + " included from text.r\n#line 1 \"" + path("l.h") +
                         "\"\nx\n#line 2 \"text.r\"\n\ny\n";
    EXPECT_EQ(lex(source, {"-p"}).messages, marked);
    // The notice stays with -pi, but markers and text go. When both flags are given the later one
    // decides, as the next two checks show.
    EXPECT_EQ(lex(source, {"-pi"}).messages, "file " + path("l.h") + " included from text.r\n");
    EXPECT_EQ(lex(source, {"-pi", "-p"}).messages, marked);
    EXPECT_EQ(lex(source, {"-p", "-pi"}).messages, "file " + path("l.h") + " included from text.r\n");
}

TEST_F(IncludeTest, ASelfIncludingFileStopsAtTheNestingLimit) {
    write("self.h", "s\n#include \"self.h\"\n");
    // -zi is needed here: under the once-only rule the file's second #include of itself would be
    // dropped and the limit never reached.
    lextest::Lexed got = lex("#include \"" + path("self.h") + "\"\n", {"-zi"});
    EXPECT_EQ(got.status, 1);
    EXPECT_NE(got.messages.find("#include nested too deeply"), std::string::npos);
    // 200 nested files each gave one token.
    size_t count = 0;
    // Stepping at by one after a match keeps find from returning the same place again.
    for (size_t at = 0; (at = got.tokens.find("77:s", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 200u);
}

TEST_F(IncludeTest, AnOverlongCandidateIsNotTried) {
    std::string source = "#include \"" + std::string(300, 'q') + ".h\"\n";
    lextest::Lexed got = lex(source, {"-i" + path("")});
    EXPECT_NE(got.messages.find("can't open #include file"), std::string::npos);
}

} // namespace
