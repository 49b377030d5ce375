// A damaged index through the module: one byte of the index file changed
// so that the tag's entry for DQLINK 2 names another row. SELECT, UPDATE
// and DELETE by the tag touch only rows that really match, and the SQL
// trace notes the stale tag.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "access/fields.h"
#include "access/key_walk.h"
#include "catalog/catalog_layout.h"
#include "sql_exec_fixture.h"

using namespace dbserver;

namespace {

constexpr int kRows = 8;

std::string indexFile() { return std::string(TEST_FLAVOUR) == "fp" ? "t.cdx" : "t.mdx"; }

std::string readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// T: DQLINK 1..8 with a tag on DQLINK, named in the catalog.
void prepareTable(const TempDir &dir) {
    engine_initSettings();
    ASSERT_EQ(createCatalog(dir.path.c_str()), 0);
    setDatabaseDir((dir.path + "/").c_str());
    ASSERT_EQ(openCatalog(), 0);
    XbaseSettings settings;
    xbase_init(&settings);
    const XbaseFieldInfo fields[] = {{"DQLINK", 'N', 6, 0}, {"NAME", 'C', 8, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"DQLINK", "DQLINK", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    XbaseTable *table = xbase_create(&settings, dir.file("t").c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    for (int k = 1; k <= kRows; ++k) {
        ASSERT_EQ(xbase_appendStart(table, 0), 0);
        xbase_blankRecord(table);
        xbase_assignLong(xbase_fieldByName(table, "DQLINK"), k);
        xbase_assignText(xbase_fieldByName(table, "NAME"), ("R" + std::to_string(k)).c_str());
        ASSERT_EQ(xbase_append(table), 0);
    }
    ASSERT_EQ(xbase_flushAllTags(table), 0);
    xbase_close(table);
    const TestColumn columns[] = {{"DQLINK", 4, 6, 0, 1}, {"NAME", 1, 8, 0, 1}};
    std::vector<ColumnInfo> infos;
    for (const TestColumn &c : columns) infos.push_back(columnInfo(c));
    ASSERT_EQ(registerTable("T", "t", dir.file("t").c_str(), "PUBLIC", 2, infos.data()), 0);
    XbaseTable *catalog = tableCatalog();
    XbaseTag *tag = xbase_tagByName(catalog, kTagTable);
    xbase_selectTag(catalog, tag);
    ASSERT_EQ(seekLiveKey(catalog, tag, nullptr, "T"), 0);
    ASSERT_EQ(writeFieldText(catalog, kFieldMdxFile, "t"), 0);
    ASSERT_EQ(xbase_flush(catalog), 0);
    closeCatalog();
}

// The DQLINK of the row the tag's seek of 2 reaches, or 0 when the seek
// does not find 2 (the engine read the files afresh).
long rowSoughtAsTwo(const TempDir &dir) {
    XbaseSettings settings;
    xbase_init(&settings);
    settings.errorHook = nullptr;
    XbaseTable *table = xbase_open(&settings, dir.file("t").c_str());
    if (!table) return 0;
    long found = 0;
    XbaseTag *tag = xbase_tagByName(table, "DQLINK");
    if (tag && xbase_selectTag(table, tag) == 0 && xbase_seek(table, "2") == 0)
        found = xbase_fieldLong(xbase_fieldByName(table, "DQLINK"));
    xbase_close(table);
    return found;
}

// The index with one bit changed so that the seek of 2 reaches a row
// whose DQLINK is not 2; empty when no such bit is found.
std::string damagedIndex(const TempDir &dir) {
    const std::string path = dir.file(indexFile());
    const std::string sound = readBytes(path);
    // The files of every test are alike: the bit found first is tried first.
    static size_t foundAt = 0;
    static int foundBit = -1;
    if (foundBit >= 0 && foundAt < sound.size()) {
        std::string damaged = sound;
        damaged[foundAt] = static_cast<char>(damaged[foundAt] ^ (1 << foundBit));
        writeBytes(path, damaged);
        long reached = rowSoughtAsTwo(dir);
        writeBytes(path, sound);
        if (reached != 0 && reached != 2) return damaged;
    }
    // The entries are in the last pages: search from the end.
    for (size_t at = sound.size(); at-- > 0;) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = sound;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            writeBytes(path, damaged);
            long reached = rowSoughtAsTwo(dir);
            if (reached != 0 && reached != 2) {
                foundAt = at;
                foundBit = bit;
                writeBytes(path, sound);
                return damaged;
            }
        }
    }
    writeBytes(path, sound);
    return std::string();
}

// Every row of the data file, read in record order without an index:
// {DQLINK, NAME, deleted}.
struct StoredRow {
    long link;
    std::string name;
    bool deleted;
};
std::vector<StoredRow> storedRows(const TempDir &dir) {
    XbaseSettings settings;
    xbase_init(&settings);
    settings.autoOpen = 0;
    std::vector<StoredRow> rows;
    XbaseTable *table = xbase_open(&settings, dir.file("t").c_str());
    if (!table) return rows;
    for (int answer = xbase_top(table); answer == 0; answer = xbase_skip(table, 1)) {
        std::string name = xbase_fieldText(xbase_fieldByName(table, "NAME"));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        rows.push_back(
            {xbase_fieldLong(xbase_fieldByName(table, "DQLINK")), name, xbase_deleted(table) == 1});
    }
    xbase_close(table);
    return rows;
}

bool meets(long value, const std::string &op, long key) {
    if (op == "=") return value == key;
    if (op == "<>") return value != key;
    if (op == ">") return value > key;
    if (op == ">=") return value >= key;
    if (op == "<") return value < key;
    return value <= key;
}

class StaleIndexTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        prepareTable(dir_);
        sound_ = readBytes(dir_.file(indexFile()));
        table_ = readBytes(dir_.file("t.dbf"));
        damaged_ = damagedIndex(dir_);
        ASSERT_FALSE(damaged_.empty()) << "no bit of the index makes the seek of 2 reach another row";
        client_->setConfigVar("DQ_SQLDEBUG", "1");
        ASSERT_EQ(openDatabase(dir_).status, 0);
    }
    void TearDown() override {
        host::captureOutput(nullptr);
        SqlExecTest::TearDown();
    }
    // The sound table with the damaged index.
    void damage() {
        writeBytes(dir_.file("t.dbf"), table_);
        writeBytes(dir_.file(indexFile()), damaged_);
    }
    std::string sound_, table_, damaged_;
};

