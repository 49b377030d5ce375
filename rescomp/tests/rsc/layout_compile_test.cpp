// Whole compiles that change the platform after the output opened: the
// file keeps the layout its header names (alias parts, duplicates, alias
// lists), and alias tables are released on every way a compile ends
// (without -o, after a fatal error, in a format-0 file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/compile_driver.h"
#include "host_control.h"
#include "rsc/rsc_writer.h"
#include "sourcer/sourcer_api.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

namespace fs = std::filesystem;

// Runs whole compiles in the test process through compile_entry and checks the resulting file with
// a separate Python reader. The fixture's compile writes the source, builds the command line, runs
// it, destroys the database and collects the reader's lines; the tests then search those lines for
// header fields, entries and aliases. Two checks guard memory: no alias table may be live after a
// compile, and the host's block count must be back at its starting value when a test ends.
struct Compiled {
    int status;
    std::string messages;
    std::string reader; // the independent reader's lines, or "" without a file
};

class LayoutCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("rescomp-layout-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Taken before the first compile, so whatever a compile leaves behind shows up in
        // TearDown.
        baseline_ = host::liveBlockCount();
    }
    void TearDown() override {
        // The reset comes before the count, so that text kept from the last compile is not taken
        // for a leak.
        messageBufferReset();
        EXPECT_EQ(host::liveBlockCount(), baseline_);
        fs::remove_all(dir_);
    }

    // The words are the program name, the switches, -o with its file when output is wanted, and
    // the source last.
    Compiled compile(const std::string &source, std::vector<std::string> switches, bool output = true) {
        std::string input = (dir_ / "layout.r").string();
        std::string rsc = (dir_ / "layout.rsc").string();
        // A file left by an earlier compile of the same test must not be mistaken for this one's
        // output, since an empty reader field means that no file was written.
        fs::remove(rsc);
        // The temporary stream closes at the end of this statement, so the source is complete on
        // disk before the compile opens it.
        std::ofstream(input) << source;
        std::vector<std::string> words = {"mkres"};
        words.insert(words.end(), switches.begin(), switches.end());
        if (output) words.insert(words.end(), {"-o", rsc});
        words.push_back(input);
        std::vector<char *> argv;
        // The pointers lead into the strings of words, which must not be changed or resized from
        // here until compile_entry returns.
        for (std::string &word : words) argv.push_back(word.data());
        SourcerDb *db = nullptr;
        Compiled out{};
        out.status = compile_entry(&db, static_cast<int>(argv.size()), argv.data());
        const char *printed = messageBufferText();
        out.messages = printed ? printed : "";
        // The database is ours to destroy, also after a failed compile; it must go before TearDown
        // counts the blocks.
        if (db) sourcer::destroyDataBase(db);
        EXPECT_EQ(rscTypes_liveAliasTables(), 0) << source;
        if (fs::exists(rsc)) out.reader = readerLines("--alias-lists " + rsc);
        return out;
    }
    static std::string readerLines(const std::string &args) {
        std::string text;
        // Error output is joined to the text, so a reader that fails shows its reason in the
        // test's message.
        FILE *pipe = ::popen(("python3 " RSC_READER " " + args + " 2>&1").c_str(), "r");
        if (!pipe) return text;
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
        ::pclose(pipe);
        return text;
    }

    fs::path dir_;
    size_t baseline_ = 0;
};

// Each resource of this class holds one long, which takes 4 bytes in the file.
const char kClass[] = "typedef long T;\nresourceclass T 'Type';\n";

// The numbers fit together: four entries of 4 bytes from offset 340 put the directory at 356. Both
// resources with id 3 are kept, as the duplicate is only reported and the status stays 0. This
// layout holds an alias inside its entry, cut to 16 characters, so the 17 of "after the switch!"
// lose the last; no separate alias list is written.
TEST_F(LayoutCompileTest, AFormatZeroFileKeepsItsLayoutAfterAPlatformPragma) {
    Compiled out =
        compile(std::string(kClass) + "#pragma alias \"before\"\nT 1 = 1;\n"
                                      "#pragma vax\n"
                                      "#pragma alias \"after the switch!\"\nT 2 = 2;\nT 3 = 3;\nT 3 = 4;\n",
                {"-f4x"});
    EXPECT_EQ(out.status, 0) << out.messages;
    EXPECT_EQ(out.messages, "### Duplicate-> TypeId ('Type'), RscId (3, 0x00000003), alias=(NULL) \n");
    EXPECT_NE(out.reader.find("magic=liFr format=0 dataprops=0"), std::string::npos) << out.reader;
    EXPECT_NE(out.reader.find("type 'Type' entries=4 at=356 nextalias=1 marker=0\n"), std::string::npos)
        << out.reader;
    EXPECT_NE(out.reader.find("id=1 offset=340 size=4 alias='before'"), std::string::npos) << out.reader;
    EXPECT_NE(out.reader.find("id=2 offset=344 size=4 alias='after the switch'"), std::string::npos)
        << out.reader;
    EXPECT_EQ(out.reader.find("AlsL"), std::string::npos) << out.reader;
    EXPECT_EQ(out.reader.find("problem"), std::string::npos) << out.reader;
}

// All three resources have id 1, and only the second is a duplicate, because it repeats the alias
// as well; "two" makes the third distinct. Three aliases take indexes 1 to 3, so the next free one
// is 4.
TEST_F(LayoutCompileTest, AFormatFiveFileKeepsItsAliasRecordsAfterAPragmaForFormatZero) {
    Compiled out = compile(std::string(kClass) + "#pragma 4x\n"
                                                 "#pragma alias \"one\"\nT 1 = 1;\n"
                                                 "#pragma alias \"one\"\nT 1 = 2;\n"
                                                 "#pragma alias \"two\"\nT 1 = 3;\n",
                           {});
    EXPECT_EQ(out.status, 0) << out.messages;
    EXPECT_EQ(out.messages, "### Duplicate-> TypeId ('Type'), RscId (1, 0x00000001), alias=(one) \n");
    EXPECT_NE(out.reader.find("magic=5lFr format=10 dataprops=1"), std::string::npos) << out.reader;
    EXPECT_NE(out.reader.find("nextalias=4 marker=1"), std::string::npos) << out.reader;
    EXPECT_NE(out.reader.find("alias 'Type' id=1 index=3"), std::string::npos) << out.reader;
    EXPECT_EQ(out.reader.find("problem"), std::string::npos) << out.reader;
}

// The main check sits in compile, which expects no live alias table after each run. Every source
// first defines a resource with an alias, so there is a table to release. The second then fails
// because U claims the type id that T already has, the third because a value is missing.
TEST_F(LayoutCompileTest, AliasTablesAreReleasedHoweverTheCompileEnds) {
    const std::string aliased = std::string(kClass) + "#pragma alias \"a\"\nT 1 = 1;\n";
    // Without -o (format 10 has alias records): no file, tables released.
    Compiled out = compile(aliased, {}, false);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.reader, "");
    // A fatal error after the first alias: no file, tables released.
    out = compile(aliased + "typedef long U;\nresourceclass U 'Type';\nU 1 = 1;\n", {"-fvax"});
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.messages.find("duplicate Type Identifier. Check \"resourceclass\"."), std::string::npos);
    EXPECT_EQ(out.reader, "");
    // Errors before the finish: the tables go without the file being opened.
    out = compile(aliased + "T 2 = ;\n", {});
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.reader, "");
}

} // namespace
