// The platform switch -f and the start-up platform of a compile: a row
// chosen by the word it begins with, the first row for an empty word, an
// unknown name reported with the platform kept, and "native" at the start
// of every compile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_props.h"
#include "driver/compile_driver.h"
#include "sourcer/sourcer_api.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

struct Compiled {
    int status;
    int32_t format;
    std::string messages;
};

Compiled compileWith(std::vector<std::string> words, const std::string &source = "") {
    // One file per process: ctest runs the cases of this file side by side.
    std::string path = testing::TempDir() + "platform" + std::to_string(getpid()) + ".r";
    // One resource, so that the compile has nothing to say about it.
    std::ofstream(path) << source << "typedef long T; resourceclass T 1; T 1 = 0;\n";
    words.insert(words.begin(), "mkres");
    words.push_back(path);
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    SourcerDb *db = nullptr;
    Compiled out{};
    out.status = compile_entry(&db, static_cast<int>(argv.size()), argv.data());
    out.format = dataFormat_currentFormat();
    const char *printed = messageBufferText();
    out.messages = printed ? printed : "";
    if (db) sourcer::destroyDataBase(db);
    std::remove(path.c_str());
    return out;
}

TEST(PlatformSwitch, SelectsTheRowTheWordBegins) {
    struct Case {
        std::vector<std::string> words;
        int32_t format;
        const char *messages;
    } cases[] = {
        {{}, 10, ""},
        {{"-f"}, 0, ""},    // empty: the first row, 4x
        {{"-fp"}, 1, ""},   // pc before packedLittleEndian and powerMac
        {{"-fpo"}, 14, ""}, // powerMac
        {{"-fclipperX"}, 21, ""},
        {{"-fmac", "-famiga"}, 3, "Unknown platform amiga\n"},
        {{"-famiga"}, 10, "Unknown platform amiga\n"},
        {{"-fMAC"}, 10, "Unknown platform MAC\n"},
    };
    for (const Case &c : cases) {
        Compiled out = compileWith(c.words);
        EXPECT_EQ(out.status, 0) << (c.words.empty() ? "" : c.words.back());
        EXPECT_EQ(out.format, c.format) << (c.words.empty() ? "" : c.words.back());
        EXPECT_EQ(out.messages, c.messages) << (c.words.empty() ? "" : c.words.back());
    }
}

TEST(PlatformSwitch, PragmaChangesThePlatformFromItsLineOn) {
    Compiled out = compileWith({"-fmac"}, "#pragma sparc\n");
    EXPECT_EQ(out.format, 4);
    // The next compile starts from native again.
    EXPECT_EQ(compileWith({}).format, 10);
}

} // namespace