TEST_P(StaleIndexTest, SelectReturnsOnlyRowsThatMatch) {
    damage();
    std::string trace;
    host::captureOutput(&trace);
    for (const char *op : {"=", "<>", ">", ">=", "<", "<="}) {
        for (long key : {1L, 2L, 4L, 7L}) {
            std::string select =
                "SELECT DQLINK FROM T WHERE DQLINK " + std::string(op) + " " + std::to_string(key);
            for (const auto &row : query(select))
                EXPECT_TRUE(meets(std::atol(row.at(0).c_str()), op, key)) << select << ": " << row.at(0);
        }
    }
    host::captureOutput(nullptr);
    EXPECT_NE(trace.find("stale index tag DQLINK"), std::string::npos) << trace;
}

TEST_P(StaleIndexTest, UpdateChangesOnlyRowsThatMatch) {
    damage();
    exec("UPDATE T SET NAME = 'CHANGED' WHERE DQLINK = 2");
    for (const StoredRow &row : storedRows(dir_)) {
        if (row.name == "CHANGED") {
            EXPECT_EQ(row.link, 2) << "changed a row whose DQLINK is " << row.link;
        } else {
            EXPECT_EQ(row.name, "R" + std::to_string(row.link));
        }
    }
}

TEST_P(StaleIndexTest, DeleteRemovesOnlyRowsThatMatch) {
    damage();
    exec("DELETE FROM T WHERE DQLINK = 2");
    std::vector<StoredRow> rows = storedRows(dir_);
    EXPECT_EQ(rows.size(), size_t{kRows});
    for (const StoredRow &row : rows)
        if (row.deleted) {
            EXPECT_EQ(row.link, 2) << "deleted a row whose DQLINK is " << row.link;
        }
    for (const char *op : {">", "<"}) {
        damage();
        std::string statement = std::string("DELETE FROM T WHERE DQLINK ") + op + " 3";
        exec(statement);
        for (const StoredRow &row : storedRows(dir_))
            if (row.deleted) {
                EXPECT_TRUE(meets(row.link, op, 3)) << statement << ": " << row.link;
            }
    }
}

// With the sound index the same statements give the rows they always gave.
TEST_P(StaleIndexTest, ASoundIndexGivesEveryMatchingRow) {
    EXPECT_EQ(query("SELECT DQLINK FROM T WHERE DQLINK = 2"), (Rows{{"2"}}));
    EXPECT_EQ(query("SELECT DQLINK FROM T WHERE DQLINK < 3"), (Rows{{"2"}, {"1"}}));
    ASSERT_EQ(exec("DELETE FROM T WHERE DQLINK = 2"), 0) << lastCode();
    for (const StoredRow &row : storedRows(dir_)) EXPECT_EQ(row.deleted, row.link == 2);
}

INSTANTIATE_FOR_THIS_MODULE(StaleIndexTest);

} // namespace
