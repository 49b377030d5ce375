// The compile through the code path of `tessa mkres` (the module loaded
// with dlopen, the message buffer compared whole): usage errors and their
// texts, the input file and its default extension, the refusals that keep
// the input and output from being overwritten, a fatal end before the
// output opens leaving the named file or directory as it was, response
// files and RSC_COMP, two compiles in a row inheriting nothing, and 100
// compiles in one load with both heaps back at their baselines.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "database_client.h"
#include "host_control.h"
#include "module/test_hooks.h"
#include "resource_compiler.h"

namespace {

// The tests run whole compiles and compare the complete message text, the exit status and the
// files left behind. Most go through the fixture's mkres helper, one command per call; those that
// need several compiles in one load hold a ResourceCompiler and destroy each run's database before
// the next run. The fixture gives each test a fresh temporary directory with x.r and x.h in it and
// removes it afterwards. The final test starts the program itself through a shell pipe and makes
// its own directory.
const char kUsage[] = "\nusage: mkres [-flags] file\n\n"
                      "-c                Suppress generation of \"root\" level CMD_ macros when\n"
                      "\t    \t   subcommands are required (REQ in command tables).\n"
                      "\t    \t   This only applies when the \"-h\" option is specified.\n"
                      "-d<name>=<value>  Define a flag for the preprocessor.\n"
                      "-f                Specify resource file format:\n"
                      "                  Examples: -fclipper, -fhp700, -fmac, -fpc, -fsparc\n"
                      "                            -f4x specifies V4 compatibility\n"
                      "-h                Directs the compiler to generate a header\n"
                      "                  file from the first command table in the\n"
                      "                  resource file.\n"
                      "-ho<filename>     Same as \"-h\" except \"-ho\" generates\n"
                      "                  a header file called <filename>.\n"
                      "-idir             Search this directory for included files.\n"
                      "-ofile            Set name of output file.\n"
                      "-p                Display preprocessed output.\n"
                      "-pi               Trace #include statements.\n"
                      "-r                Generate a data definition resource for each\n"
                      "                  resourceclass. Normally, data definitions are\n"
                      "                  only generated when resources are declared.\n"
                      "-t                Search this directory for #pragma Translate resource.\n"
                      "-v                Verbose: show progress of compiler.\n";

// The complaint comes before the usage text. An empty one gives the bare usage, as for -d without
// a definition.
std::string usage(const std::string &before) { return before + kUsage; }

// A source with one resource: a compile of it succeeds, with -o too.
const char kSource[] = "/* source */\ntypedef long T;\nresourceclass T 1;\nT 1 = 0;\n";

// The file lines of a database description.
std::string filesOf(const std::string &listed) {
    std::string files;
    for (size_t at = 0; at < listed.size();) {
        size_t end = listed.find('\n', at);
        // A last line without a newline ends at the last character, so the substring below still
        // takes it whole and the next position equals the size, which ends the loop.
        if (end == std::string::npos) end = listed.size() - 1;
        if (listed.compare(at, 5, "file ") == 0) files += listed.substr(at, end - at + 1);
        at = end + 1;
    }
    return files;
}

// A missing file reads as an empty string, so a caller that must tell the two apart needs stat as
// well.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The result includes "." and "..", which expected sets must therefore list. A directory that
// can't be opened gives an empty set.
std::set<std::string> entries(const std::string &directory) {
    std::set<std::string> names;
    DIR *dir = ::opendir(directory.c_str());
    while (dir) {
        struct dirent *e = ::readdir(dir);
        if (!e) break;
        names.insert(e->d_name);
    }
    if (dir) ::closedir(dir);
    return names;
}

class CompileCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array, and dir_ can
        // be taken only after the call.
        char pattern[] = "/tmp/mkrescmdXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::unsetenv("RSC_COMP");
        write("x.r", kSource);
        write("x.h", "/* header source */\n");
    }
    void TearDown() override {
        // Zero switches the injected allocation failure off, so that it can't reach into the next
        // test.
        host::failAllocationAfter(0);
        ::unsetenv("RSC_COMP");
        // TearDown also runs when SetUp failed at mkdtemp. dir_ is then empty and rm -rf has no
        // operand, so nothing is deleted.
        std::system(("rm -rf " + dir_).c_str());
    }
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    void write(const std::string &name, const std::string &text) {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    host::CommandOutput mkres(const std::vector<std::string> &words) {
        return host::runMkres(host::builtModulePath("mkresdlm"), words);
    }
    std::string dir_;
};

