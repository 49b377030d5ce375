// The parser's #if evaluator inside a whole compile: `mkres -p` over the
// shipped module with conditions that need sizeof, casts and the narrow
// kinds, and the parser's messages with their file and line (in the
// message buffer, which the command prints on its standard output).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "resource_compiler.h"

namespace {

struct CompileCase {
    const char *source;
    const char *listed;   // a word the listing must hold
    const char *unlisted; // a word it must not hold
    const char *messages; // lines the compile reported (after the file's directory), "" for none
    int status;
};

const CompileCase kCases[] = {
    {"#if (char)1 && (char)1\ntypedef long yes;\n#else\ntypedef long no;\n#endif\n", "yes", "no", "", 0},
    {"#define N 3\n#if sizeof(long[N]) == 12 && (unsigned char)300 == 44\ntypedef long yes;\n#else\ntypedef "
     "long no;\n#endif\n",
     "yes", "no", "", 0},
    {"#if 1 ? 2 : 0U\ntypedef long yes;\n#else\ntypedef long no;\n#endif\n", "yes", "no", "", 0},
    {"#if 7 / 0\ntypedef long yes;\n#else\ntypedef long no;\n#endif\n", "no", "yes",
     "cond.r(2): division by zero\n", 1},
    {"\n\n#if (1, 2)\ntypedef long yes;\n#endif\n", "", "yes",
     "cond.r(4): Only constant expressions are allowed.\ncond.r(4): not a constant expression\n", 1},
};

TEST(ConditionCompile, MkresListing) {
    for (const CompileCase &c : kCases) {
        std::string path = testing::TempDir() + "cond.r";
        std::ofstream(path) << c.source;
        host::CommandOutput output = host::runMkres(MKRESDLM_PATH, {"-p", path});
        EXPECT_EQ(output.status, c.status) << c.source;
        if (*c.listed) {
            EXPECT_NE(output.out.find(c.listed), std::string::npos) << c.source << output.out;
        }
        EXPECT_EQ(output.out.find(c.unlisted), std::string::npos) << c.source << output.out;
        std::string expected = c.messages;
        for (size_t start = 0, end; (end = expected.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_NE(output.out.find(expected.substr(start, end - start + 1)), std::string::npos)
                << c.source << output.out;
        EXPECT_EQ(output.err, "") << c.source;
        std::remove(path.c_str());
    }
}

} // namespace
