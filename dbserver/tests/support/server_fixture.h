/* A database server module loaded through dlopen, initialised and bound to
 * the stand-in client, once per test, for each of the two modules. */
#ifndef DBSERVER_TESTS_SERVER_FIXTURE_H
#define DBSERVER_TESTS_SERVER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "apx_dbrequest.h"
#include "database_client.h"

class ServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        blocksBefore_ = host::liveBlockCount();
        client_ = std::make_unique<host::DatabaseClient>();
        std::string error;
        ASSERT_TRUE(client_->load(host::builtModulePath(GetParam()), error)) << error;
        client_->registerClient();
    }
    void TearDown() override {
        if (client_) {
            ServerRequest terminate = host::makeRequest(DS_Terminate);
            client_->process(terminate);
            /* The client goes before the count is compared, so blocks released by its destruction
               are not reported as leaks. */
            client_.reset();
        }
        EXPECT_EQ(host::liveBlockCount(), blocksBefore_) << "host blocks leaked";
    }

    ServerRequest send(int32_t code) {
        ServerRequest request = host::makeRequest(code);
        client_->process(request);
        return request;
    }
    void send(ServerRequest &request) { client_->process(request); }

    void setDebugFlags(int32_t flags) {
        ServerRequest request = host::makeRequest(DS_DebugMode);
        setRequestInt(&request, OFFSET_DEBUG_FLAGS, flags);
        client_->process(request);
    }

    /* Copying the bytes lets any offset be read, whatever its alignment or the field's declared
       type. */
    static int32_t intAt(const ServerRequest &r, size_t offset) {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const uint8_t *>(&r) + offset, 4);
        return v;
    }
    /* strnlen stops at size, so a field filled to its end without a NUL is still read within its
       bounds. */
    static std::string textAt(const ServerRequest &r, size_t offset, size_t size) {
        const char *p = reinterpret_cast<const char *>(&r) + offset;
        return std::string(p, strnlen(p, size));
    }
    /* Stores the pointer without copying, so the buffer must outlive its use through the block.
       The one size is written both as the attached size and as the used length. */
    static void attach(ServerRequest &r, void *buffer, int32_t size) {
        r.attached = 1;
        r.attachedSize = size;
        setRequestInt(&r, OFFSET_USED_LENGTH, size);
        setRequestPointer(&r, OFFSET_BUFFER, buffer);
    }
    static void *attachedPointer(const ServerRequest &r) { return requestPointer(&r, OFFSET_BUFFER); }

    std::unique_ptr<host::DatabaseClient> client_;
    size_t blocksBefore_ = 0;
};

#define INSTANTIATE_FOR_BOTH_MODULES(suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Modules, suite, ::testing::Values("tabsrvfp", "tabsrvd4"))

#endif
