// Conditions answered through index tags against the same conditions
// answered by the filtered scan of a handle without the index: the same
// rows, in the tag's key order (descending for < and <=), for every
// operator and for keys present, absent, below and above every key, and
// keys whose rows are all deleted.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalog_setup.h"
#include "index_test_table.h"
#include "sql/index/index_choice.h"
#include "sql/index/index_walk.h"
#include "sql/lex/lexer.h"
#include "sql/lex/tokens.h"
#include "sql_parse_support.h"

using namespace dbserver;

namespace {

// Runs conditions through the same walk functions on two handles, one with index tags and one on a
// copy of the data without any, and compares the record numbers. The fixture opens both handles;
// its walk helper parses a SELECT, begins a condition walk, collects the record number and K of
// each row and releases the statement. Many tests also work out the expected rows from the table
// the data was made from, so an error shared by tag and scan still shows. Two tests call the tag
// choice and the seek directly to see the flags and positions behind a walk.
struct Walked {
    int32_t status = 0;
    int32_t indexed = 0;
    XbaseTag *tag = nullptr;
    std::vector<long> records; // in walk order
    std::vector<int> keys;     // K of each row, in walk order
};

// Both handles live for one test and are closed in TearDown. A walk moves the current record of
// the handle it runs on, so a test that needs a handle on a certain row has to place it there
// itself.
class IndexWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path.empty());
        engineSettings_resetForTests();
        engine_initSettings();
        // Counted after the engine's settings are set up and before a table is opened, so TearDown
        // compares only what the test and its handles took.
        blocksBefore_ = host::liveBlockCount();
        xbase_init(&settings_);
        path_ = dir_.file("idx");
        createIndexTable(&settings_, path_);
        indexed_ = xbase_open(&settings_, path_.c_str());
        ASSERT_NE(indexed_, nullptr);
        ASSERT_NE(xbase_tagByName(indexed_, "K"), nullptr);
        // The scan runs over a copy of the data file without its index.
        std::filesystem::copy_file(path_ + ".dbf", dir_.file("scan.dbf"));
        // Switched off for this one open, so that the handle comes up without tags; the assertion
        // below confirms it, as a scan handle with tags would compare the index with itself.
        settings_.autoOpen = 0;
        plain_ = xbase_open(&settings_, dir_.file("scan").c_str());
        settings_.autoOpen = 1;
        ASSERT_NE(plain_, nullptr);
        ASSERT_EQ(xbase_tagNext(plain_, nullptr), nullptr) << "the scan handle has no tags";
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, and then either handle may
        // still be null.
        if (indexed_) xbase_close(indexed_);
        if (plain_) xbase_close(plain_);
        lexReleaseText(); // the lexer keeps the last text until the next parse
        EXPECT_EQ(host::liveBlockCount(), blocksBefore_) << "host blocks leaked";
    }

    // Walks `where` over `table`. With `fromText`, the statement is
    // "SELECT * FROM <fromText>" and its FROM entries get open handles:
    // IDX the walked table, OTHER the scan handle.
    Walked walk(XbaseTable *table, const std::string &where, const std::string &fromText = "") {
        Walked out;
        std::string sql =
            "SELECT * FROM " + (fromText.empty() ? std::string("IDX") : fromText) + " WHERE " + where;
        StmtObj *statement = parseText(sql);
        // An ASSERT can't be used in a function that returns a value, so the null case is reported
        // here and left by the return below.
        EXPECT_NE(statement, nullptr) << sql;
        if (!statement) return out;
        auto *select = static_cast<SelectStmt *>(statement->record);
        const TableRef *fromList = nullptr;
        if (!fromText.empty()) {
            for (TableRef *entry = select->fromList; entry; entry = entry->next)
                entry->dataFile = std::string(entry->tableName) == "IDX" ? table : plain_;
            fromList = select->fromList;
        }
        auto *walkState = new ConditionWalk();
        // The begin call already stands on the first accepted row, or sets atEnd when there is
        // none. That is why the loop records a row before it asks for the next one.
        out.status = beginConditionWalk(walkState, select->where, table, fromList);
        out.indexed = walkState->indexed;
        out.tag = walkState->tag;
        // The limit of 100 ends a walk that never reaches its end; the test then fails on its row
        // comparison instead of hanging.
        while (out.status == STATUS_OK && !walkState->atEnd && out.records.size() < 100) {
            out.records.push_back(xbase_recordNumber(table));
            // K is read from the table's current record, so this has to come before
            // nextConditionRow moves on.
            out.keys.push_back(static_cast<int>(xbase_fieldLong(xbase_fieldByName(table, "K"))));
            out.status = nextConditionRow(walkState);
        }
        delete walkState;
        // The handles belong to the fixture and are used again by later walks, so the entries let
        // go of them before the statement is released.
        for (TableRef *entry = select->fromList; entry; entry = entry->next) entry->dataFile = nullptr;
        releaseStatement(statement);
        return out;
    }

    // Record numbers of the live rows whose K satisfies `test`, ascending.
    static std::vector<long> liveRecords(const std::function<bool(int)> &test) {
        std::vector<long> out;
        const std::vector<IndexRow> &rows = indexRows();
        // Record numbers start at 1 while the row table starts at 0, so rows[2] is record 3.
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].deleted && test(rows[i].k)) out.push_back(static_cast<long>(i + 1));
        return out;
    }

    // Takes its argument by value, so the caller's walk order is still there for the order checks.
    static std::vector<long> sorted(std::vector<long> records) {
        std::sort(records.begin(), records.end());
        return records;
    }

    TempDir dir_;
    XbaseSettings settings_{};
    std::string path_;
    XbaseTable *indexed_ = nullptr;
    XbaseTable *plain_ = nullptr;
    size_t blocksBefore_ = 0;
};

