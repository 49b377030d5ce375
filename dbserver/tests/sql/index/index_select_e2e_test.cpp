// Index use end to end: SELECT, UPDATE and DELETE through the module on a
// table whose catalog row names its index (T), each compared with the same
// statement on a copy of its data file that has no index (TS): the same
// rows, and through the tag in key order (descending for < and <=).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "access/fields.h"
#include "access/key_walk.h"
#include "catalog/catalog_layout.h"
#include "index_test_table.h"
#include "sql_exec_fixture.h"

using namespace dbserver;

namespace {

const std::vector<TestColumn> kColumns = {
    {"K", 4, 4, 0, 1}, {"NAME", 1, 6, 0, 1}, {"AMT", 3, 9, 2, 1}, {"AMTS", 3, 6, 2, 1},
    {"D", 2, 8, 0, 1}, {"A", 4, 3, 0, 1},    {"B", 4, 3, 0, 1},   {"FLAG", 5, 1, 0, 1},
};

void registerFile(const TempDir &dir, const char *name, const char *file, const char *mdxFile) {
    std::vector<ColumnInfo> infos;
    for (const TestColumn &c : kColumns) infos.push_back(columnInfo(c));
    ASSERT_EQ(registerTable(name, file, dir.file(file).c_str(), "PUBLIC", static_cast<int32_t>(infos.size()),
                            infos.data()),
              0);
    if (!mdxFile) return;
    XbaseTable *catalog = tableCatalog();
    XbaseTag *tag = xbase_tagByName(catalog, kTagTable);
    xbase_selectTag(catalog, tag);
    ASSERT_EQ(seekLiveKey(catalog, tag, nullptr, name), 0);
    ASSERT_EQ(writeFieldText(catalog, kFieldMdxFile, mdxFile), 0);
    ASSERT_EQ(xbase_flush(catalog), 0);
}

// A catalog with T (the indexed table, MDXFILE "t") and TS (the same data
// file copied, no index).
void prepareIndexDatabase(const TempDir &dir) {
    engine_initSettings();
    ASSERT_EQ(createCatalog(dir.path.c_str()), 0);
    setDatabaseDir((dir.path + "/").c_str());
    ASSERT_EQ(openCatalog(), 0);
    XbaseSettings settings;
    xbase_init(&settings);
    createIndexTable(&settings, dir.file("t"));
    std::filesystem::copy_file(dir.file("t.dbf"), dir.file("ts.dbf"));
    registerFile(dir, "T", "t", "t");
    registerFile(dir, "TS", "ts", nullptr);
    closeCatalog();
}

class IndexSelectTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        prepareIndexDatabase(dir_);
        ASSERT_EQ(openDatabase(dir_).status, 0);
    }

    // The same statement on TS: "FROM T " and the qualifier "T." renamed.
    static std::string onScanTable(std::string text) {
        for (auto [from, to] : {std::pair<std::string, std::string>{"FROM T ", "FROM TS "}, {"T.", "TS."}})
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        return text;
    }

    static std::vector<int> keysOf(const Rows &rows) {
        std::vector<int> keys;
        for (const auto &row : rows) keys.push_back(std::atoi(row.at(0).c_str()));
        return keys;
    }
    static Rows sorted(Rows rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

struct Operator {
    const char *text;
    bool descending;
};
const Operator kOperators[] = {{"=", false},  {"<>", false}, {">", false},
                               {">=", false}, {"<", true},   {"<=", true}};

TEST_P(IndexSelectTest, EveryOperatorGivesTheRowsOfTheScanInKeyOrder) {
    struct Column {
        const char *name;
        std::vector<std::string> values; // smallest, present, absent, below all, above all, all deleted, last
    };
    const Column columns[] = {
        {"K", {"10", "20", "25", "1", "99", "40", "60"}},
        {"NAME", {"'N10'", "'N20'", "'N25'", "'A'", "'Z'", "'N40'", "'N60'"}},
        {"AMT", {"2.50", "5", "6.25", "0", "100", "10", "15.00"}},
        {"D",
         {keyDateLiteral(10), keyDateLiteral(20), keyDateLiteral(25), keyDateLiteral(-5), keyDateLiteral(99),
          keyDateLiteral(40), keyDateLiteral(60)}},
    };
    for (const Column &column : columns) {
        for (const std::string &value : column.values) {
            for (const Operator &op : kOperators) {
                std::string where = std::string(column.name) + " " + op.text + " " + value;
                SCOPED_TRACE(where);
                Rows byTag = query("SELECT * FROM T WHERE " + where);
                Rows byScan = query("SELECT * FROM TS WHERE " + where);
                EXPECT_EQ(sorted(byTag), sorted(byScan));
                std::vector<int> keys = keysOf(byTag);
                if (op.descending)
                    EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend())) << "descending";
                else
                    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "ascending";
            }
        }
    }
    // The tag is walked (key order), the copy scanned (record order).
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE K > 0")), (std::vector<int>{10, 20, 20, 30, 30, 50, 50}));
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE K < 99")), (std::vector<int>{50, 50, 30, 30, 20, 20, 10}));
    EXPECT_EQ(keysOf(query("SELECT * FROM TS WHERE K > 0")), (std::vector<int>{30, 20, 50, 10, 30, 20, 50}));
    // The table's own rows, as a check on both: K 20 has two live rows.
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE K = 20")), (std::vector<int>{20, 20}));
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE K <= 40")), (std::vector<int>{30, 30, 20, 20, 10}));
}