// The expected text is compared with the whole output, not searched for in it, so an empty string
// demands a silent compile.
struct UsageCase {
    std::vector<std::string> words; // "@" stands for the path of x.r
    std::string expected;
    int status;
};

TEST_F(CompileCommandTest, TheCommandLineAndItsMessages) {
    std::string x = path("x.r");
    std::vector<std::string> manyI;
    for (int k = 0; k < 40; ++k) manyI.insert(manyI.end(), {"-i", dir_});
    // Without its last two words the list holds 39 pairs of -i and a directory, the most that is
    // accepted; manyI keeps 40. The input name is added only afterwards, so that the cut removes a
    // whole pair.
    std::vector<std::string> enoughI(manyI.begin(), manyI.end() - 2);
    manyI.push_back("@");
    enoughI.push_back("@");
    // Names are compared without regard to case, and a backslash counts as a slash, so X.R and
    // \x.r both collide with x.r. A bare -h takes the header name from the input, which is why the
    // input x.h collides with its own header. The word USER is skipped in front of the input file
    // but is an extraneous file after it.
    const UsageCase cases[] = {
        {{}, usage("An input file name must be specified.\n"), 1},
        {{"-o"}, usage("Expected name of output resource file after -o.\n"), 1},
        {{"@", "-o"}, usage("Expected name of output resource file after -o.\n"), 1},
        {{"-o", "", "@"}, usage("Expected name of output resource file after -o.\n"), 1},
        {{"@", "-i"}, usage("Expected name of include directory after -i.\n"), 1},
        {{"@", "-t"}, usage("Expected name of translation directory after -t.\n"), 1},
        {{"@", "-ho"}, usage("Expected name of header file after -ho.\n"), 1},
        {manyI, usage("Too many directories for -i (at most 39).\n"), 1},
        {enoughI, "", 0},
        {{"-q", "@"}, usage("Unknown switch q\n"), 1},
        {{"-zq", "@"}, usage("Unknown switch z\n"), 1},
        {{"-z", "@"}, usage("Unknown switch z\n"), 1},
        {{"-", "@"}, usage("Unknown switch \n"), 1},
        {{"-d", "@"}, usage(""), 1},
        {{"#x"}, usage("#x not recognized.\n"), 1},
        {{"@", "USER"},
         usage("more than one input file not supported.\n1st file -> (" + x +
               ")\nextraneous file -> (USER)\n"),
         1},
        {{"USER", "@"}, "", 0},
        {{"@", "@"},
         usage("more than one input file not supported.\n1st file -> (" + x + ")\nextraneous file -> (" + x +
               ")\n"),
         1},
        // Verbose: the banner, then a progress mark per statement of the file.
        {{"-v", "@"}, "05.05.01.57 \n\n" + x + ": ####", 0},
        {{"-c", "-r", "-s", "-w", "-p", "-pi", "-zi", "-zs", "-h", "-hx", "-v", "-v", "-dNAME=1", "-fpc",
          "-i", dir_, "-t" + dir_, "@"},
         "05.05.01.57 \n\n" + x + ": ####",
         0},
        {{"-h", "@"}, "", 0},
        {{"-ho" + path("x.r"), "@"}, "", 0}, // nothing is refused without -o
        {{"-o", path("X.R"), "@"}, "Output file must not be the input file (" + path("X.R") + ").\n", 1},
        {{"-o" + dir_ + "\\x.r", "@"}, "Output file must not be the input file (" + dir_ + "\\x.r).\n", 1},
        {{"-o", path("out.rsc"), "-ho", path("x.r"), "@"},
         "Header file must not be the input or output file (" + path("x.r") + ").\n",
         1},
        {{"-o", path("out.rsc"), "-ho", path("OUT.rsc"), "@"},
         "Header file must not be the input or output file (" + path("OUT.rsc") + ").\n",
         1},
        {{"-o", path("out.rsc"), "-h", path("x.h")},
         "Header file must not be the input or output file (" + path("x.h") + ").\n",
         1},
        // x.r has no command table: the header is refused, the compile is not.
        {{"-o", path("out.rsc"), "-ho", path("other.h"), "@"},
         "   Generating header file (" + path("other.h") +
             ") ...command table not found in resource file -  aborted.\n",
         0},
    };
    for (const UsageCase &c : cases) {
        std::vector<std::string> words;
        std::string shown;
        for (const std::string &w : c.words) {
            // Only a word that is exactly "@" is replaced. The joined words name the failing case
            // in the test's output.
            words.push_back(w == "@" ? x : w);
            shown += w + " ";
        }
        host::CommandOutput out = mkres(words);
        EXPECT_EQ(out.out, c.expected) << shown;
        EXPECT_EQ(out.status, c.status) << shown;
        // Even usage errors and refusals go to the ordinary output; the error stream must stay
        // empty.
        EXPECT_EQ(out.err, "") << shown;
    }
    EXPECT_EQ(readFile(path("x.r")), kSource) << "the input is never overwritten";
    EXPECT_EQ(readFile(path("x.h")), "/* header source */\n");
    // out.rsc comes from the last case alone, as the earlier ones naming it were refused. other.h
    // must be absent: a header given up for want of a command table leaves no file.
    EXPECT_EQ(entries(dir_), (std::set<std::string>{".", "..", "x.r", "x.h", "out.rsc"}))
        << "only the compile that succeeded with -o wrote";
}

