// The generated header as C: compiled by gcc with a file that includes it
// and asserts every expected value with _Static_assert (and, as a check on
// the check, one wrong value makes the compile fail).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "header_test_support.h"

namespace {

// The tables use every level and numbers whose top bit is set, such as 200 = 0xc8 and 128 = 0x80.
// windowMan is the one REQ entry; the ids 100000 and 100001 need more than 16 bits.
const char kTables[] =
    "CmdTable 1 = { ENTRY(3, 2, 2, 0, \"view\"), ENTRY(200, 3, 27, 1, \"windowMan\"), ENTRY(255, 0, 28, 0, "
    "\"last\") };\n"
    "CmdTable 2 = { ENTRY(1, 0, 0, 0, \"zoom\"), ENTRY(2, 0, 0, 0, \"pan\") };\n"
    "CmdTable 3 = { ENTRY(9, 4, 0, 0, \"level2\") };\n"
    "CmdTable 4 = { ENTRY(10, 5, 0, 0, \"level3\"), ENTRY(11, 0, 0, 0, \"other3\") };\n"
    "CmdTable 5 = { ENTRY(12, 6, 0, 0, \"level4\") };\n"
    "CmdTable 6 = { ENTRY(13, 0, 0, 0, \"level5\"), ENTRY(14, 0, 0, 0, \"other5\") };\n"
    "ExtTable 100000 = { XENTRY(128, 100001, 11, 0, \"ext\") };\n"
    "ExtTable 100001 = { XENTRY(4, 0, 0, 0, \"sub\") };\n";

struct Expected {
    const char *name;
    uint32_t value;
};

// Listed in the order of the header's lines. The test removes CMD_WINDOWMAN by its position, index
// 3, so a new entry must not go before it. At levels four and five, 12 and 13 share the last byte:
// 12 << 4 | 13 = 0xcd.
const Expected kExpected[] = {
    {"CMD_VIEW", 0x03000000u},
    {"CMD_VIEW_ZOOM", 0x03010000u},
    {"CMD_VIEW_PAN", 0x03020000u},
    {"CMD_WINDOWMAN", 0xc8000000u},
    {"CMD_WINDOWMAN_LEVEL2", 0xc8090000u},
    {"CMD_WINDOWMAN_LEVEL2_LEVEL3", 0xc8090a00u},
    {"CMD_WINDOWMAN_LEVEL2_LEVEL3_LEVEL4", 0xc8090ac0u},
    {"CMD_WINDOWMAN_LEVEL2_LEVEL3_LEVEL4_LEVEL5", 0xc8090acdu},
    {"CMD_WINDOWMAN_LEVEL2_LEVEL3_LEVEL4_OTHER5", 0xc8090aceu},
    {"CMD_WINDOWMAN_LEVEL2_OTHER3", 0xc8090b00u},
    {"CMD_LAST", 0xff000000u},
    {"CMD_EXT", 0x80000000u},
    {"CMD_EXT_SUB", 0x80040000u},
};

// Takes a range that excludes last, so one loose Expected works as well as the list. The macro's
// name is also the assertion's text, so gcc's output names the value that is wrong.
std::string assertions(const Expected *first, const Expected *last) {
    std::string text = "#include \"cmds.h\"\n";
    // The longest name has 41 characters and appears twice; its line comes to 119.
    char line[200];
    for (const Expected *e = first; e != last; ++e) {
        std::snprintf(line, sizeof line, "_Static_assert(%s == 0x%08xu, \"%s\");\n", e->name, e->value,
                      e->name);
        text += line;
    }
    return text;
}

TEST(HeaderInC, GccCompilesTheHeaderWithEveryValueAsserted) {
    for (const char *prelude : {headertest::kFlagsWordPrelude, headertest::kBitFieldPrelude}) {
        for (const std::vector<std::string> &extra : {std::vector<std::string>{}, {"-c"}}) {
            headertest::Folder folder;
            folder.write("cmds.r", std::string(prelude) + kTables);
            std::vector<std::string> words = extra;
            words.insert(words.end(), {"-h", "-o@/cmds.rsc", "@/cmds.r"});
            headertest::Compile run = headertest::compile(folder, words);
            // An assertion that ends the test, since gcc could say nothing useful about a header
            // from a failed compile.
            ASSERT_EQ(run.status, 0) << run.messages;
            ASSERT_EQ(run.messages, "   Generating header file (@/cmds.h) ... done.\n");
            std::vector<Expected> expected(std::begin(kExpected), std::end(kExpected));
            // With -c the REQ entry has no line of its own.
            if (!extra.empty()) expected.erase(expected.begin() + 3);
            folder.write("check.c", assertions(expected.data(), expected.data() + expected.size()));
            // Checking the syntax is enough: gcc evaluates _Static_assert without producing an
            // object file. -Werror turns any warning about the header itself into a failure.
            std::string gcc =
                "gcc -std=c11 -Wall -Wextra -Werror -pedantic -fsyntax-only -I" + folder.dir() + " ";
            headertest::CommandRun compiled = headertest::runCommand(gcc + folder.path("check.c"));
            EXPECT_EQ(compiled.status, 0) << compiled.output << folder.read("cmds.h");
            // The same assertions against a wrong value do not compile.
            Expected wrong{"CMD_VIEW_ZOOM", 0x03020000u};
            folder.write("wrong.c", assertions(&wrong, &wrong + 1));
            EXPECT_NE(headertest::runCommand(gcc + folder.path("wrong.c")).status, 0);
            // With -c, the REQ entry's macro is not defined at all.
            if (!extra.empty()) {
                // The #error line ends the compile if the macro is defined. The typedef is needed
                // because -pedantic with -Werror refuses a source without declarations, and the
                // header holds only macros.
                folder.write("absent.c", "#include \"cmds.h\"\n#ifdef CMD_WINDOWMAN\n#error defined\n#endif\n"
                                         "typedef int notEmpty;\n");
                EXPECT_EQ(headertest::runCommand(gcc + folder.path("absent.c")).status, 0);
            }
        }
    }
}

} // namespace
