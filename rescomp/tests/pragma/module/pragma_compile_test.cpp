// Pragmas inside whole compiles through the shipped module, as `tessa
// mkres` runs it: the dispatcher's warnings and errors with the file and
// the directive's line, the compile's status, and the platform switch -f
// (an unknown name is reported and the compile goes on); and a hundred
// compiles with pragmas (translation tables loaded, a fatal translate) in
// one load, both heaps back at their baselines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_control.h"
#include "module/test_hooks.h"
#include "resource_compiler.h"
#include "rsc_writer.h"

namespace {

struct CompileCase {
    std::vector<std::string> switches;
    const char *source;
    const char *messages; // the lines the compile reported, in order
    int status;
};

const CompileCase kCases[] = {
    {{},
     "#pragma nosuch\n#pragma pc\n#pragma littleEndian\n",
     "prag.r(1) : warning: pragma not recognized.\n",
     0},
    {{}, "\n#pragma Version\n#pragma Ident \"x\"\n", "prag.r(2): Hexadecinmal Version expected.\n", 1},
    {{},
     "#pragma shortAlign 3\n#pragma longAlign 8\n",
     "prag.r(1) : warning: #pragma directive ignored.\n",
     0},
    {{},
     "#pragma pushDataProps\n\n#pragma pushDataProps\n#pragma popDataProps\n#pragma popDataProps\n",
     "prag.r(3) : warning: Data properties cannot be pushed again\n"
     "prag.r(5) : warning: There are no pushed properties to be popped\n",
     0},
    {{},
     "#pragma alias nope\n",
     "prag.r(1) : warning: alias name could not be parsed.\nprag.r(1) : warning: #pragma directive "
     "ignored.\n",
     0},
    {{},
     "#pragma incompatiblePointers push loud\n",
     "prag.r(1) : warning: Expected \"pop\", \"ignore\", \"warn\", or \"error\"\n",
     0},
    {{},
     "#pragma translate \"nowhere.rsc\"\nlater\n",
     "prag.r(1): Cannot load translation resource file:\nnowhere.rsc.\n",
     1},
    {{"-famiga"}, "#pragma mac\n", "Unknown platform amiga\n", 0},
    {{"-f"}, "", "", 0},
    {{"-fp"}, "", "", 0},
};

TEST(PragmaCompile, MessagesAndStatus) {
    for (const CompileCase &c : kCases) {
        std::string path = testing::TempDir() + "prag" + std::to_string(getpid()) + "/prag.r";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << c.source;
        std::vector<std::string> words = c.switches;
        words.push_back(path);
        host::CommandOutput output = host::runMkres(MKRESDLM_PATH, words);
        EXPECT_EQ(output.status, c.status) << c.source;
        // Messages name the file with its directory; compare from the file name on.
        std::string reported;
        for (size_t start = 0, end; (end = output.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            std::string line = output.out.substr(start, end - start + 1);
            // The sources define no resource: the compile's closing notice
            // about it is not what the table checks.
            if (line == "There must be at least 1 resource defined. Aborted.\n") continue;
            size_t name = line.find("prag.r(");
            reported += name == std::string::npos ? line : line.substr(name);
        }
        EXPECT_EQ(reported, c.messages) << c.source;
        EXPECT_EQ(output.err, "") << c.source;
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
}

TEST(PragmaCompile, AHundredCompilesInOneLoadLeaveBothHeapsAtTheirBaselines) {
    std::string dir = testing::TempDir() + "pragheap" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    rsc::ResourceFileWriter writer;
    writer.add(0x43586C74, -1, std::vector<uint8_t>(256, 'x'));
    std::string failure;
    ASSERT_TRUE(writer.write(dir + "/table.rsc", failure)) << failure;
    std::ofstream(dir + "/good.r")
        << "#pragma translate \"table.rsc\"\n#pragma alias \"a\"\n#pragma Ident \"i\"\n"
           "#pragma mac\n#pragma pushDataProps\n#pragma nosuch\n";
    std::ofstream(dir + "/fatal.r") << "#pragma alias \"a\"\n#pragma translate \"missing.rsc\"\n";
    host::ResourceCompiler compiler;
    std::string error;
    ASSERT_TRUE(compiler.load(MKRESDLM_TESTABLE_PATH, error)) << error;
    auto hooksFunction = reinterpret_cast<RescompTestHooksFunction>(
        host::moduleSymbol(compiler.module(), "mkresdlm_testHooks"));
    ASSERT_NE(hooksFunction, nullptr);
    const RescompTestHooks *hooks = hooksFunction();
    size_t hostBaseline = host::liveBlockCount();
    size_t runtimeBaseline = hooks->liveRuntimeBlocks();
    const std::vector<std::string> commandLines[] = {
        {"-t", dir, "-fsparc", dir + "/good.r"},
        {"-t", dir, dir + "/fatal.r"},
    };
    for (int k = 0; k < 100; ++k) {
        host::ResourceCompiler::Compile run = compiler.compile(commandLines[k % 2]);
        EXPECT_EQ(run.status, k % 2) << run.messages;
        EXPECT_NE(run.db, nullptr);
        compiler.destroy(run.db);
        compiler.resetMessages();
        ASSERT_EQ(host::liveBlockCount(), hostBaseline) << "compile " << k;
        ASSERT_EQ(hooks->liveRuntimeBlocks(), runtimeBaseline) << "compile " << k;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
