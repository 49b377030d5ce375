// The front end through `tessa mkres` (the module loaded by the host's
// compiler client): a diagnostics table (text, line, severity, muting) with
// and without -p and with -p/-pi in either order, the corpus against gcc -E
// -P through the listing with the parser's #if evaluator, and the sourcer's
// file list after a run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../c_tokens.h"
#include "../preprocess_corpus.h"
#include "resource_compiler.h"

namespace {

class MkresListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("mkreslex_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string &name, const std::string &text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    host::CommandOutput mkres(std::vector<std::string> words) { return host::runMkres(MKRESDLM_PATH, words); }
    std::filesystem::path dir, previous;
};

struct DiagnosticRow {
    const char *source;
    std::vector<std::string> flags;
    const char *output;
    int status;
};

const DiagnosticRow kDiagnostics[] = {
    // Words that are no statement: the statement loop reports them once the
    // first token is read, and the listing goes on through the skipped ones.
    {"x $ y\n", {}, "f.r(1): Syntax not recognized\nf.r(1): illegal character '$' (36)\n", 1},
    {"x $ y\n", {"-p"}, "xf.r(1): Syntax not recognized\n f.r(1): illegal character '$' (36)\n y\n", 1},
    {"x $ y\n",
     {"-pi", "-p"},
     "xf.r(1): Syntax not recognized\n f.r(1): illegal character '$' (36)\n y\n",
     1},
    {"x $ y\n", {"-p", "-pi"}, "f.r(1): Syntax not recognized\nf.r(1): illegal character '$' (36)\n", 1},
    {"a += b <<= c, d\n", {"-p"}, "af.r(1): Syntax not recognized\n += b <<= c, d\n", 1},
    {"comma nativeCode /* note */ // line\n",
     {"-p"},
     ",f.r(1): Syntax not recognized\n nativeCode /* note */ // line\n",
     1},
    {"\"s\"\n  \"t\" u\n", {"-p"}, "\"st\" f.r(2): Syntax not recognized\nu\n", 1},
    {"#define X 1\n#define X 2\ntypedef long T[X];\n",
     {},
     "f.r(2) : warning: macro X previously defined as 1.\n",
     0},
    {"#define X 1\n#define X 2\ntypedef long T[X];\n",
     {"-p"},
     "f.r(2) : warning: macro X previously defined as 1.\ntypedef long T[2];\n",
     0},
    // A severe error in a condition mutes the warning that follows before
    // the next statement begins.
    {"#if )\n#endif\n#define X 1\n#define X 2\n;\n", {}, "f.r(2): expected expression.\n", 1},
    {"#if 1 +\n#endif\n", {}, "f.r(2): expected expression.\n", 1},
    {"#if 7 / 0\n#endif\n", {}, "f.r(2): division by zero\n", 1},
    {"#error stop here\n", {}, "f.r(2): stop here\n", 1},
    {"/* open\n\n", {}, "f.r 1: unterminated comment\n", 0},
    {"#if 0\nx\n", {}, "f.r(3): unexpected end of file\n", 1},
    {"#define F(a) a\nF(1, 2)\n",
     {},
     "f.r(2): too many arguments to macro\nf.r(2): Syntax not recognized\n",
     1},
    {"#undef __FILE__\n", {}, "f.r(2): __FILE__ cannot be undef'ed\n", 1},
    {"#include \"missing.h\"\n",
     {},
     "f.r(2): can't open #include file missing.h\nf.r(2): No such file or directory\n",
     1},
    // A number's error is reported after the character that ended it was
    // read: here the newline, so the line after.
    {"..x 08\n",
     {},
     "f.r(1): \"..\" is not valid.\nf.r(1): Syntax not recognized\nf.r(2): 8 or 9 in octal constant\n",
     1},
    {"X Y\n", {"-dX=5", "-p"}, "5f.r(1): Syntax not recognized\n Y\n", 1},
};

TEST_F(MkresListingTest, DiagnosticsTable) {
    for (const DiagnosticRow &row : kDiagnostics) {
        write("f.r", row.source);
        std::vector<std::string> words = row.flags;
        words.push_back("f.r");
        host::CommandOutput out = mkres(words);
        // No row defines a resource, which the compile says last.
        EXPECT_EQ(out.out, row.output + std::string("There must be at least 1 resource defined. Aborted.\n"))
            << "source: " << row.source;
        EXPECT_EQ(out.status, row.status) << "source: " << row.source;
    }
}

TEST_F(MkresListingTest, FiftyOneErrorsPrintAndTheFiftySecondIsFatal) {
    write("f.r", std::string(60, '$') + "\n");
    host::CommandOutput out = mkres({"f.r"});
    EXPECT_EQ(out.status, 1);
    size_t errors = 0;
    for (size_t at = 0; (at = out.out.find("illegal character", at)) != std::string::npos; ++at) ++errors;
    EXPECT_EQ(errors, 51u);
    EXPECT_NE(out.out.find("f.r(1): Exceeded limit for errors.\n"), std::string::npos);
}

// A ring of 300 macros in a condition: every name is refused as recursive
// in turn and its body evaluated once more, each refusal an error, so the
// error limit ends the nested evaluations (the nesting bound of 256 lies
// beyond it).
TEST_F(MkresListingTest, NestedConditionEvaluationsEndAtTheErrorLimit) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "#define M" + std::to_string(i) + " M" + std::to_string((i + 1) % 300) + "\n";
    write("f.r", text + "#if M0\n#endif\n");
    host::CommandOutput out = mkres({"f.r"});
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.out.find("f.r(302): Exceeded limit for errors.\n"), std::string::npos)
        << out.out.substr(0, 400);
}

