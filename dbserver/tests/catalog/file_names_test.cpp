// File names of new tables: short names, generated names that never meet
// an existing file, and the names that may become file names at all.
#include <fstream>

#include "catalog_setup.h"
#include "generated_name.h"

namespace {

// Checks how newTablePath turns a table name into a file name and a path, which names it refuses,
// and which files removeTableFiles takes. Generated names depend on the clock, so this fixed time
// makes every draw start alike, and touch puts files in the way to force another draw. newFileName
// wraps the call for names that should be accepted.
time_t fixedClock() { return 1234567; }

std::string newFileName(const char *lowerName) {
    char path[APX_MAX_FILE_LENGTH];
    char fileName[kTableFileNameSize];
    EXPECT_EQ(newTablePath(path, fileName, nullptr, lowerName), 0) << lowerName;
    return fileName;
}

void touch(const std::string &path) { std::ofstream(path) << "x"; }

class FileNamesTest : public CatalogTest {};

TEST_F(FileNamesTest, ShortLongAndCatalogNames) {
    // Up to eight characters a name stays as it is. Of the two longer names here, "dqcatalog" has
    // a fixed short form and "employees" gets a generated name that starts with its first four
    // letters.
    EXPECT_EQ(newFileName("parts"), "parts");
    EXPECT_EQ(newFileName("abcdefgh"), "abcdefgh");
    EXPECT_EQ(newFileName("dqcatalog"), "dqcatlog");
    std::string generated = newFileName("employees");
    EXPECT_TRUE(isGeneratedName(generated, "empl")) << generated;

    char path[APX_MAX_FILE_LENGTH];
    char fileName[kTableFileNameSize];
    ASSERT_EQ(newTablePath(path, fileName, nullptr, "employees"), 0);
    EXPECT_EQ(std::string(path), dir.path + "\\" + fileName);
}

TEST_F(FileNamesTest, GeneratedNameIsDrawnAgainWhenAFileHasIt) {
    fileNames_setClockForTests(fixedClock);
    std::string first = newFileName("employees");
    // Same seed, same first draw: with that file present the next name differs.
    touch(dir.file(first + ".dbf"));
    std::string second = newFileName("employees");
    EXPECT_NE(second, first);
    EXPECT_TRUE(isGeneratedName(second, "empl")) << second;
    // Any file of the table's kinds counts, in any case.
    touch(dir.file(second + ".FPT"));
    // The draw starts from the same seed once more, and both earlier names are now taken, one by a
    // .dbf and one by an .FPT file.
    std::string third = newFileName("employees");
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST_F(FileNamesTest, OnlyPlainIdentifiersBecomeFileNames) {
    struct Case {
        const char *name;
        bool plain;
    };
    // A named string, because the case below keeps only a pointer to its text. Thirty characters
    // are the longest name accepted; 31 are refused further down.
    const std::string thirty(30, 'a');
    // The high bytes stand in a literal of their own, as "abc" would otherwise be read as more hex
    // digits of the escape. Path separators, drive letters, dots, blanks and wildcards are all
    // refused.
    const Case cases[] = {
        {"parts", true},
        {"part_2", true},
        {"x", true},
        {"\x88\x9f"
         "abc",
         true},
        {thirty.c_str(), true},
        {"", false},
        {"..", false},
        {"../parts", false},
        {"a/b", false},
        {"a\\b", false},
        {"c:parts", false},
        {"/tmp/parts", false},
        {"\\parts", false},
        {"parts.dbf", false},
        {"two words", false},
        {"tab\tname", false},
        {"star*", false},
    };
    for (const Case &c : cases) EXPECT_EQ(isPlainTableName(c.name), c.plain) << c.name;
    EXPECT_FALSE(isPlainTableName(std::string(31, 'a').c_str()));
    EXPECT_FALSE(isPlainTableName(nullptr));

    char path[APX_MAX_FILE_LENGTH];
    char fileName[kTableFileNameSize];
    // newTablePath makes the same check itself and reports a syntax error, unlike the plain
    // failure for device names.
    EXPECT_EQ(newTablePath(path, fileName, nullptr, "../outside"), ERR_SQL_SYNTAX);
    EXPECT_EQ(newTablePath(path, fileName, nullptr, "/tmp/x"), ERR_SQL_SYNTAX);
}

TEST_F(FileNamesTest, RemovingTableFilesTakesOnlyTheTablesOwn) {
    // The first five belong to the table, whatever their case. The others have a longer name or an
    // extension that is not a table's.
    for (const char *name : {"parts.dbf", "PARTS.CDX", "parts.fpt", "parts.mdx", "parts.dbt", "parts2.dbf",
                             "parts.txt", "partsx.cdx"})
        touch(dir.file(name));
    char path[APX_MAX_FILE_LENGTH];
    // The path is built without an extension; removeTableFiles finds the kinds itself and returns
    // how many files it removed.
    ASSERT_EQ(apxFile_buildName(path, nullptr, getDatabaseDir(), "parts", nullptr), 0);
    EXPECT_EQ(removeTableFiles(path), 5);
    for (const char *gone : {"parts.dbf", "PARTS.CDX", "parts.fpt", "parts.mdx", "parts.dbt"})
        EXPECT_FALSE(dir.has(gone)) << gone;
    for (const char *kept : {"parts2.dbf", "parts.txt", "partsx.cdx"}) EXPECT_TRUE(dir.has(kept)) << kept;
}

// Device names of the target platform, in any case, make no file name; the
// engine's create error names the data file that was refused.
TEST_F(FileNamesTest, DeviceNamesAreRefused) {
    char path[APX_MAX_FILE_LENGTH];
    char fileName[kTableFileNameSize];
    for (const char *name :
         {"con", "nul", "prn", "aux", "com1", "com5", "com9", "lpt1", "lpt9", "CON", "Lpt2"}) {
        // Cleared in each round, so that the error read below belongs to this name.
        xbase_clearLastError();
        EXPECT_EQ(newTablePath(path, fileName, nullptr, name), STATUS_FAILURE) << name;
        // A refused name leaves the file name empty, so no unusable name is handed on.
        EXPECT_STREQ(fileName, "") << name;
        char message[512];
        int32_t code = 0;
        xbase_getLastError(&code, message, sizeof message);
        EXPECT_EQ(code, XBASE_ERR_CREATE) << name;
        EXPECT_NE(std::string(message).find(dir.path + "/" + name + ".dbf"), std::string::npos) << message;
    }
    // Near misses stay allowed: only a single digit from 1 to 9 after com or lpt makes a device
    // name, so com0 and com10 pass.
    for (const char *name : {"cons", "com0", "com10", "lpt", "auxi", "nul_", "conx"})
        EXPECT_EQ(newFileName(name), name);
}

} // namespace
