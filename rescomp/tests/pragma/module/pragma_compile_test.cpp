// Pragmas inside whole compiles through the shipped module, as `tessa
// mkres` runs it: the dispatcher's warnings and errors with the file and
// the directive's line, the compile's status, and the platform switch -f
// (an unknown name is reported and the compile goes on).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resource_compiler.h"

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

} // namespace