TEST_F(MkresListingTest, TheCorpusGivesGccsTokensThroughTheListing) {
    for (const lextest::CorpusEntry &entry : lextest::kCorpus) {
        for (const lextest::CorpusFile &file : entry.files) write(file.name, file.text);
        host::CommandOutput out = mkres({"-p", entry.files[0].name});
        // C text is no resource source: the statement loop's reports stand
        // between the tokens and are taken out before they are compared.
        EXPECT_LE(out.status, 1) << entry.title << "\n" << out.out;
        std::string listing = out.out;
        for (const lextest::CorpusFile &file : entry.files) {
            std::regex report(std::regex_replace(file.name, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                              R"(\(\d+\): [^\n]*\n)");
            listing = std::regex_replace(listing, report, "");
        }
        listing = std::regex_replace(listing,
                                     std::regex("There must be at least 1 resource defined. Aborted.\n"), "");
        std::string ours = lextest::joined(lextest::cTokens(lextest::withoutNotices(listing)));
        std::string gcc;
        FILE *pipe =
            popen(("gcc -E -P -undef -nostdinc -x c -I. " + std::string(entry.files[0].name)).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) gcc.append(chunk, n);
        pclose(pipe);
        EXPECT_EQ(ours, lextest::joined(lextest::cTokens(gcc))) << entry.title;
    }
}

TEST_F(MkresListingTest, TheSourcerListsEveryFileEntered) {
    write("f.r", "#include \"g.h\"\n#include \"g.h\"\ntypedef long x;\n");
    write("g.h", "#include <h.h>\ntypedef long y;\n");
    std::filesystem::create_directories(dir / "inc");
    write("inc/h.h", "typedef long z;\n");
    host::CommandOutput out = host::runSourcer(MKRESDLM_PATH, {"-iinc", "f.r"});
    EXPECT_EQ(out.status, 0) << out.out;
    EXPECT_NE(out.out.find("file 0 f.r\nfile 1 g.h\nfile 2 inc\\h.h\n"), std::string::npos) << out.out;
}

} // namespace
