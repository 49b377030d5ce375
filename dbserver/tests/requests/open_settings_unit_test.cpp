// The settings DS_OpenDatabase takes from the client: full paths, the
// sharing mode and the buffer memory.
#include <map>

#include "base/client_channel.h"
#include "catalog/catalog_lookup.h"
#include "catalog_setup.h"
#include "requests/request_handlers.h"

using namespace dbserver;

namespace {

// A client that answers directories and configuration variables from maps.
struct SettingsClient {
    std::map<std::string, std::string> vars;
    std::string directory;
    // Kept so that the destructor can unregister this same callback.
    ProgramFunctionRef token = 0;

    // The callback captures this, so the object must stay at its address until the destructor has
    // unregistered it.
    SettingsClient() {
        token = host::registerProgramFunction(
            1, [this](ApplicationDescriptor, const host::ProgramArguments &args) -> int {
                auto *block = static_cast<ClientCallBlock *>(args.pointer(0));
                char *bytes = reinterpret_cast<char *>(block);
                // Failure is the default answer. A branch sets 0 only once it has something to
                // give, so a variable missing from vars is told apart from one set to an empty
                // text.
                block->status = 1;
                if (block->subCode == CLIENT_DATABASE_DIRECTORY) {
                    std::snprintf(bytes + CALL_DIRECTORY, CALL_DIRECTORY_SIZE, "%s", directory.c_str());
                    block->status = 0;
                } else if (block->subCode == CLIENT_CONFIG_VAR) {
                    auto it = vars.find(bytes + CALL_VAR_NAME);
                    if (it != vars.end()) {
                        std::snprintf(bytes + CALL_VAR_VALUE, CALL_VAR_VALUE_SIZE, "%s", it->second.c_str());
                        block->status = 0;
                    }
                } else if (block->subCode == CLIENT_TRACE) {
                    block->status = 0;
                }
                return 0;
            });
        extmain_setClient(reinterpret_cast<ApplicationDescriptor>(0x6000), token);
    }
    // The channel is reset before the token goes, so the client is dropped while its function is
    // still registered.
    ~SettingsClient() {
        clientChannel_resetForTests();
        host::unregisterProgramFunction(token);
    }
};

class OpenSettingsTest : public CatalogTest {
protected:
    // The base fixture's catalog is closed so that open() starts from a closed database. The added
    // "/" is the character the server drops from the answer.
    void SetUp() override {
        CatalogTest::SetUp();
        closeCatalog();
        client.directory = dir.path + "/";
    }
    int32_t open() {
        ServerRequest request{};
        request.code = DS_OpenDatabase;
        std::strcpy(requestText(&request, OFFSET_DATABASE_NAME), "DB");
        return extmain_openDatabase(&request);
    }
    SettingsClient client;
};

TEST_F(OpenSettingsTest, SharingModeFromDqDbmode) {
    struct Case {
        const char *value; // null: the client does not know the variable
        int exclusive;
    };
    // Case is ignored, but the whole text must match: one letter less or one trailing blank gives
    // 0.
    const Case cases[] = {{"NONSHARED", 1},  {"nonshared", 1}, {"NonShared", 1}, {"NONSHARE", 0},
                          {"NONSHARED ", 0}, {"SHARED", 0},    {"", 0},          {nullptr, 0}};
    for (const Case &c : cases) {
        if (c.value)
            client.vars["DQ_DBMODE"] = c.value;
        else
            client.vars.erase("DQ_DBMODE");
        ASSERT_EQ(open(), 0);
        EXPECT_EQ(engineSettings()->exclusive, c.exclusive) << (c.value ? c.value : "(unknown)");
        // Each case starts from 0, so a 1 can only come from its own open().
        engineSettings()->exclusive = 0;
    }
}

// 0x1F4 is 1 * 256 + 15 * 16 + 4 = 500. "zz" holds no hexadecimal digit and reads as zero, so the
// second open leaves both the 500 and the flush flag of the first.
TEST_F(OpenSettingsTest, BufferMemoryIsHexadecimal) {
    client.vars["DQ_XBBUF"] = "1F4";
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(engineSettings()->bufferMemory, 500);
    EXPECT_TRUE(engine_flushAfterOpen());
    client.vars["DQ_XBBUF"] = "zz";
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(engineSettings()->bufferMemory, 500) << "a zero value is not stored";
    EXPECT_TRUE(engine_flushAfterOpen()) << "never cleared";
}

// The flag follows whether the text is empty, not a number in it: "x" sets it, and an empty text
// clears it on the next open.
TEST_F(OpenSettingsTest, FullPathsFromDqXbddpath) {
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(getFullPathsFlag(), 0);
    EXPECT_FALSE(engine_flushAfterOpen());
    client.vars["DQ_XBDDPATH"] = "x";
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(getFullPathsFlag(), 1);
    client.vars["DQ_XBDDPATH"] = "";
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(getFullPathsFlag(), 0);
    EXPECT_EQ(std::string(getDatabaseDir()), dir.path) << "the directory without its separator";
}

// open() comes first so that the flag is already set when addTable registers the table. The path
// is joined with a backslash even though the client's directory ended in "/", and the alias is the
// bare file name.
TEST_F(OpenSettingsTest, FullPathsAreWrittenAndResolved) {
    client.vars["DQ_XBDDPATH"] = "1";
    ASSERT_EQ(open(), 0);
    addTable("PUBLIC", "PARTS", "parts", {{"NAME", 1, 4, 0, 0}});
    char path[kTablePathSize];
    char alias[kTablePathSize];
    ASSERT_EQ(resolveTable(path, alias, "PUBLIC", "PARTS"), 0);
    EXPECT_EQ(std::string(path), dir.path + "\\parts");
    EXPECT_STREQ(alias, "parts");
    TableInfo info;
    ASSERT_EQ(findTable(&info, "PUBLIC", "PARTS"), 0);
    // The 6 counts the backslash and the five letters of "parts"; whatever follows in the field is
    // not compared.
    EXPECT_EQ(std::string(info.fileName).substr(0, dir.path.size() + 6), dir.path + "\\parts");
}

// The directory the client answers loses its last character, the
// separator; an empty answer is an empty directory.
TEST(DatabaseDirTest, TheLastCharacterIsDropped) {
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\DB\\", "C:\\DB"}, {"/data/db/", "/data/db"}, {"x", ""}, {"", ""}};
    for (auto [answer, directory] : cases) {
        setDatabaseDir(answer);
        EXPECT_STREQ(getDatabaseDir(), directory) << answer;
    }
    // The directory outlives the test, so it is emptied for the tests that follow.
    setDatabaseDir("");
}

} // namespace