TEST_P(IndexSelectTest, ConditionsThatUseATagOrScanGiveTheRowsOfTheScan) {
    const char *conditions[] = {
        "A = 1 AND K > 20",
        "K > 20 AND A = 1",
        "A = 1 OR K = 50",
        "NOT K = 20",
        "NOT (K > 10 AND A = 1)",
        "T.K = 30",
        "K = B",
        "K > -B",
        "A = -(B - 2)",
        "A + B = 3",
        "A+B >= 2",
        "a + b < 5",
        "AMT = 5/2",
        "AMTS = 5/2",
        "K = 41/2",
        "NAME = 'N20 '",
        "FLAG = TRUE",
        "K >= 60",
        "K > 99",
        "K < 10",
    };
    for (const char *where : conditions) {
        SCOPED_TRACE(where);
        std::string text = std::string("SELECT * FROM T WHERE ") + where;
        Rows byTag = query(text);
        EXPECT_EQ(sorted(byTag), sorted(query(onScanTable(text))));
    }
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE AMT = 5/2")), (std::vector<int>{10}));
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE AMTS = 5/2")), (std::vector<int>{10}));
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE T.K = 30")), (std::vector<int>{30, 30}));
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE A + B = 3")), (std::vector<int>{30, 30}));
}

TEST_P(IndexSelectTest, DeletedKeysNeitherEndTheWalkNorFailIt) {
    // Every row of 20 deleted through the tag, then the walks past it.
    EXPECT_EQ(exec("DELETE FROM T WHERE K = 20"), 0) << lastCode();
    EXPECT_EQ(exec("DELETE FROM TS WHERE K = 20"), 0) << lastCode();
    for (const char *where : {"K = 20", "K > 20", "K >= 20", "K < 30", "K <= 20", "K <> 10", "K > 10"}) {
        SCOPED_TRACE(where);
        std::string text = std::string("SELECT * FROM T WHERE ") + where;
        EXPECT_EQ(sorted(query(text)), sorted(query(onScanTable(text))));
    }
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE K > 10")), (std::vector<int>{30, 30, 50, 50}));
    EXPECT_EQ(keysOf(query("SELECT * FROM T WHERE K < 30")), (std::vector<int>{10}));

    // >= above the last key touches no row: no rows for a cursor, and
    // UPDATE and DELETE answer that nothing was touched instead of failing.
    EXPECT_TRUE(query("SELECT * FROM T WHERE K >= 99").empty());
    EXPECT_EQ(exec("UPDATE T SET NAME = 'X' WHERE K >= 99"), 4081);
    EXPECT_EQ(exec("DELETE FROM T WHERE K >= 60"), 4081);
    EXPECT_EQ(exec("UPDATE T SET NAME = 'X' WHERE K >= 50"), 0) << lastCode();
    EXPECT_EQ(query("SELECT NAME FROM T WHERE K >= 50"), (Rows{{"X"}, {"X"}}));
}

INSTANTIATE_FOR_THIS_MODULE(IndexSelectTest);

} // namespace
