// Dispatch of every request code, the request and EXTSERVER traces, the
// database profile and start-up, through dlopen of both modules.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "apx_dbreply.h"
#include "server_fixture.h"

namespace {

// Loads a server module as a host does, sends it request blocks and checks the status, length,
// data and traces that come back. A loaded module keeps state between requests, such as the debug
// flags and the last error reply, so the order of the sends matters within a test. DispatchTest
// runs against both modules through the fixture's client_. StartupTest loads its own copy from an
// otherwise empty directory, and the last test lists a module's exported symbols without loading
// it.
struct CodeCase {
    int32_t code;
    int32_t status;
    int32_t length;
};

// What each code answers on a freshly loaded server with no database open.
// Codes whose services need an open database answer an error reply; those
// that store their failing layer's result keep it as the status (6: -2001,
// 12, 18 and 19: 0x8000) under the reply; DS_AdditionalRequest without a
// sub-request block answers 0x8000 alone. DS_GetErrorInformation (15) repeats
// the pair of the last error reply: its length, kLastErrorLength here, is
// that text's length and 5.
constexpr int32_t kLastErrorLength = -1;
// Sent in this order in one session: 15 repeats the error of 13, because 14 gives no error reply
// in between. The unknown codes 0 and 99 answer 0 and 0, just like some known ones, so only the
// trace tells them apart.
const CodeCase kCodeCases[] = {
    {0, 0, 0},         {1, 0, 752},     {2, -100, 516},    {3, 0, 0},
    {4, 0, 0},         {5, -100, 516},  {6, -2001, 516},   {7, -100, 516},
    {8, 0, 0},         {9, 0, 0},       {10, -100, 516},   {11, -100, 516},
    {12, 0x8000, 516}, {13, -100, 516}, {14, 0, 0},        {15, 0, kLastErrorLength},
    {16, 0x8000, 0},   {17, 0, 0},      {18, 0x8000, 516}, {19, 0x8000, 516},
    {20, 0, 0},        {21, 0, 0},      {22, 0, 0},        {23, 0, 0},
    {99, 0, 0},        {-1, 0, 0},
};

class DispatchTest : public ServerTest {};

TEST_P(DispatchTest, EveryCodeAnswersItsStatusAndLength) {
    int32_t lastErrorCode = 0;
    std::string lastErrorText;
    for (const CodeCase &c : kCodeCases) {
        ServerRequest request = host::makeRequest(c.code);
        // A value that no code answers, so a code that left the length untouched would be noticed.
        request.length = 12345;
        send(request);
        EXPECT_EQ(request.status, c.status) << "code " << c.code;
        if (c.length == kLastErrorLength) {
            EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), lastErrorCode) << "code " << c.code;
            EXPECT_EQ(textAt(request, OFFSET_ERROR_TEXT, ERROR_TEXT_SIZE), lastErrorText)
                << "code " << c.code;
            // The 4 bytes of the error code, the text and its terminator: size + 4 + 1.
            EXPECT_EQ(request.length, static_cast<int32_t>(lastErrorText.size() + 5)) << "code " << c.code;
        } else {
            EXPECT_EQ(request.length, c.length) << "code " << c.code;
        }
        // A length of 516 marks an error reply. Its code and text are kept until code 15 is
        // compared with them.
        if (request.length == 516) {
            lastErrorCode = intAt(request, OFFSET_ERROR_CODE);
            lastErrorText = textAt(request, OFFSET_ERROR_TEXT, ERROR_TEXT_SIZE);
        }
    }
    // Without this, the comparison for code 15 could pass on two empty errors.
    EXPECT_NE(lastErrorCode, 0) << "the requests that need a database said why they failed";
}

TEST_P(DispatchTest, RequestTraceNamesEveryRequestButTerminate) {
    setDebugFlags(4);
    // Setting the flags is a request too, so whatever it traced is dropped before counting.
    client_->clearTraces();
    for (int32_t code : {0, 1, 3, 15, 20, 22, 99}) {
        ServerRequest request = host::makeRequest(code);
        // The trace must show the length as it was sent, not the one the service answers.
        request.length = 77;
        send(request);
    }
    const char *names[] = {"unknown database service", "DS_DatabaseProfile", "DS_CloseDatabase",
                           "DS_GetErrorInformation",   "DS_SetAE",           "DS_SetDqforms",
                           "unknown database service"};
    ASSERT_EQ(client_->traces().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(client_->traces()[i].level, 4);
        EXPECT_EQ(client_->traces()[i].text,
                  std::string("External Server Processing Request: ") + names[i] + ", Length :77\n");
    }
    client_->clearTraces();
    // The flag is still set here, so the silence comes from the request code itself.
    send(DS_Terminate);
    EXPECT_TRUE(client_->traces().empty());
}