// One comparison operator with its expected walk direction; holds works out the answer in plain
// C++, apart from the SQL evaluation under test.
struct Operator {
    const char *text;
    int32_t token;
    bool descending;
    bool (*holds)(int, int);
};

const Operator kOperators[] = {
    {"=", TOKEN_EQ, false, [](int k, int v) { return k == v; }},
    {"<>", TOKEN_NE, false, [](int k, int v) { return k != v; }},
    {">", TOKEN_GT, false, [](int k, int v) { return k > v; }},
    {">=", TOKEN_GE, false, [](int k, int v) { return k >= v; }},
    {"<", TOKEN_LT, true, [](int k, int v) { return k < v; }},
    {"<=", TOKEN_LE, true, [](int k, int v) { return k <= v; }},
};

// A right side and the key K that it stands for in the column's order.
struct Sought {
    std::string literal;
    // Lets one integer comparison predict the rows for a column of any type: AMT is K/4, so the
    // literal 6.25 stands for 25, and the text 'A', which sorts before the names, stands for 0.
    int k;
    const char *what;
};

struct Column {
    const char *name; // also the tag answering it
    std::vector<Sought> values;
};

std::vector<Column> matrixColumns() {
    // Literal and expected key are made from the same number, so they can't drift apart.
    auto dates = [] {
        std::vector<Sought> v;
        for (auto [k, what] : std::vector<std::pair<int, const char *>>{{10, "smallest key"},
                                                                        {20, "present"},
                                                                        {25, "absent"},
                                                                        {-5, "below all"},
                                                                        {99, "above all"},
                                                                        {40, "all deleted"},
                                                                        {60, "all deleted, last"}})
            v.push_back({keyDateLiteral(k), k, what});
        return v;
    };
    // The division rows depend on the column they meet: 41/2 against the integer K is 20, while
    // 5/2 against the decimal AMT keeps its fraction, 2.5, and so finds K 10.
    return {
        {"K",
         {{"10", 10, "smallest key"},
          {"20", 20, "present"},
          {"25", 25, "absent"},
          {"1", 1, "below all"},
          {"99", 99, "above all"},
          {"40", 40, "all deleted"},
          {"60", 60, "all deleted, last"},
          {"41/2", 20, "integer division"},
          {"-3", -3, "negative"}}},
        {"NAME",
         {{"'N10'", 10, "smallest key"},
          {"'N20'", 20, "present"},
          {"'N25'", 25, "absent"},
          {"'A'", 0, "below all"},
          {"'Z'", 1000, "above all"},
          {"'N40'", 40, "all deleted"},
          {"'N60'", 60, "all deleted, last"}}},
        {"AMT",
         {{"2.50", 10, "smallest key"},
          {"5", 20, "present, integer"},
          {"6.25", 25, "absent"},
          {"0", 0, "below all"},
          {"100", 400, "above all"},
          {"10", 40, "all deleted"},
          {"15.00", 60, "all deleted, last"},
          {"5/2", 10, "division, decimal expected"}}},
        {"D", dates()},
    };
}