TEST_F(CompileCommandTest, TheInputNameGetsDotROnlyWithoutAnExtension) {
    struct Case {
        std::string word;
        std::string message;
    };
    // With a 19-character directory the name gets 127 - 19 - 1 - 2 = 105 n's: 19 + 1 + 105 is 125,
    // and ".r" makes 127, the longest name accepted. One more n makes 128 and is refused before
    // any attempt to open it.
    std::string longName = dir_ + "/" + std::string(127 - dir_.size() - 1 - 2, 'n'); // 127 with ".r"
    std::string tooLong = longName + "n";                                            // 128 with ".r"
    // The dot in dir.d belongs to a directory, so that name still gets ".r", while src.txt keeps
    // its own extension. adir.r exists but is a directory, and that counts as a file that can't be
    // opened.
    const Case cases[] = {
        {path("src"), path("src.r") + ": can't open\n"},
        {path("src.txt"), path("src.txt") + ": can't open\n"},
        {dir_ + "/dir.d\\src", dir_ + "/dir.d\\src.r: can't open\n"},
        {longName, longName + ".r: can't open\n"},
        {tooLong, tooLong + ": file name too long\n"},
        {dir_ + "/adir.r", dir_ + "/adir.r: can't open\n"},
    };
    ::mkdir((dir_ + "/adir.r").c_str(), 0700);
    for (const Case &c : cases) {
        host::CommandOutput out = mkres({c.word});
        EXPECT_EQ(out.out, c.message);
        EXPECT_EQ(out.status, 1);
    }
    // Written only after the loop, because the first case needs src.r to be missing and this file
    // would be found for it.
    write("SRC.R", kSource);
    EXPECT_EQ(mkres({path("src")}).status, 0) << "found without regard to case";
}

TEST_F(CompileCommandTest, TheDatabaseListsTheInputFile) {
    host::CommandOutput out = host::runSourcer(host::builtModulePath("mkresdlm"), {"USER", path("x")});
    EXPECT_EQ(filesOf(out.out), "file 0 " + path("x.r") + "\n");
    EXPECT_EQ(out.status, 0);
    // The input file is entered in the database even when it can't be opened, so the description
    // still lists it after the message.
    out = host::runSourcer(host::builtModulePath("mkresdlm"), {path("none")});
    EXPECT_EQ(out.out, path("none.r") + ": can't open\nfile 0 " + path("none.r") + "\n");
    EXPECT_EQ(out.status, 1);
}

TEST_F(CompileCommandTest, RscCompAndResponseFilesMakeTheCommandLine) {
    // The input name is reached through two levels of response files, the inner one quoted, which
    // stays within the nesting limit.
    write("inner.rsp", "\"" + path("x.r") + "\"\n");
    write("outer.rsp", "-c\n@" + path("inner.rsp") + "\n");
    ::setenv("RSC_COMP", "-v -s", 1);
    host::CommandOutput out = mkres({"@" + path("outer.rsp")});
    // The banner proves that -v arrived from RSC_COMP, and the file name that the inner response
    // file was read.
    EXPECT_EQ(out.out, "05.05.01.57 \n\n" + path("x.r") + ": ####");
    EXPECT_EQ(out.status, 0);
    write("self.rsp", "@" + path("self.rsp") + "\n");
    // RSC_COMP still holds -v here, yet no banner is expected: the words are gathered completely
    // before the compile prints anything of its own.
    out = mkres({path("x.r"), "@" + path("self.rsp")});
    EXPECT_EQ(out.out, "Response file nest level exceeded (3).\n");
    EXPECT_EQ(out.status, 1);
    out = mkres({"@" + path("missing.rsp")});
    EXPECT_EQ(out.out, "Can't open response file -> \"@" + path("missing.rsp") + "\"\n");
    EXPECT_EQ(out.status, 1);
}

