// File names: both separators, names matched without regard to case; and
// the host's string functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "host_control.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a directory named by the process id, so test processes running side by side do
// not share files. The names on disk mix upper and lower case so that lookups in another case have
// something to match.
class FileNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tessa-files-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Sub");
        // The temporary stream closes at the end of the statement, so the file exists on disk
        // before a test looks for it.
        std::ofstream(dir_ / "Sub" / "PARTS.DBF") << "x";
        std::ofstream(dir_ / "calls.FPT") << "x";
    }
    void TearDown() override {
        fs::remove_all(dir_);
        // Configuration variables belong to the host and not to the fixture, so the value would
        // otherwise reach later tests.
        host::clearConfigVar("TESSA_TEST_PATH");
    }
    fs::path dir_;
};

TEST_F(FileNamesTest, ParseSplitsEveryPart) {
    struct Case {
        const char *name, *device, *directory, *base, *extension;
    };
    // The directory keeps its last separator and the extension keeps its dot. Only the last dot
    // splits, so "a.b.c" gives "a.b" and ".c", while a dot that opens the name belongs to the
    // base.
    const Case cases[] = {
        {"C:\\DB\\parts.dbf", "C:", "\\DB\\", "parts", ".dbf"},
        {"/usr/lib/tabsrvfp.so", "", "/usr/lib/", "tabsrvfp", ".so"},
        {"mixed/dir\\name", "", "mixed/dir\\", "name", ""},
        {"a.b.c", "", "", "a.b", ".c"},
        {".hidden", "", "", ".hidden", ""},
    };
    for (const Case &c : cases) {
        char device[APX_MAX_DEVICE_LENGTH], directory[APX_MAX_DIR_LENGTH], base[APX_MAX_NAME_LENGTH],
            extension[APX_MAX_EXTENSION_LENGTH];
        ASSERT_EQ(apxFile_parseName(c.name, device, directory, base, extension), 0);
        EXPECT_STREQ(device, c.device) << c.name;
        EXPECT_STREQ(directory, c.directory) << c.name;
        EXPECT_STREQ(base, c.base) << c.name;
        EXPECT_STREQ(extension, c.extension) << c.name;
    }
    // A caller may pass null for the parts it does not want.
    EXPECT_EQ(apxFile_parseName("x/y.z", nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(FileNamesTest, BuildJoinsWithSeparatorsAndDots) {
    char name[APX_MAX_FILE_LENGTH];
    // A directory without a final separator gets a backslash, even after a forward slash earlier
    // in the path, and an extension without a dot gets one. The next two cases show that neither
    // is doubled.
    ASSERT_EQ(apxFile_buildName(name, nullptr, "/db", "parts", "dbf"), 0);
    EXPECT_STREQ(name, "/db\\parts.dbf");
    ASSERT_EQ(apxFile_buildName(name, "", "/db/", "ruvoz.rsc", nullptr), 0);
    EXPECT_STREQ(name, "/db/ruvoz.rsc");
    ASSERT_EQ(apxFile_buildName(name, "C:", "\\x\\", "t", ".cdx"), 0);
    EXPECT_STREQ(name, "C:\\x\\t.cdx");
    // The directory alone is too long for the result, and the call must then leave an empty
    // string, not a cut-off path that could name another file.
    std::string longDir(300, 'd');
    EXPECT_EQ(apxFile_buildName(name, nullptr, longDir.c_str(), "t", nullptr), APX_ERROR);
    EXPECT_STREQ(name, "");
}

TEST_F(FileNamesTest, FindMatchesCaseAndBothSeparators) {
    char found[APX_MAX_FILE_LENGTH];
    // The request differs from the disk in separator, in case and in lacking an extension. The
    // answer has to be the spelling on disk, since that is what a case-sensitive file system can
    // open.
    std::string windowsStyle = dir_.string() + "\\sub\\parts";
    ASSERT_EQ(apxFile_find(found, windowsStyle.c_str(), nullptr, ".dbf"), 0);
    EXPECT_EQ(std::string(found), (dir_ / "Sub" / "PARTS.DBF").string());
    std::string memo = dir_.string() + "/CALLS.fpt";
    ASSERT_EQ(apxFile_find(found, memo.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(std::string(found), (dir_ / "calls.FPT").string());
    std::string missing = dir_.string() + "/nothing.dbf";
    EXPECT_EQ(apxFile_find(found, missing.c_str(), nullptr, nullptr), APX_ERROR);
}

TEST_F(FileNamesTest, FindSearchesTheDirectoriesOfAVariable) {
    // The directories are separated by semicolons. The first does not exist, so the search has to
    // go on past it to the second, whose own case is also wrong.
    host::setConfigVar("TESSA_TEST_PATH", "/nonexistent;" + (dir_ / "sub").string());
    char found[APX_MAX_FILE_LENGTH];
    ASSERT_EQ(apxFile_find(found, "parts", "TESSA_TEST_PATH", "dbf"), 0);
    EXPECT_EQ(std::string(found), (dir_ / "Sub" / "PARTS.DBF").string());
}

TEST(StringFunctionsTest, CaseAndBlanks) {
    // The calls build on one another: strpspc cuts the blanks in the buffer itself, which is why
    // strupr then gives "PARTS" without them.
    char text[32] = "Parts  ";
    EXPECT_STREQ(strpspc(text), "Parts");
    EXPECT_STREQ(strupr(text), "PARTS");
    EXPECT_STREQ(strlwr(text), "parts");
    EXPECT_EQ(strcmpi("NONSHARED", "nonshared"), 0);
    EXPECT_NE(strcmpi("NONSHARE", "nonshared"), 0);
    // A plain byte comparison would answer the other way, as 'a' is 97 and 'B' is 66.
    EXPECT_LT(strcmpi("a", "B"), 0);
}

// strcmpi answers what folding every byte with tolower answers, for every
// pair of bytes at the first and at a later position.
TEST(StringFunctionsTest, CaseBlindCompareFoldsAsTolower) {
    // Zero is left out because it would end the string. The result must be the exact difference of
    // the folded bytes, taken as unsigned: 'A' against 'b' gives 97 - 98 = -1.
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const char left[] = {'x', static_cast<char>(a), '\0'};
            const char right[] = {'X', static_cast<char>(b), '\0'};
            int expected = std::tolower(a) - std::tolower(b);
            ASSERT_EQ(strcmpi(left + 1, right + 1), expected) << a << " " << b;
            ASSERT_EQ(strcmpi(left, right), expected) << a << " " << b;
        }
    }
    EXPECT_GT(strcmpi("abc", "AB"), 0);
    EXPECT_LT(strcmpi("AB", "abc"), 0);
}

TEST(StringFunctionsTest, TheNewlineDataItemPointsAtALineFeed) {
    ASSERT_NE(textNLCharacterP, nullptr);
    EXPECT_EQ(*textNLCharacterP, '\n');
}

TEST(OutputTest, PrintfGoesToTheCapture) {
    std::string captured;
    host::captureOutput(&captured);
    apxC_printf("%s", "100% plain");
    apxC_printf("%d-%s", 5, "x");
    // The capture points at a local string, so it is switched off before that string goes away.
    host::captureOutput(nullptr);
    EXPECT_EQ(captured, "100% plain5-x");
}

TEST(OutputTest, StandardOutputStreamCallsGoToTheCaptureOthersToTheirStream) {
    std::string captured;
    host::captureOutput(&captured);
    EXPECT_EQ(apxC_fprintf(stdout, "%s=%d;", "a", 1), 4);
    EXPECT_EQ(apxC_fwrite("bc", 1, 2, stdout), 2u);
    // The return value counts items, not bytes: one item of two bytes gives 1.
    EXPECT_EQ(apxC_fwrite("de", 2, 1, stdout), 1u);
    EXPECT_EQ(apxC_fflush(stdout), 0);
    FILE *other = std::tmpfile();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(apxC_fprintf(other, "%s", "file"), 4);
    EXPECT_EQ(apxC_fwrite("!", 1, 1, other), 1u);
    EXPECT_EQ(apxC_fflush(other), 0);
    host::captureOutput(nullptr);
    EXPECT_EQ(captured, "a=1;bcde");
    // A stream that was just written must be repositioned before it is read. The zeroed buffer is
    // longer than the five bytes, so it stays terminated.
    std::rewind(other);
    char back[8] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back, other), 5u);
    EXPECT_STREQ(back, "file!");
    std::fclose(other);
    EXPECT_EQ(apxC_fwrite("x", 1, 1, nullptr), 0u);
    EXPECT_EQ(apxC_fprintf(nullptr, "%s", "x"), -1);
}

TEST(CodeSetTest, DoubleByteCharacters) {
    uint16_t wide = 0;
    host::setCodeSet(host::CodeSet::SingleByte);
    EXPECT_EQ(apxCodeSet_getCharacterNBytes("\x82\xA0"), 1);
    EXPECT_EQ(apxC_mbtowc(&wide, "\x82\xA0", 2), 1);
    EXPECT_EQ(wide, 0x82);

    host::setCodeSet(host::CodeSet::DoubleByte);
    EXPECT_EQ(apxCodeSet_getCharacterNBytes("\x82\xA0"), 2);
    EXPECT_EQ(apxCodeSet_getCharacterNBytes("\xE0"), 1); // no trail byte
    // The limit of 10 is only an upper bound; the character takes two bytes. The lead byte becomes
    // the high half, so 0x82 and 0xA0 give 0x82A0.
    EXPECT_EQ(apxC_mbtowc(&wide, "\x82\xA0", 10), 2);
    EXPECT_EQ(wide, 0x82A0);
    // A lead byte whose trail byte lies beyond the limit is an error, not a one-byte character.
    EXPECT_EQ(apxC_mbtowc(&wide, "\x82", 1), -1);
    EXPECT_EQ(apxC_mbtowc(&wide, "A", 1), 1);
    char bytes[2];
    EXPECT_EQ(apxC_wctomb(bytes, 0x82A0), 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x82);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xA0);
    EXPECT_EQ(apxC_wctomb(bytes, 0x0081), -1); // a lone lead byte
    // The code set is host state that outlasts the test, so it is put back to single-byte.
    host::setCodeSet(host::CodeSet::SingleByte);
}

} // namespace
