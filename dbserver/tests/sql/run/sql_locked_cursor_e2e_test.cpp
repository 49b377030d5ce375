// A table held by DS_LockTable is one engine handle that every statement
// and cursor naming it shares. A cursor walking it still gives each of its
// rows once, in its own order, whatever other statements and cursors do
// with the table between its fetches.
#include <functional>

#include "access/fields.h"
#include "access/key_walk.h"
#include "catalog/catalog_layout.h"
#include "sql_exec_fixture.h"

using namespace dbserver;

namespace {

const XbaseTagInfo kTagOnK[] = {{"K", "K", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

class SqlLockedCursorTest : public SqlExecTest {
protected:
    // T with a tag on K named in its catalog row; rows in record order
    // 3, 1, 4, 2 (so the tag order differs from the record order).
    void SetUp() override {
        SqlExecTest::SetUp();
        engine_initSettings();
        ASSERT_EQ(createCatalog(dir_.path.c_str()), 0);
        setDatabaseDir((dir_.path + "/").c_str());
        ASSERT_EQ(openCatalog(), 0);
        addTable("PUBLIC", "T", "t", {{"K", 4, 4, 0, 0}, {"NAME", 1, 8, 0, 1}}, kTagOnK);
        XbaseTable *catalog = tableCatalog();
        XbaseTag *tag = xbase_tagByName(catalog, kTagTable);
        xbase_selectTag(catalog, tag);
        ASSERT_EQ(seekLiveKey(catalog, tag, nullptr, "T"), 0);
        ASSERT_EQ(writeFieldText(catalog, kFieldMdxFile, "t"), 0);
        ASSERT_EQ(xbase_flush(catalog), 0);
        closeCatalog();
        ASSERT_EQ(openDatabase(dir_).status, 0);
        for (int k : {3, 1, 4, 2})
            ASSERT_EQ(exec("INSERT INTO T VALUES (" + std::to_string(k) + ", 'R')"), 0) << lastCode();
        ServerRequest lock = host::makeRequest(DS_LockTable);
        std::strcpy(reinterpret_cast<char *>(lock.data), "T");
        send(lock);
        ASSERT_EQ(lock.status, 0);
    }
    void TearDown() override {
        send(DS_CommitTransaction);
        SqlExecTest::TearDown();
    }
    // The first column of every row the cursor gives, with `between` run
    // after each fetch.
    std::vector<std::string> walk(const std::string &select, const std::function<void()> &between) {
        std::vector<std::string> keys;
        int32_t slot = openCursor(select);
        EXPECT_GE(slot, 0) << lastCode();
        if (slot < 0) return keys;
        std::string row;
        int32_t status;
        // Bounded: a cursor moved by the others could run on for ever.
        while ((status = fetch(slot, &row)) == 0 && keys.size() < 20) {
            keys.push_back(rowValues(row).at(0));
            between();
        }
        EXPECT_EQ(status, 1) << lastCode();
        EXPECT_EQ(closeCursor(slot), 0);
        return keys;
    }
};

TEST_P(SqlLockedCursorTest, OtherStatementsBetweenFetchesDoNotMoveTheCursor) {
    int n = 0;
    auto others = [&] {
        ++n;
        EXPECT_EQ(exec("UPDATE T SET NAME = 'U" + std::to_string(n) + "' WHERE K = 4"), 0) << lastCode();
        EXPECT_EQ(exec("UPDATE T SET NAME = 'V' WHERE NAME = 'R'"), 0) << lastCode();
        EXPECT_EQ(exec("UPDATE T SET NAME = 'R'"), 0) << lastCode();
    };
    // A scan in record order, and a walk of the tag in key order.
    EXPECT_EQ(walk("SELECT K FROM T", others), (std::vector<std::string>{"3", "1", "4", "2"}));
    EXPECT_EQ(walk("SELECT K FROM T WHERE K > 0", others), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(walk("SELECT K FROM T WHERE K = 3", others), (std::vector<std::string>{"3"}));
}

TEST_P(SqlLockedCursorTest, TwoCursorsOverTheLockedTableWalkOnTheirOwn) {
    const std::string selects[] = {"SELECT K FROM T", "SELECT K FROM T WHERE K > 0",
                                   "SELECT K FROM T WHERE K < 4"};
    const std::vector<std::string> expected[] = {{"3", "1", "4", "2"}, {"1", "2", "3", "4"}, {"3", "2", "1"}};
    for (size_t a = 0; a < 3; ++a) {
        for (size_t b = 0; b < 3; ++b) {
            SCOPED_TRACE(selects[a] + " / " + selects[b]);
            int32_t first = openCursor(selects[a]);
            int32_t second = openCursor(selects[b]);
            ASSERT_GE(first, 0);
            ASSERT_GE(second, 0);
            std::vector<std::string> keys[2];
            std::string row;
            bool more[2] = {true, true};
            while (more[0] || more[1]) {
                for (int i = 0; i < 2; ++i) {
                    if (!more[i]) continue;
                    int32_t status = fetch(i == 0 ? first : second, &row);
                    if (status == 0 && keys[i].size() < 20)
                        keys[i].push_back(rowValues(row).at(0));
                    else
                        more[i] = false;
                }
            }
            EXPECT_EQ(keys[0], expected[a]);
            EXPECT_EQ(keys[1], expected[b]);
            EXPECT_EQ(closeCursor(first), 0);
            EXPECT_EQ(closeCursor(second), 0);
        }
    }
}

INSTANTIATE_FOR_THIS_MODULE(SqlLockedCursorTest);

} // namespace