TEST_P(DispatchTest, DebugFlagsSelectTheTraceKinds) {
    struct FlagCase {
        int32_t flags;
        bool requestTrace;
        bool extserverTrace;
    };
    // The flags are bits: 2 turns on the EXTSERVER trace, 4 the request trace, 6 both. Bit 1 turns
    // on neither.
    for (FlagCase f : {FlagCase{2, false, true}, FlagCase{4, true, false}, FlagCase{6, true, true},
                       FlagCase{0, false, false}, FlagCase{1, false, false}}) {
        setDebugFlags(f.flags);
        client_->clearTraces();
        send(DS_CopyTable); // answers an error reply here
        bool sawRequest = false, sawExtserver = false;
        for (const auto &t : client_->traces()) {
            // A search that may only match at position 0 tests for the beginning of the text, as
            // the rest varies.
            if (t.text.rfind("External Server Processing Request: DS_CopyTable", 0) == 0) sawRequest = true;
            if (t.text.rfind("EXTSERVER: status = (", 0) == 0) sawExtserver = true;
        }
        EXPECT_EQ(sawRequest, f.requestTrace) << "flags " << f.flags;
        EXPECT_EQ(sawExtserver, f.extserverTrace) << "flags " << f.flags;
    }
}

TEST_P(DispatchTest, ProfileWritesExactlyItsBytes) {
    ServerRequest request = host::makeRequest(DS_DatabaseProfile);
    // Filled with a value that the profile should not contain, so the zeros checked below must
    // have been written by the server.
    std::memset(request.data, 0xAB, sizeof request.data);
    send(request);
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(request.length, 752);
    // The profile as the host reads it: a copy of the block's bytes from kProfileOffset.
    DatabaseProfile profile;
    std::memcpy(&profile, requestBytes(&request) + kProfileOffset, sizeof profile);
    const auto *database = reinterpret_cast<const uint8_t *>(profile.database);
    const auto *unused = reinterpret_cast<const uint8_t *>(profile.unused);
    // The length is limited to the field, since a name that fills it would have no terminator to
    // stop at.
    EXPECT_EQ(std::string(profile.database, strnlen(profile.database, sizeof profile.database)), "Xbase");
    EXPECT_EQ(std::string(profile.loaderModule, strnlen(profile.loaderModule, sizeof profile.loaderModule)),
              GetParam() == "tabsrvfp" ? "fpldrmod" : "d4ldrmod");
    // The bytes after the name must be zero up to the end of the field, not left over from the
    // request.
    for (size_t i = std::strlen("Xbase"); i < sizeof profile.database; ++i) EXPECT_EQ(database[i], 0) << i;
    for (size_t i = 0; i < sizeof profile.unused; ++i) EXPECT_EQ(unused[i], 0) << i;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(profile.flags[i], 1);
    // The place in the array is part of the layout, so unsupported types keep their slot, with 0
    // and an empty name.
    const struct {
        int32_t supported;
        const char *name;
    } types[16] = {{1, "CHARACTER"}, {0, ""},         {1, "REAL"},      {1, "DOUBLE"},
                   {1, "INTEGER"},   {1, "SMALLINT"}, {0, ""},          {1, "DECIMAL"},
                   {1, "DATE"},      {0, ""},         {1, "TIMESTAMP"}, {0, ""},
                   {0, ""},          {0, ""},         {0, ""},          {0, ""}};
    for (size_t i = 0; i < 16; ++i) {
        const ProfileDataType &type = profile.types[i];
        EXPECT_EQ(type.supported, types[i].supported) << i;
        EXPECT_EQ(std::string(type.name, strnlen(type.name, sizeof type.name)), types[i].name) << i;
    }
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(profile.moreFlags[i], 1);
    EXPECT_EQ(
        std::string(profile.formExtension, strnlen(profile.formExtension, sizeof profile.formExtension)),
        ".fmt");
    EXPECT_EQ(profile.value764, 29179);
    EXPECT_EQ(profile.value766, 3969);
    EXPECT_EQ(profile.value768, 1);
    EXPECT_EQ(profile.value772, 10);
}