TEST_F(IndexWalkTest, EveryOperatorFindsTheRowsOfTheScanInKeyOrder) {
    for (const Column &column : matrixColumns()) {
        for (const Sought &sought : column.values) {
            for (const Operator &op : kOperators) {
                std::string where = std::string(column.name) + " " + op.text + " " + sought.literal;
                SCOPED_TRACE(where + " (" + sought.what + ")");
                Walked byTag = walk(indexed_, where);
                Walked byScan = walk(plain_, where);
                ASSERT_EQ(byTag.status, STATUS_OK);
                ASSERT_EQ(byScan.status, STATUS_OK);
                EXPECT_EQ(byTag.indexed, 1);
                // Being indexed is not enough: a walk over another column's tag could still filter
                // its way to the right rows, but in the wrong order.
                EXPECT_EQ(byTag.tag, xbase_tagByName(indexed_, column.name));
                EXPECT_EQ(byScan.indexed, 0);
                // Only the tag's side is sorted. The scan has to deliver ascending record numbers
                // by itself, so its order is checked too.
                EXPECT_EQ(sorted(byTag.records), byScan.records) << "the same rows as the scan";
                const int k = sought.k;
                // The third opinion, from the row table: tag and scan could agree with each other
                // and both be wrong.
                EXPECT_EQ(byScan.records, liveRecords([&](int key) { return op.holds(key, k); }));
                // Equal neighbours pass in both directions, as several live rows may share a key.
                // Reading the keys backwards turns the descending check into an ascending one.
                if (op.descending)
                    EXPECT_TRUE(std::is_sorted(byTag.keys.rbegin(), byTag.keys.rend())) << "descending";
                else
                    EXPECT_TRUE(std::is_sorted(byTag.keys.begin(), byTag.keys.end())) << "ascending";
            }
        }
    }
}

TEST_F(IndexWalkTest, ATagOnASumServesTheSameSumWrittenInAnyCase) {
    // A+B is K/10 for every live row.
    for (const Operator &op : kOperators) {
        // 1 and 2 have live rows, 4 and 6 have none, 0 lies below and 9 above the live sums.
        for (int v : {1, 2, 4, 0, 9, 6}) {
            // Spacing, case and the walked table's own qualifier must not keep the expression from
            // matching the tag.
            for (const char *left : {"A+B", "a + b", "IDX.A + B"}) {
                std::string where = std::string(left) + " " + op.text + " " + std::to_string(v);
                SCOPED_TRACE(where);
                Walked byTag = walk(indexed_, where);
                EXPECT_EQ(byTag.indexed, 1);
                EXPECT_EQ(byTag.tag, xbase_tagByName(indexed_, "AB"));
                EXPECT_EQ(sorted(byTag.records), walk(plain_, where).records);
                // Integer division gives the sum for a key: K 30 has A 1 and B 2, and 30 / 10 is
                // 3.
                EXPECT_EQ(sorted(byTag.records), liveRecords([&](int k) { return op.holds(k / 10, v); }));
            }
        }
    }
    // B+A is another expression.
    EXPECT_EQ(walk(indexed_, "B+A = 2").indexed, 0);
}

