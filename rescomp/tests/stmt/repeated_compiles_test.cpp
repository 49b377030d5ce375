// A hundred compiles in one load of the module's test build: aliases with
// and without -o and in format 0, includes, extended attributes, errors
// and fatal ends (nesting too deep, a duplicate type id, both while alias
// tables are held), each compile's database destroyed, and after every one
// the host heap and the module's C-runtime heap back at their baselines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_control.h"
#include "module/test_hooks.h"
#include "resource_compiler.h"
#include "stmt_test_support.h"

namespace {

TEST(RepeatedCompiles, AHundredInOneLoadLeaveBothHeapsAtTheirBaselines) {
    stmttest::Folder folder;
    // Included by good.r, bad.r and deep.r; the open array s takes strings of different lengths.
    folder.write("inc.h", "typedef struct { long n; char s[]; } Entry;\n"
                          "typedef struct { long n; } __extattrlist__;\n");
    folder.write("good.r", "#include \"inc.h\"\nresourceclass __extattrlist__ 0x7841744C;\n"
                           "resourceclass Entry 0x456E7472 extendedAttributes;\n"
                           "#pragma alias \"one\"\nEntry 1 = {1, \"first\"} extendedAttributes {5};\n"
                           "#pragma alias \"two\"\nEntry 1 = {2, \"second\"}, 2 = {3, \"third\"};\n"
                           "Entry 2 = {4, \"duplicate\"};\n");
    folder.write("bad.r",
                 "#include \"inc.h\"\nresourceclass Entry 1;\n#pragma alias \"x\"\nEntry 1 = {1, 2, 3};\n"
                 "Entry 2 = {;\nnothing here;\n");
    // The 300 opening braces exceed the limit of 256. Entry 1 comes first so that an aliased
    // resource already exists when the compile stops.
    folder.write("deep.r",
                 "#include \"inc.h\"\nresourceclass Entry 1;\n#pragma alias \"x\"\nEntry 1 = {1, \"a\"};\n"
                 "Entry 2 = " +
                     std::string(300, '{') + "\n");
    folder.write("dup.r", "typedef long A; typedef long B;\nresourceclass A 5, B 5;\n#pragma alias \"held\"\n"
                          "A 1 = 1;\nB 1 = 2;\n");
    host::ResourceCompiler compiler;
    std::string error;
    ASSERT_TRUE(compiler.load(MKRESDLM_TESTABLE_PATH, error)) << error;
    // The counter is looked up by name in the loaded module, because the module's C-runtime heap
    // is counted apart from the host's.
    auto hooksFunction = reinterpret_cast<RescompTestHooksFunction>(
        host::moduleSymbol(compiler.module(), "mkresdlm_testHooks"));
    ASSERT_NE(hooksFunction, nullptr);
    const RescompTestHooks *hooks = hooksFunction();
    const std::string out = folder.path("out.rsc");
    // Each row is a command line with its expected status. deep.r runs both with and without -o,
    // so the fatal end is covered with and without an output file.
    const struct {
        std::vector<std::string> words;
        int status;
    } compiles[] = {
        {{"-o", out, folder.path("good.r")}, 0},         {{folder.path("good.r")}, 0},
        {{"-o", out, "-f4x", folder.path("good.r")}, 0}, {{"-o", out, folder.path("bad.r")}, 1},
        {{"-o", out, folder.path("deep.r")}, 1},         {{folder.path("deep.r")}, 1},
        {{"-o", out, folder.path("dup.r")}, 1},          {{"-v", "-p", folder.path("good.r")}, 0},
    };
    constexpr int kKinds = sizeof compiles / sizeof compiles[0];
    // Both baselines are read after the load and the hook lookup, so blocks allocated by those
    // steps are not mistaken for leaks.
    size_t hostBaseline = host::liveBlockCount();
    size_t runtimeBaseline = hooks->liveRuntimeBlocks();
    for (int k = 0; k < 100; ++k) {
        // With eight kinds, 100 rounds make 12 full passes and 4 more, so the first four kinds run
        // 13 times and the others 12. Good compiles also follow failed ones this way.
        const auto &c = compiles[k % kKinds];
        host::ResourceCompiler::Compile run = compiler.compile(c.words);
        EXPECT_EQ(run.status, c.status) << "compile " << k << "\n" << run.messages;
        // Failed and fatal compiles must hand back a database too, and it has to be destroyed like
        // the others.
        EXPECT_NE(run.db, nullptr);
        // The database and the messages must be released before the counts below, or their blocks
        // could pass for a leak.
        compiler.destroy(run.db);
        compiler.resetMessages();
        // ASSERT ends the test at the first difference: a leaked block would make the later rounds
        // fail as well and hide which compile caused it.
        ASSERT_EQ(host::liveBlockCount(), hostBaseline) << "compile " << k;
        ASSERT_EQ(hooks->liveRuntimeBlocks(), runtimeBaseline) << "compile " << k;
    }
}

} // namespace
