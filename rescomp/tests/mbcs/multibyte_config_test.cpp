// The multibyte configuration: reading good and damaged resources (every
// count and size checked against the resource before anything is copied),
// loading through DQ from tessacore.rsc, and the string scanner and string
// length honouring lead bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lex/literal_text.h"
#include "mbcs/multibyte_config.h"
#include "mbcs_config_builder.h"
#include "support/runtime_heap.h"
#include "tests/lex/lex_test_support.h"

using namespace rescomp;
using mbcstest::ConfigBytes;

namespace {

// DQ set to a fresh directory for one test, restored afterwards.
class TemporaryDq {
public:
    explicit TemporaryDq(const std::string &tag) {
        const char *old = std::getenv("DQ");
        hadOld = old != nullptr;
        if (old) oldValue = old;
        dir = std::filesystem::temp_directory_path() / ("mbcsdq_" + std::to_string(::getpid()) + "_" + tag);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "source");
        ::setenv("DQ", dir.c_str(), 1);
    }
    ~TemporaryDq() {
        if (hadOld) {
            ::setenv("DQ", oldValue.c_str(), 1);
        } else {
            ::unsetenv("DQ");
        }
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string &name) const { return (dir / name).string(); }
    std::filesystem::path dir;

private:
    bool hadOld = false;
    std::string oldValue;
};

TEST(MultibyteConfigTest, AShiftJisConfigurationReadsItsRangesAndClasses) {
    auto bytes = mbcstest::shiftJisConfig();
    ASSERT_EQ(mbcs_readConfig(bytes.data(), bytes.size()), 0);
    const MbcsConfig &config = mbcs_config();
    EXPECT_EQ(config.positions, 2u);
    EXPECT_EQ(config.jisFlag, 1u);
    EXPECT_TRUE(mbcs_byteAllowedAt(0x95, 0));
    EXPECT_TRUE(mbcs_byteAllowedAt(0xE0, 0));
    EXPECT_FALSE(mbcs_byteAllowedAt(0xA0, 0));
    EXPECT_TRUE(mbcs_byteAllowedAt(0x5C, 1));
    EXPECT_FALSE(mbcs_byteAllowedAt(0x95, 2));
    EXPECT_FALSE(mbcs_byteAllowedAt(0x95, -1));
    ASSERT_NE(config.classes[0].text, nullptr);
    EXPECT_STREQ(config.classes[0].text, "abc");
    EXPECT_EQ(config.classes[1].text, nullptr);
    EXPECT_EQ(config.classes[9].include.count, 1u);
    mbcs_free();
    EXPECT_EQ(mbcs_config().positions, 0u);
    EXPECT_FALSE(mbcs_byteAllowedAt(0x95, 0));
}

TEST(MultibyteConfigTest, EnableZeroReadsTheClassesFromOffset32) {
    ConfigBytes c;
    c.head(0, 5);
    for (int i = 0; i < kMbcsClassCount; ++i) c.charClass({"xy", {}, {{1, 2}}});
    ASSERT_EQ(mbcs_readConfig(c.bytes.data(), c.bytes.size()), 0);
    EXPECT_EQ(mbcs_config().positions, 0u);
    EXPECT_STREQ(mbcs_config().classes[9].text, "xy");
    EXPECT_EQ(mbcs_config().classes[9].exclude.count, 1u);
    mbcs_free();
}

// Damaged resources: each is refused, leaves N at 0 and nothing allocated.
struct DamagedCase {
    const char *what;
    std::vector<uint8_t> bytes;
};

std::vector<DamagedCase> damagedCases() {
    std::vector<DamagedCase> cases;
    {
        ConfigBytes c;
        c.head(1, 2);
        cases.push_back(
            {"shorter than its head", std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + 20)});
    }
    {
        ConfigBytes c;
        c.head(1, 0x40000000);
        c.ranges({{1, 2}});
        cases.push_back({"N far beyond the resource", c.bytes});
    }
    {
        ConfigBytes c;
        c.head(1, 2);
        c.u32(0x20000000); // a range count past the end
        cases.push_back({"a range count past the end", c.bytes});
    }
    {
        ConfigBytes c;
        c.head(1, 1);
        c.u32(3);
        c.u32(1);
        c.u32(2); // one range of three
        cases.push_back({"ranges cut short", c.bytes});
    }
    {
        ConfigBytes c;
        c.head(1, 1);
        c.ranges({{0x81, 0x9F}});
        c.u32(0xFFFFFFF0u); // a class text size past the end
        cases.push_back({"a class text size past the end", c.bytes});
    }
    {
        ConfigBytes c;
        c.head(1, 1);
        c.ranges({{0x81, 0x9F}});
        c.u32(4);
        c.u32(0x64636261); // "abcd" without its zero
        c.ranges({});
        c.ranges({});
        cases.push_back({"a class text without its zero", c.bytes});
    }
    {
        ConfigBytes c;
        c.head(1, 1);
        c.ranges({{0x81, 0x9F}});
        for (int i = 0; i < 3; ++i) c.charClass({"t", {}, {}});
        cases.push_back({"classes cut short", c.bytes});
    }
    return cases;
}

