// Preprocessing against gcc -E -P -undef -nostdinc on a corpus of the
// common subset (directives at column 0, object and function macros, nested
// calls without self-reference, defined(X), #if arithmetic within 32 bits,
// each file included once): the token sequences of our -p listing and of
// gcc's output are equal. Then the differences by design, each with the
// result our preprocessor gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "c_tokens.h"
#include "lex/token_stream.h"
#include "lex_test_support.h"
#include "preprocess_corpus.h"

namespace {

using lextest::CorpusEntry;
using lextest::CorpusFile;
using lextest::kCorpus;

// The exit status is not reported: an empty result means that the command printed nothing or could
// not be started.
std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    pclose(pipe);
    return out;
}

class GccPreprocessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("lexgcc_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string gccTokens(const std::string &main) {
        // -P suppresses gcc's line markers, so its output goes to cTokens without the notice
        // filter that our listing needs. Its diagnostics are discarded.
        return lextest::joined(lextest::cTokens(
            run("gcc -E -P -undef -nostdinc -x c -I'" + dir.string() + "' '" + main + "' 2>/dev/null")));
    }
    std::string ourTokens(const std::string &main, std::string *messages = nullptr) {
        rescomp::FrontEndTextOptions options;
        options.arguments = {"-p", "-i" + dir.string()};
        rescomp::frontEndText_runFile(main, options, [] {
            // The tokens are pulled to the end because the listing must cover the whole source;
            // their codes are not looked at.
            while (rescomp::lex_advance() != rescomp::TOK_EOF) {}
        });
        std::string listing = lextest::withoutNotices(lextest::printed());
        // Copied before the diagnostics are cut out below, so the caller can still search for
        // them.
        if (messages) *messages = listing;
        // Diagnostics name files in the corpus directory; leave them out.
        for (size_t at; (at = listing.find(dir.string())) != std::string::npos;) {
            // Erases from the directory's name through the end of that line, newline included.
            // Left in, the words of a diagnostic would count as tokens of the output.
            size_t end = listing.find('\n', at);
            listing.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        }
        return lextest::joined(lextest::cTokens(listing));
    }
    std::string write(const CorpusFile &file) {
        std::string path = (dir / file.name).string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a preprocessor opens it.
        std::ofstream(path, std::ios::binary) << file.text;
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(GccPreprocessTest, TheCommonSubsetGivesGccsTokens) {
    // Without gcc every expected sequence would be empty, and the mismatches would say nothing
    // about our preprocessor; the test stops here instead.
    ASSERT_FALSE(run("gcc --version").empty()) << "gcc is needed for this comparison";
    for (const CorpusEntry &entry : kCorpus) {
        std::string main;
        for (const CorpusFile &file : entry.files) {
            std::string path = write(file);
            // The first file is the one to preprocess, but all of them must be written before the
            // run so that its includes are found.
            if (main.empty()) main = path;
        }
        std::string messages;
        std::string ours = ourTokens(main, &messages);
        EXPECT_EQ(ours, gccTokens(main)) << entry.title;
        // A diagnostic has the form "name(line): text". ourTokens leaves such lines out of the
        // comparison, so they have to be caught here. Corpus output must therefore not contain "):
        // " itself.
        EXPECT_EQ(messages.find("): "), std::string::npos) << entry.title << "\n" << messages;
    }
}

// A difference by design: the source, the tokens our preprocessor gives
// (the Parts' result), and gcc's tokens, which differ.
struct DesignDifference {
    const char *why;
    // Null selects the source that includes twice.h twice, which the test supplies.
    const char *source;
    const char *ours;
    const char *gcc;
};

// In the first row the blanks before # make the line plain text, so X is never defined and comes
// out as itself. In the second, the inner SQ stays unexpanded in both copies of the argument,
// where gcc expands it.
const DesignDifference kDifferences[] = {
    {"# opens a directive only right after a newline", "  #define X 1\nX\n", "define X 1 X", "1"},
    {"a call inside its own macro's argument is recursive", "#define SQ(x) ((x)*(x))\nSQ(SQ(2))\n",
     "( ( SQ ( 2 ) ) * ( SQ ( 2 ) ) )", "( ( ( ( 2 ) * ( 2 ) ) ) * ( ( ( 2 ) * ( 2 ) ) ) )"},
    {"empty parentheses must close at once", "#define CALL() called\nCALL( )\n", "called )", "called"},
    {"the word comma is the comma token", "a comma b\n", "a , b", "a comma b"},
    {"Ctrl-Z ends the input", "a\x1a b\n", "a", "a \x1a b"},
    {"the target macros and resource are predefined", "resource winNT _X86_\n", "( 1 ) ( 1 ) ( 1 )",
     "resource winNT _X86_"},
    {"#ifdef tests the whole text as one name", "#define A\n#ifdef A B\nyes\n#endif\n", "", "yes"},
    {"a name not followed by blank or ( keeps the rest in its name", "#define X\"s\"\nX\n", "X", "\"s\""},
    {"a file is included once per compile", nullptr, "once once_end", "once once once_end"},
};

TEST_F(GccPreprocessTest, DifferencesByDesign) {
    // Written once and kept for the whole test, while each row overwrites main.r.
    write({"twice.h", "once\n"});
    for (const DesignDifference &d : kDifferences) {
        std::string source = d.source ? d.source : "#include \"twice.h\"\n#include \"twice.h\"\nonce_end\n";
        std::string main = write({"main.r", source.c_str()});
        std::string ours = ourTokens(main);
        EXPECT_EQ(ours, d.ours) << d.why;
        std::string gcc = gccTokens(main);
        // If the two sequences ever become equal, the row no longer describes a difference and
        // belongs in the common corpus; the check below also pins gcc's own result.
        EXPECT_NE(gcc, ours) << d.why;
        EXPECT_EQ(gcc, d.gcc) << d.why;
    }
}

} // namespace
