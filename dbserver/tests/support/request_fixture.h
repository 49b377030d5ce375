/* End-to-end request tests: one module loaded through dlopen (the flavour
 * this binary is built for), and database directories whose catalogs the
 * test writes with the same flavour's core library beforehand. */
#ifndef DBSERVER_TESTS_REQUEST_FIXTURE_H
#define DBSERVER_TESTS_REQUEST_FIXTURE_H

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "apx_dbreply.h"
#include "catalog_setup.h"
#include "server_fixture.h"

// Writes a catalog with the given tables into dir, with nothing left open.
inline void prepareDatabase(const TempDir &dir,
                            const std::vector<std::pair<std::string, std::vector<TestColumn>>> &tables) {
    engine_initSettings();
    ASSERT_EQ(createCatalog(dir.path.c_str()), 0);
    setDatabaseDir((dir.path + "/").c_str());
    ASSERT_EQ(openCatalog(), 0);
    for (const auto &[name, columns] : tables) {
        std::string file(name);
        for (char &c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        addTable("PUBLIC", name.c_str(), file.c_str(), columns);
    }
    closeCatalog();
}

class RequestTest : public ServerTest {
protected:
    // DS_OpenDatabase of a database name the client maps to dir.
    ServerRequest openDatabase(const TempDir &dir, const char *name = "DB") {
        client_->setDatabaseDirectory(name, dir.path);
        ServerRequest request = host::makeRequest(DS_OpenDatabase);
        std::strcpy(requestText(&request, OFFSET_DATABASE_NAME), name);
        send(request);
        return request;
    }
    ServerRequest withNames(int32_t code, size_t firstAt, const char *first, size_t secondAt = 0,
                            const char *second = nullptr) {
        ServerRequest request = host::makeRequest(code);
        std::strcpy(requestText(&request, firstAt), first);
        if (second) std::strcpy(requestText(&request, secondAt), second);
        return request;
    }
    ServerRequest describeTable(const char *name) {
        ServerRequest request = withNames(DS_DescribeTable, OFFSET_DESCRIBE_TABLE_NAME, name);
        send(request);
        return request;
    }
    // The attached buffer's bytes (its used length), freed as the host does.
    static std::string takeAttached(ServerRequest &request) {
        if (request.attached != 1) return "<nothing attached>";
        const char *buffer = static_cast<const char *>(attachedPointer(request));
        std::string bytes(buffer, static_cast<size_t>(intAt(request, OFFSET_USED_LENGTH)));
        dlmSystem_apxFree(const_cast<char *>(buffer));
        request.attached = 0;
        return bytes;
    }
    static uint16_t wordAt(const std::string &bytes, size_t offset) {
        uint16_t word = 0;
        std::memcpy(&word, bytes.data() + offset, 2);
        return word;
    }
    // The header of a reply buffer's bytes.
    static ReplyBufferHeader replyHeader(const std::string &bytes) {
        ReplyBufferHeader header{};
        std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
        return header;
    }
};

#define INSTANTIATE_FOR_THIS_MODULE(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Module, suite, ::testing::Values(TEST_MODULE))

#endif