TEST(MultibyteConfigTest, DamagedResourcesLeaveMultibyteHandlingOff) {
    for (const DamagedCase &c : damagedCases()) {
        size_t liveBefore = liveRuntimeBlocks();
        EXPECT_EQ(mbcs_readConfig(c.bytes.data(), c.bytes.size()), 1) << c.what;
        EXPECT_EQ(mbcs_config().positions, 0u) << c.what;
        EXPECT_FALSE(mbcs_byteAllowedAt(0x81, 0)) << c.what;
        EXPECT_EQ(liveRuntimeBlocks(), liveBefore) << c.what;
    }
}

TEST(MultibyteConfigTest, AlignUp) {
    EXPECT_EQ(mbcs_alignUp(5, 4), 8u);
    EXPECT_EQ(mbcs_alignUp(8, 8), 8u);
    EXPECT_EQ(mbcs_alignUp(3, 1), 3u);
    EXPECT_EQ(mbcs_alignUp(3, 2), 4u);
}

TEST(MultibyteConfigTest, WithoutAFileHandlingIsOffAndSilent) {
    TemporaryDq dq("none");
    lextest::Lexed got = lextest::lex("\"\x95\\\" x\"");
    EXPECT_EQ(got.messages, "");
    EXPECT_EQ(got.tokens, "78:\"\x95\\\" x\"");
}

TEST(MultibyteConfigTest, UnderDqALeadByteKeepsABackslashFromEscaping) {
    TemporaryDq dq("sjis");
    ASSERT_TRUE(mbcstest::writeConfigFile(dq.file("tessacore.rsc"), mbcstest::shiftJisConfig()));
    lextest::Lexed got = lextest::lex("\"\x95\\\" x\"");
    EXPECT_EQ(got.messages,
              "Multi-byte character processing enabled\ntext.r(1): unterminated string constant\n");
    // The backslash is the second byte of a character: the quote after it
    // closes the string, and the rest is a name and an open string.
    EXPECT_EQ(got.tokens, "78:\"\x95\\\" 77:x 78:\"");
    frontEndText_run("", {}, [] {
        EXPECT_EQ(lex_stringLength("\"\x95\\\""), 3);
        EXPECT_EQ(lex_stringLength("\"a\\n\""), 3);
    });
}

TEST(MultibyteConfigTest, ADamagedFileIsSilentlyOff) {
    TemporaryDq dq("damaged");
    auto bytes = mbcstest::shiftJisConfig();
    bytes.resize(40);
    ASSERT_TRUE(mbcstest::writeConfigFile(dq.file("tessacore.rsc"), bytes));
    lextest::Lexed got = lextest::lex("\"\x95\\\" x\"");
    EXPECT_EQ(got.messages, "");
    EXPECT_EQ(got.tokens, "78:\"\x95\\\" x\"");
}

TEST(MultibyteConfigTest, TheSourceSubdirectoryServesOnlyForADqhmName) {
    TemporaryDq dq("sub");
    ASSERT_TRUE(mbcstest::writeConfigFile(dq.file("source/tessacore.rsc"), mbcstest::shiftJisConfig()));
    // This DQ does not begin with a backslash and "dqhm": not looked for there.
    EXPECT_EQ(lextest::lex("x").messages, "");
    // A DQ of that form (a root-level folder) is looked up in its source folder.
    std::string root = "/dqhm" + std::to_string(::getpid());
    std::error_code failed;
    std::filesystem::create_directories(root + "/source", failed);
    if (failed) GTEST_SKIP() << "no root-level folder can be made here";
    ASSERT_TRUE(mbcstest::writeConfigFile(root + "/source/tessacore.rsc", mbcstest::shiftJisConfig()));
    std::string value = "\\DQHM" + std::to_string(::getpid());
    ::setenv("DQ", value.c_str(), 1);
    EXPECT_EQ(lextest::lex("x").messages, "Multi-byte character processing enabled\n");
    std::filesystem::remove_all(root);
}

} // namespace