TEST_F(IndexWalkTest, AnOperandThatIsAnOperationKeepsItsGrouping) {
    // B*(A+1) is not B*A+1, though the tree of the first keeps no
    // parentheses node.
    auto a = [](int k) { return k / 20; };
    // K 30 has A 1 and B 2, so B*(A+1) is 4 but B*A+1 is 3; K 50 gives 9 and 7. Taking one tag for
    // the other would therefore select wrong rows.
    auto b = [](int k) { return k / 10 - k / 20; };
    struct Case {
        const char *where;
        const char *tag;
        std::function<bool(int)> holds;
    };
    // Parentheses that change nothing, as in (B*A)+1, still match the tag, but swapped operands,
    // as in 1+B*A, do not, even though the value is the same.
    const Case cases[] = {
        {"B*(A+1) = 2", "BA2", [&](int k) { return b(k) * (a(k) + 1) == 2; }},
        {"B * (A + 1) > 2", "BA2", [&](int k) { return b(k) * (a(k) + 1) > 2; }},
        {"B*A+1 = 2", "BA1", [&](int k) { return b(k) * a(k) + 1 == 2; }},
        {"(B*A)+1 <= 3", "BA1", [&](int k) { return b(k) * a(k) + 1 <= 3; }},
        {"B*(A-1) = 2", nullptr, [&](int k) { return b(k) * (a(k) - 1) == 2; }},
        {"1+B*A = 2", nullptr, [&](int k) { return 1 + b(k) * a(k) == 2; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        Walked byTag = walk(indexed_, c.where);
        // A null tag name means the condition is scanned, and the walk's tag must then be null as
        // well.
        EXPECT_EQ(byTag.tag, c.tag ? xbase_tagByName(indexed_, c.tag) : nullptr);
        EXPECT_EQ(sorted(byTag.records), walk(plain_, c.where).records);
        EXPECT_EQ(sorted(byTag.records), liveRecords(c.holds));
    }
}

TEST_F(IndexWalkTest, DeletedRowsNeverEndAWalkEarly) {
    // Every row of 40 is deleted: the walk goes on to the larger keys.
    Walked above = walk(indexed_, "K > 40");
    EXPECT_EQ(above.indexed, 1);
    EXPECT_EQ(above.keys, (std::vector<int>{50, 50}));
    // The seek can meet the deleted rows of 40 first; the walk has to step over them to 50 rather
    // than take them for the end.
    EXPECT_EQ(walk(indexed_, "K >= 40").keys, (std::vector<int>{50, 50}));
    EXPECT_EQ(walk(indexed_, "K < 40").keys, (std::vector<int>{30, 30, 20, 20, 10}));
    EXPECT_EQ(walk(indexed_, "K <= 40").keys, (std::vector<int>{30, 30, 20, 20, 10}));
    EXPECT_EQ(walk(indexed_, "K <> 10").keys, (std::vector<int>{20, 20, 30, 30, 50, 50}));
    // The last key's rows are all deleted: the seek ends at the end of the
    // file, and >= there touches no row without failing.
    for (const char *where : {"K = 60", "K > 60", "K >= 60", "K >= 99", "K > 99", "K = 99"}) {
        // Running out of keys is an empty result with status OK, not a failure, and the walk still
        // counts as indexed.
        Walked none = walk(indexed_, where);
        EXPECT_EQ(none.status, STATUS_OK) << where;
        EXPECT_EQ(none.indexed, 1) << where;
        EXPECT_TRUE(none.records.empty()) << where;
    }
    // A descending walk from above the last key meets the deleted rows of 60 first and must carry
    // on down to 50.
    EXPECT_EQ(walk(indexed_, "K < 99").keys, (std::vector<int>{50, 50, 30, 30, 20, 20, 10}));
    EXPECT_EQ(walk(indexed_, "K <= 60").keys, (std::vector<int>{50, 50, 30, 30, 20, 20, 10}));
    EXPECT_TRUE(walk(indexed_, "K < 10").records.empty());
    EXPECT_TRUE(walk(indexed_, "K < 1").records.empty());
}

TEST_F(IndexWalkTest, TheFirstUsableComparisonOfAnAndWins) {
    // Expected tag and flags for one condition. The flag marks the comparison that the tag
    // answers, so at most one side of an AND carries it.
    struct Case {
        const char *where;
        const char *tag;  // null: scanned
        bool leftFlagged; // which side of the top AND got the tag flag
        bool rightFlagged;
    };
    // Order in the text decides, not how selective a comparison is. An OR or a NOT can't be
    // narrowed to one key range, so such a condition is scanned unless it is one side of an AND
    // whose other side has a usable comparison.
    const Case cases[] = {
        {"A = 1 AND K = 30", "A", true, false},
        {"K = 30 AND A = 1", "K", true, false},
        {"B = 2 AND K = 30", "K", false, true}, // B has no tag
        {"K = B AND A = 1", "A", false, true},  // a column on the right
        {"A = 1 OR K = 30", nullptr, false, false},
        {"NOT K = 30", nullptr, false, false},
        {"NOT (K = 30 AND A = 1)", nullptr, false, false},
        {"(A = 1 OR B = 1) AND K > 20", "K", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        StmtObj *statement = parseText(std::string("SELECT * FROM IDX WHERE ") + c.where);
        ASSERT_NE(statement, nullptr);
        Condition *where = static_cast<SelectStmt *>(statement->record)->where;
        TagChoice choice{};
        int32_t op = 0;
        // Finding no tag is also STATUS_OK; only the null choice.tag tells the caller to scan.
        EXPECT_EQ(findUsableTag(&choice, &op, where, indexed_), STATUS_OK);
        EXPECT_EQ(choice.tag, c.tag ? xbase_tagByName(indexed_, c.tag) : nullptr);
        // The two sides are compared only on an AND or OR node; the NOT conditions skip these
        // checks.
        if (where->kind == KIND_CONDITION_AND_OR) {
            EXPECT_EQ(where->left->tagFlag != 0, c.leftFlagged);
            EXPECT_EQ(where->right->tagFlag != 0, c.rightFlagged);
        }
        releaseStatement(statement);

        // Parses the text afresh, so the flags set above can't influence this walk.
        Walked byTag = walk(indexed_, c.where);
        EXPECT_EQ(byTag.indexed, c.tag ? 1 : 0);
        EXPECT_EQ(sorted(byTag.records), walk(plain_, c.where).records);
    }
    // The rows themselves: A = 1 is K 20 and 30 (35 is deleted).
    EXPECT_EQ(walk(indexed_, "A = 1 AND K = 30").keys, (std::vector<int>{30, 30}));
    EXPECT_EQ(walk(indexed_, "A = 1 AND K >= 20").keys, (std::vector<int>{30, 20, 30, 20}))
        << "A's tag: its rows of A = 1 in record order; K >= 20 is evaluated per row";
}

TEST_F(IndexWalkTest, ARightSideWithAColumnIsNoConstant) {
    // A is K/20, B is K/10 - K/20.
    for (const char *where : {"A = B", "A = -B", "A = +B", "A > -(B+1)", "A = (B)", "A = B - 1", "K > -B",
                              "K = 10 * B", "A >= +(B - 2)"}) {
        SCOPED_TRACE(where);
        // B differs from row to row, so there is no single key to seek, whatever signs,
        // parentheses or arithmetic surround it.
        Walked scanned = walk(indexed_, where);
        EXPECT_EQ(scanned.status, STATUS_OK);
        EXPECT_EQ(scanned.indexed, 0);
        EXPECT_EQ(scanned.records, walk(plain_, where).records);
    }
    auto a = [](int k) { return k / 20; };
    auto b = [](int k) { return k / 10 - k / 20; };
    // Checks the values as well as the agreement of both handles. Of the live keys only 10 fits,
    // with B 1; K 20 also has B 1, and 10 * 1 is not 20.
    EXPECT_EQ(walk(indexed_, "K = 10 * B").records, liveRecords([&](int k) { return k == 10 * b(k); }));
    // K 10, 30 and 50 fit, with A 0, 1, 2 and B 1, 2, 3; K 20 has 1 on both sides and fails.
    EXPECT_EQ(walk(indexed_, "A = B - 1").records, liveRecords([&](int k) { return a(k) == b(k) - 1; }));
    // Every live row fits, since A is never negative and B is at least 1. If the minus were lost,
    // no row would.
    EXPECT_EQ(walk(indexed_, "A > -(B+1)").records, liveRecords([&](int k) { return a(k) > -(b(k) + 1); }));
}

TEST_F(IndexWalkTest, AQualifierMustNameTheWalkedTable) {
    // The walked table is the last one written in FROM; OTHER stands on a
    // row of K 20, so OTHER.K = 20 holds for every row of IDX.
    ASSERT_EQ(xbase_go(plain_, 3), 0);
    Walked own = walk(indexed_, "IDX.K = 20", "OTHER, IDX");
    EXPECT_EQ(own.indexed, 1);
    EXPECT_EQ(own.keys, (std::vector<int>{20, 20}));
    // Using IDX's tag for this qualifier would return just the two rows of K 20 instead of every
    // live row.
    Walked other = walk(indexed_, "OTHER.K = 20", "OTHER, IDX");
    EXPECT_EQ(other.indexed, 0);
    EXPECT_EQ(other.records, liveRecords([](int) { return true; }));
    // A bare column name resolves to the walked table, though OTHER also has a K.
    Walked unqualified = walk(indexed_, "K = 20", "OTHER, IDX");
    EXPECT_EQ(unqualified.indexed, 1);
    EXPECT_EQ(unqualified.keys, (std::vector<int>{20, 20}));
    // Without a FROM list the qualifier is dropped: T.K is K.
    EXPECT_EQ(walk(indexed_, "IDX.K = 20").indexed, 1);
}

TEST_F(IndexWalkTest, ASeekThatCouldDisagreeWithTheScanIsLeftToTheScan) {
    struct Case {
        const char *where;
        const char *why;
    };
    // In each of these the key order or the key's length could give another answer than evaluating
    // the comparison row by row, so no tag may be used.
    const Case cases[] = {
        {"AMTS = 5/2", "2.500000 is longer than the key of N(6,2)"},
        {"NAME = 'N20000000'", "longer than the key"},
        {"NAME = 'N20 '", "a trailing blank the scan compares"},
        {"NAME = TRUE", "a text compared with a logical by its truth"},
        {"K = 'N20'", "a number compared with a text"},
        {"D = 'N20'", "a date compared with a text"},
        {"D = DATE('  /  /  ')", "the blank date"},
        {"FLAG = TRUE", "logical keys"},
        {"FLAG = FALSE", "logical keys"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.where) + ": " + c.why);
        Walked scanned = walk(indexed_, c.where);
        EXPECT_EQ(scanned.indexed, 0);
        Walked plain = walk(plain_, c.where);
        // The status is compared rather than required to be OK: a condition the scan rejects must
        // be rejected in the same way here.
        EXPECT_EQ(scanned.status, plain.status);
        EXPECT_EQ(scanned.records, plain.records);
    }
    // The decimal right side keeps its decimals in both: K 10 is 2.50.
    EXPECT_EQ(walk(indexed_, "AMTS = 5/2").keys, (std::vector<int>{10}));
    // 2.500000 has eight characters: too long for the six of AMTS, but AMT is wide enough, so the
    // same right side may use AMT's tag.
    EXPECT_EQ(walk(indexed_, "AMT = 5/2").keys, (std::vector<int>{10}));
    EXPECT_EQ(walk(indexed_, "AMT = 5/2").indexed, 1);
    EXPECT_EQ(walk(indexed_, "FLAG = TRUE").keys, (std::vector<int>{20, 20}));
}

TEST_F(IndexWalkTest, TheSeekPositionsByTheOperatorsTable) {
    XbaseTag *tag = xbase_tagByName(indexed_, "K");
    // The seek only finds a candidate. The row may be deleted or may not satisfy the operator, and
    // the walk's filter decides that later.
    struct Case {
        const char *constant;
        int32_t op;
        int32_t answer;
        int key; // K of the candidate row when the answer is 0
    };
    // Equality looks for a live key, so 40 is not found although deleted rows hold it; 25 is not
    // found because a larger key follows, and 99 runs off the end. The other operators may stop on
    // deleted rows: > 50 and < 99 both stand on 60. For < the seek goes to the key and one step
    // back, and <> starts at the first key unless that is the excluded one.
    const Case cases[] = {
        {"20", TOKEN_EQ, 0, 20},        {"25", TOKEN_EQ, XBASE_NOT_FOUND, 0},
        {"99", TOKEN_EQ, XBASE_EOF, 0}, {"40", TOKEN_EQ, XBASE_NOT_FOUND, 0},
        {"20", TOKEN_GT, 0, 30},        {"25", TOKEN_GT, 0, 30},
        {"99", TOKEN_GT, XBASE_EOF, 0}, {"50", TOKEN_GT, 0, 60},
        {"25", TOKEN_GE, 0, 30},        {"99", TOKEN_GE, XBASE_EOF, 0},
        {"20", TOKEN_LT, 0, 10},        {"10", TOKEN_LT, 0, 10}, // the deleted 10 before the live one
        {"1", TOKEN_LT, XBASE_BOF, 0},  {"99", TOKEN_LT, 0, 60},
        {"20", TOKEN_LE, 0, 20},        {"10", TOKEN_NE, 0, 20},
        {"25", TOKEN_NE, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.constant) + " op " + std::to_string(c.op));
        StmtObj *statement = parseText(std::string("SELECT * FROM IDX WHERE K = ") + c.constant);
        ASSERT_NE(statement, nullptr);
        // The text is parsed with = in every case, as only the constant is taken from it; the
        // operator under test is passed separately. The pointer leads into the statement, which
        // therefore stays until the seek is done.
        const SqlExpr *right =
            static_cast<SelectStmt *>(statement->record)->where->predicate->comparison->right;
        char key[kKeyTextSize];
        EXPECT_EQ(seekByCondition(key, sizeof key, indexed_, tag, right, c.op), c.answer);
        // For the other answers there is no candidate row whose K could be checked.
        if (c.answer == 0) {
            EXPECT_EQ(xbase_fieldLong(xbase_fieldByName(indexed_, "K")), c.key);
        }
        releaseStatement(statement);
    }
    RowFilter filter{nullptr, indexed_, nullptr, 0};
    // AND is a token but no comparison, so there is no direction to step in and the call must
    // fail.
    EXPECT_EQ(nextByOperator(tag, "", TOKEN_AND, &filter), STATUS_FAILURE);
    char small[4];
    // A seek without a constant, given a four-byte key buffer, is refused with a failure rather
    // than one of the not-found answers.
    EXPECT_EQ(seekByCondition(small, sizeof small, indexed_, tag, nullptr, TOKEN_EQ), STATUS_FAILURE);
}

TEST_F(IndexWalkTest, AFailingConditionStopsTheWalkWithItsFailure) {
    // The text field NAME cannot be compared with a number: the rows of
    // K's walk are not accepted and the walk reports the failure.
    Walked failed = walk(indexed_, "K > 10 AND NAME = 5");
    // K > 10 was usable, so the tag was chosen; the failure comes only when the rest of the AND is
    // evaluated on a row.
    EXPECT_EQ(failed.indexed, 1);
    EXPECT_EQ(failed.status, STATUS_FAILURE);
    EXPECT_TRUE(failed.records.empty());
    // The scan fails as well, so using the tag neither hides nor causes the error.
    EXPECT_EQ(walk(plain_, "K > 10 AND NAME = 5").status, STATUS_FAILURE);
}

TEST_F(IndexWalkTest, AWalkWithoutConditionScansEveryLiveRow) {
    ConditionWalk state{};
    ASSERT_EQ(beginConditionWalk(&state, nullptr, indexed_, nullptr), STATUS_OK);
    EXPECT_EQ(state.indexed, 0);
    std::vector<long> records;
    while (!state.atEnd) {
        records.push_back(xbase_recordNumber(indexed_));
        // The ASSERT leaves the test on a failing step; with an EXPECT, a walk that fails without
        // setting atEnd would loop forever.
        ASSERT_EQ(nextConditionRow(&state), STATUS_OK);
    }
    // With no condition the deleted rows are still left out, and the rows come in record order.
    EXPECT_EQ(records, liveRecords([](int) { return true; }));
    // A walk needs a table even when it has no condition.
    EXPECT_EQ(beginConditionWalk(&state, nullptr, nullptr, nullptr), STATUS_FAILURE);
}

} // namespace