TEST_P(DispatchTest, ErrorInformationRightAfterLoadIsEmpty) {
    ServerRequest request = host::makeRequest(DS_GetErrorInformation);
    // With this fill, an empty text can only be read back if the server wrote the terminator.
    std::memset(request.data, 'x', sizeof request.data);
    send(request);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), 0);
    EXPECT_EQ(textAt(request, OFFSET_ERROR_TEXT, ERROR_TEXT_SIZE), "");
    // Only the 4 bytes of the code and the terminator of an empty text.
    EXPECT_EQ(request.length, 5);
}

TEST_P(DispatchTest, ReloadStartsFromTheStateAtLoad) {
    // Both kinds of trace are turned on, so the error reply after the reload would be traced if
    // the flags had survived.
    setDebugFlags(6);
    // The old client must go before the new one loads. While a module is still loaded, dlopen
    // hands back the same copy with its variables as they are.
    client_.reset();
    client_ = std::make_unique<host::DatabaseClient>();
    std::string error;
    ASSERT_TRUE(client_->load(host::builtModulePath(GetParam()), error)) << error;
    client_->registerClient();
    send(DS_CopyTable);
    EXPECT_TRUE(client_->traces().empty());
}

INSTANTIATE_FOR_BOTH_MODULES(DispatchTest);

// A module whose directory has no ruvoz.rsc still starts, and a request
// before any client registered does not crash the host.
class StartupTest : public ::testing::TestWithParam<std::string> {};

TEST_P(StartupTest, StartsWithoutMessageFileAndWithoutClient) {
    namespace fs = std::filesystem;
    // The process number and the module name keep runs side by side out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("tessa-startup-" + std::to_string(::getpid()) + GetParam());
    fs::create_directories(dir);
    // Only the module is copied, so there is no message file beside it.
    fs::copy_file(host::builtModulePath(GetParam()), dir / (GetParam() + ".so"),
                  fs::copy_options::overwrite_existing);
    {
        // The block ends the client's life before the directory is removed.
        host::DatabaseClient client;
        std::string error;
        ASSERT_TRUE(client.load((dir / (GetParam() + ".so")).string(), error)) << error;
        // No registerClient: every trace goes to reference 0, which the host refuses.
        ServerRequest flags = host::makeRequest(DS_DebugMode);
        // 2 and 4 together: each request below then has reason to trace, although no client is
        // registered.
        int32_t six = 6;
        setRequestInt(&flags, OFFSET_DEBUG_FLAGS, six);
        client.process(flags);
        // The answers are not compared. These calls only have to return, including those that
        // build an error reply without the message file.
        for (int32_t code : {1, 2, 5, 6, 7, 10, 15, 16, 18, 99, 4}) {
            ServerRequest request = host::makeRequest(code);
            client.process(request);
        }
        // The profile needs no open database, so status 0 shows that the server still answers
        // after all this.
        ServerRequest profile = host::makeRequest(DS_DatabaseProfile);
        client.process(profile);
        EXPECT_EQ(profile.status, 0);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Modules, StartupTest, ::testing::Values("tabsrvfp", "tabsrvd4"));

} // namespace

namespace {

// A server module exports its three entry points and nothing else.
TEST(ModuleExportsTest, OnlyTheThreeEntryPoints) {
    for (const char *module : {"tabsrvfp", "tabsrvd4"}) {
        // Lists the symbols that the module itself defines for the dynamic linker, leaving out
        // those it imports.
        std::string command = "nm -D --defined-only " + host::builtModulePath(module);
        FILE *pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<std::string> names;
        char line[1024];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text = line;
            // The name is the last word of the line; fgets leaves the newline on it, which is
            // taken off next.
            std::string name = text.substr(text.find_last_of(' ') + 1);
            while (!name.empty() && name.back() == '\n') name.pop_back();
            names.push_back(name);
        }
        ::pclose(pipe);
        // Sorted, so the comparison does not depend on the order in which nm prints.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"extmain_initializeDLM", "extmain_processRequest", "initialize"}))
            << module;
    }
}

} // namespace
