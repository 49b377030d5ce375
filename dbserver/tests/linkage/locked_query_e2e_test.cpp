// The simple query over a table held by DS_LockTable shares the table's
// one engine handle with every other user of the table: its rows still
// come once each, whatever other requests do with the table between its
// fetches.
#include "linkage_fixture.h"

namespace {

class LockedQueryTest : public LinkageTest {
protected:
    int32_t sub(void *block) { return subRequest(block).status; }
    int32_t statement(const std::string &text) {
        ServerRequest request = host::makeRequest(DS_ProcessStatement);
        void *buffer = dlmSystem_apxMalloc(text.size() + 1);
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        attach(request, buffer, static_cast<int32_t>(text.size() + 1));
        send(request);
        if (request.attached == 1) takeAttached(request);
        return request.status;
    }
    static void freeHeader(QueryRowHeader &header) {
        if (header.values) {
            for (int32_t i = 0; i < header.n; ++i) dlmSystem_apxFree(header.values[i]);
            dlmSystem_apxFree(header.values);
        }
        header = QueryRowHeader{};
    }
};

TEST_P(LockedQueryTest, OtherRequestsBetweenFetchesDoNotMoveTheQuery) {
    ServerRequest lock = host::makeRequest(DS_LockTable);
    std::strcpy(reinterpret_cast<char *>(lock.data), "PARTS");
    send(lock);
    ASSERT_EQ(lock.status, 0);

    OpenQueryRequest open{LINK_OPEN_QUERY, "select name from PARTS where dqlink > 0", 0};
    ASSERT_EQ(sub(&open), 0);
    QueryRowHeader header{};
    FetchRowRequest fetch{LINK_FETCH_ROW, &header};
    std::vector<std::string> names;
    int32_t status;
    while ((status = sub(&fetch)) == 0 && names.size() < 20) {
        names.push_back(header.values[0]);
        int32_t top = 0;
        EXPECT_EQ(highest("PARTS", &top).status, 0);
        EXPECT_EQ(top, 41);
        EXPECT_EQ(statement("UPDATE PARTS SET PRICE = 1 WHERE NAME = 'Washer'"), 0);
        EXPECT_EQ(statement("UPDATE PARTS SET PARTNO = PARTNO"), 0);
    }
    EXPECT_EQ(status, STATUS_NO_MORE_ROWS);
    int32_t close = LINK_CLOSE_QUERY;
    EXPECT_EQ(sub(&close), 0);
    freeHeader(header);
    EXPECT_EQ(names, (std::vector<std::string>{"Bolt", "Boltless", "ABCDEFGHIJ"}));
    send(DS_CommitTransaction);
}

INSTANTIATE_FOR_THIS_MODULE(LockedQueryTest);

} // namespace