TEST_F(CompileCommandTest, AModuleThatDoesNotLoadIsStatusTwo) {
    // Status 2 sets a failed load apart from a failed compile, which gives 1. The reason goes to
    // the error stream, unlike the messages of a compile.
    host::CommandOutput out = host::runMkres(path("nosuch.so"), {path("x.r")});
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.err, "");
    EXPECT_EQ(out.out, "");
}

TEST_F(CompileCommandTest, AFatalEndBeforeTheOutputOpensLeavesTheNamedFileOrDirectoryAsItWas) {
    write("keep.rsc", "precious");
    ::mkdir(path("emptydir").c_str(), 0700);
    for (const char *target : {"keep.rsc", "emptydir"}) {
        write("keep.rsc", "precious"); // the success of the first target wrote it
        host::ResourceCompiler compiler;
        std::string error;
        ASSERT_TRUE(compiler.load(host::builtModulePath("mkresdlm"), error)) << error;
        // Taken after the load, so that blocks the loaded module holds for its lifetime are not
        // counted against a compile.
        size_t baseline = host::liveBlockCount();
        bool sawFatal = false, sawSuccess = false;
        // Each round moves the injected failure one allocation further, so the compile is broken
        // off at a later point each time until one gets through. The bound of 100 ends the search
        // for emptydir, where no compile succeeds.
        for (unsigned long failing = 1; !sawSuccess && failing < 100; ++failing) {
            host::failAllocationAfter(failing);
            host::ResourceCompiler::Compile run = compiler.compile({"-o", path(target), path("x.r")});
            // Switched off at once, so that the clean-up and the checks below run without an
            // injected failure.
            host::failAllocationAfter(0);
            if (run.messages.find("Insufficient memory") != std::string::npos) sawFatal = true;
            if (run.status == 0)
                sawSuccess = true;
            else
                EXPECT_TRUE(run.status == 1 || run.status == -116) << "allocation " << failing;
            // The check works both ways: status -116 must come with no database, and status 1 or 0
            // must come with one.
            EXPECT_EQ(run.db == nullptr, run.status == -116) << "allocation " << failing;
            compiler.destroy(run.db);
            compiler.resetMessages();
            // The database and the messages are released first, so a block above the baseline is
            // one the compile left behind.
            EXPECT_EQ(host::liveBlockCount(), baseline) << "allocation " << failing;
            // A successful compile has rewritten keep.rsc when that is the target, so the checks
            // for an untouched file apply only to failed rounds.
            if (sawSuccess) break;
            // A fatal end leaves the file as it was, or (once the output
            // was opened) deletes the partial file: never a damaged one.
            std::string kept = readFile(path("keep.rsc"));
            struct stat keptStat;
            // stat tells a deleted file from one cut to nothing, since readFile gives an empty
            // string for both and only the first is allowed.
            bool keptExists = ::stat(path("keep.rsc").c_str(), &keptStat) == 0;
            EXPECT_TRUE(kept == "precious" || !keptExists) << "allocation " << failing;
            // Put back so that the next round again has an existing file to preserve.
            if (!keptExists) write("keep.rsc", "precious");
            struct stat st;
            EXPECT_TRUE(::stat(path("emptydir").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << failing;
        }
        EXPECT_TRUE(sawFatal) << "a pool's allocation failed inside the compile";
        // A directory never opens as the output file: every compile fails.
        EXPECT_EQ(sawSuccess, std::string(target) != "emptydir");
    }
}

TEST_F(CompileCommandTest, TwoCompilesInARowInheritNothing) {
    write("y.r", kSource);
    host::ResourceCompiler compiler;
    std::string error;
    ASSERT_TRUE(compiler.load(host::builtModulePath("mkresdlm"), error)) << error;
    struct Step {
        std::vector<std::string> words;
        std::string messages;
        int status;
        std::string file;
    };
    // Refused and successful compiles alternate, each leaving something the next must not see. The
    // first sets -v, and the silent second shows that it is gone; the fifth has no input at all,
    // so its database must list no file, not even y.r from the step before.
    const Step steps[] = {
        {{"-v", "-o", path("x.r"), "-i", dir_, path("x.r")},
         "05.05.01.57 \nOutput file must not be the input file (" + path("x.r") + ").\n",
         1,
         path("x.r")},
        {{path("y")}, "", 0, path("y.r")},
        {{"-ho", path("y.r"), "-o", path("out.rsc"), path("y.r")},
         "Header file must not be the input or output file (" + path("y.r") + ").\n",
         1,
         path("y.r")},
        {{"-o", path("out.rsc"), path("y.r")}, "", 0, path("y.r")}, // no header: -h is gone
        {{}, usage("An input file name must be specified.\n"), 1, ""},
        {{path("x.r")}, "", 0, path("x.r")},
    };
    for (const Step &step : steps) {
        // The messages are not reset between steps, so the exact comparison also shows that each
        // run reports its own text only.
        host::ResourceCompiler::Compile run = compiler.compile(step.words);
        EXPECT_EQ(run.messages, step.messages);
        EXPECT_EQ(run.status, step.status);
        // The description is taken while the database still exists; it is destroyed at the end of
        // the step.
        std::string listed = compiler.describe(run.db);
        EXPECT_EQ(filesOf(listed), step.file.empty() ? "" : "file 0 " + step.file + "\n")
            << "one file per database";
        compiler.destroy(run.db);
    }
}

TEST_F(CompileCommandTest, AHundredCompilesInOneLoadLeaveBothHeapsAtTheirBaselines) {
    write("words.rsp", "-v\n-c " + path("x.r") + "\n");
    ::setenv("RSC_COMP", "-s -w", 1);
    host::ResourceCompiler compiler;
    std::string error;
    // This test loads a different module from the others, one that exports the hook function
    // looked up by name below.
    ASSERT_TRUE(compiler.load(MKRESDLM_TESTABLE_PATH, error)) << error;
    auto hooksFunction = reinterpret_cast<RescompTestHooksFunction>(
        host::moduleSymbol(compiler.module(), "mkresdlm_testHooks"));
    ASSERT_NE(hooksFunction, nullptr);
    const RescompTestHooks *hooks = hooksFunction();
    size_t hostBaseline = host::liveBlockCount();
    // The module's own runtime heap is counted apart from the host's blocks, so a leak on either
    // side shows. Both baselines are taken after the load.
    size_t runtimeBaseline = hooks->liveRuntimeBlocks();
    // Different ways for a compile to end: success through a response file, a refused output name,
    // an unknown switch, a missing input, and an output with a header that can't be generated.
    // With k % 5 each line runs 20 times, always after a different one.
    const std::vector<std::string> commandLines[] = {
        {"@" + path("words.rsp")},
        {"-o", path("x.r"), path("x.r")},
        {"-q"},
        {path("missing")},
        {"-o", path("out.rsc"), "-h", "-i", dir_, path("x.r")},
    };
    for (int k = 0; k < 100; ++k) {
        host::ResourceCompiler::Compile run = compiler.compile(commandLines[k % 5]);
        // Failed compiles must deliver a database too; these failures come from the command line
        // or the input, not from memory running out.
        EXPECT_NE(run.db, nullptr);
        compiler.destroy(run.db);
        compiler.resetMessages();
        // An assertion that stops the test, because after one leak the count would be off for the
        // later compiles as well and hide which one caused it.
        ASSERT_EQ(host::liveBlockCount(), hostBaseline) << "compile " << k;
        ASSERT_EQ(hooks->liveRuntimeBlocks(), runtimeBaseline) << "compile " << k;
    }
}

} // namespace

namespace {

struct ProcessRun {
    int status;
    std::string out;
};

// The arguments go through the shell unquoted, so the caller may pass several words in one string
// but no names with spaces or shell characters. The error stream is discarded.
ProcessRun runTessa(const std::string &arguments) {
    ProcessRun run{-1, ""};
    FILE *pipe = ::popen((std::string(TESSA_PROGRAM) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    char piece[512];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, pipe)) > 0) run.out.append(piece, n);
    int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code. A program ended by a signal reports -1, the
    // same value as a pipe that never opened.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(TessaProgram, MkresAndSourcerRunAsCommands) {
    ProcessRun usageRun = runTessa("mkres");
    EXPECT_EQ(usageRun.status, 1);
    EXPECT_EQ(usageRun.out, usage("An input file name must be specified.\n"));
    char pattern[] = "/tmp/mkresprogXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::ofstream(dir + "/a.r") << "typedef long T; resourceclass T 1; T 1 = 0;\n";
    ProcessRun compiled = runTessa("mkres -v " + dir + "/a");
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.out, "05.05.01.57 \n\n" + dir + "/a.r: ####");
    ProcessRun listed = runTessa("sourcer " + dir + "/A.r");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "file 0 " + dir + "/A.r\nresource type 1 id 1 alias (none) lines 1-1\n  field 0\n");
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
