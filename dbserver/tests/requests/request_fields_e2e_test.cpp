// Name fields of the request block that the host fills to their last byte
// without a NUL (and the rest of the block after them): every request reads
// its names within their fields, changes nothing past them, and fails with
// a status instead of reading on or creating files.
#include <algorithm>

#include "request_fixture.h"

namespace {

const std::vector<TestColumn> kColumns = {{"PARTNO", 4, 6, 0, 0}, {"NAME", 1, 20, 0, 1}};

class RequestFieldTest : public RequestTest {
protected:
    void SetUp() override {
        RequestTest::SetUp();
        prepareDatabase(dir_, {{"PARTS", kColumns}});
        ASSERT_EQ(openDatabase(dir_).status, 0);
        before_ = dir_.names();
    }
    // A block of `code` whose data area is `fill` from offset 24 to its end.
    static ServerRequest filled(int32_t code, char fill) {
        ServerRequest request = host::makeRequest(code);
        std::memset(request.data, fill, sizeof request.data);
        return request;
    }
    TempDir dir_;
    std::vector<std::string> before_;
};

TEST_P(RequestFieldTest, NamesWithoutTheirNulStayInsideTheirFields) {
    struct Case {
        int32_t code;
        const char *name;
    };
    const Case cases[] = {{DS_DescribeTable, "DS_DescribeTable"},
                          {DS_CopyTable, "DS_CopyTable"},
                          {DS_LockTable, "DS_LockTable"},
                          {DS_DescribeColumn, "DS_DescribeColumn"}};
    for (const Case &c : cases) {
        ServerRequest request = filled(c.code, 'p');
        send(request);
        EXPECT_NE(request.status, 0) << c.name;
        EXPECT_NE(request.length, 0) << c.name << ": an error reply";
        if (request.attached == 1) takeAttached(request);
        EXPECT_EQ(dir_.names(), before_) << c.name;
    }
    // DS_DescribeTable upper-cases its 32-byte field in place, and nothing after it.
    ServerRequest request = filled(DS_DescribeTable, 'p');
    const size_t afterName = OFFSET_DESCRIBE_TABLE_NAME + TABLE_NAME_SIZE;
    std::memset(requestBytes(&request) + OFFSET_DESCRIBE_TABLE_NAME, 'p', TABLE_NAME_SIZE);
    std::memset(requestBytes(&request) + afterName, 'q', sizeof request - afterName);
    send(request);
    EXPECT_EQ(request.status, -2001);
    if (request.attached == 1) takeAttached(request);

    // A name of exactly 32 bytes for the new table of a copy: too long for
    // a table name, refused, nothing created.
    request = host::makeRequest(DS_CopyTable);
    std::strcpy(requestText(&request, OFFSET_COPY_SOURCE_NAME), "PARTS");
    std::memset(requestBytes(&request) + OFFSET_COPY_NEW_NAME, 'N', TABLE_NAME_SIZE);
    std::memset(requestBytes(&request) + OFFSET_COPY_NEW_NAME + TABLE_NAME_SIZE, 'M', TABLE_NAME_SIZE);
    send(request);
    EXPECT_NE(request.status, 0);
    EXPECT_EQ(dir_.names(), before_);

    // The database still answers.
    request = describeTable("PARTS");
    EXPECT_EQ(request.status, 0);
    takeAttached(request);
}

TEST_P(RequestFieldTest, ADatabaseNameFillingTheBlockIsCutAtItsField) {
    send(DS_CloseDatabase);
    ServerRequest request = filled(DS_OpenDatabase, 'D');
    send(request);
    EXPECT_NE(request.status, 0) << "no database of that name";
    ASSERT_EQ(openDatabase(dir_).status, 0);
}

INSTANTIATE_FOR_THIS_MODULE(RequestFieldTest);

} // namespace
