// Who frees a buffer attached to a request block when the request ends in
// an error reply: the server for codes 6, 10, 11, 12 and 16, nobody else.
#include "server_fixture.h"

namespace {

class ReplyOwnershipTest : public ServerTest {};

TEST_P(ReplyOwnershipTest, ErrorReplyFreesTheBufferOnlyForItsCodes) {
    // No database is open, so every code ends in an error reply; the
    // handlers that store their failing layer's result keep it as status.
    // DS_FetchRow attaches its own row buffer before it fails, so the server
    // frees that one and the buffer found attached stays the host's. An
    // attached block of DS_AdditionalRequest is a sub-request, freed when it
    // fails (the linkage tests send failing ones).
    struct OwnershipCase {
        int32_t code;
        bool serverFrees;
        int32_t status;
    };
    const OwnershipCase cases[] = {
        {DS_DescribeTable, true, -2001},    {DS_ProcessStatement, true, -100},
        {DS_OpenCursor, true, -100},        {DS_FetchRow, false, 0x8000},
        {DS_DescribeColumn, false, -100},   {DS_CopyTable, false, 0x8000},
        {DS_LockTable, false, 0x8000},      {DS_OpenDatabase, false, -100},
        {DS_DescribeDatabase, false, -100}, {DS_CloseCursor, false, -100},
    };
    for (const OwnershipCase &c : cases) {
        void *buffer = dlmSystem_apxMalloc(64);
        ServerRequest request = host::makeRequest(c.code);
        attach(request, buffer, 64);
        send(request);
        ASSERT_EQ(request.status, c.status) << "code " << c.code;
        EXPECT_EQ(request.attached, 0) << "code " << c.code;
        EXPECT_EQ(request.attachedSize, 0) << "code " << c.code;
        EXPECT_EQ(request.length, 516) << "code " << c.code;
        EXPECT_EQ(host::isLiveBlock(buffer), !c.serverFrees) << "code " << c.code;
        if (!c.serverFrees) dlmSystem_apxFree(buffer);
    }
    EXPECT_EQ(host::invalidFreeCount(), 0u);
}

TEST_P(ReplyOwnershipTest, AttachedFieldOtherThanOneIsNoBuffer) {
    ServerRequest request = host::makeRequest(DS_ProcessStatement);
    request.attached = 2;
    int32_t used = 10;
    setRequestInt(&request, OFFSET_USED_LENGTH, used);
    void *notABuffer = reinterpret_cast<void *>(0x1234);
    setRequestPointer(&request, OFFSET_BUFFER, notABuffer);
    unsigned long invalidBefore = host::invalidFreeCount();
    send(request);
    EXPECT_EQ(request.status, -100);
    EXPECT_EQ(host::invalidFreeCount(), invalidBefore);
}

INSTANTIATE_FOR_BOTH_MODULES(ReplyOwnershipTest);

} // namespace
