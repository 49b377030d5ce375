// Result sets end to end: SELECT through DS_OpenCursor and DS_FetchRow of
// the server module loaded by the stand-in host, the description's names,
// type words and sizes, and the row texts as the host receives them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server_fixture.h"
#include "sql_session.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A directory under /tmp, removed with everything in it.
struct TempDir {
    std::string path;
    TempDir() {
        char pattern[] = "/tmp/tabsrv-eval-XXXXXX";
        const char *made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Reply type words: 1 text (character, logical), 2 decimal, 3 date, 4 integer.
constexpr uint16_t kText = 1, kDecimal = 2, kDate = 3, kInteger = 4;

class ResultSetTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        session_ = std::make_unique<host::SqlSession>(*client_);
        ASSERT_TRUE(session_->createDatabase(dir_.path).ok());
        ASSERT_TRUE(session_->openDatabase(dir_.path).ok());
        for (const char *statement : {
                 "CREATE TABLE T (A INTEGER, B CHAR(20), C DECIMAL(10,2), D DATE, F LOGICAL, N CHAR(5) NOT "
                 "NULL, "
                 "D2 DATE)",
                 "CREATE TABLE U (K INTEGER, X CHAR(3))",
                 "CREATE TABLE V (Z DECIMAL(6,1))",
                 "INSERT INTO T VALUES (7, 'abc', 3.5, DATE('12/31/95'), TRUE, 'n', DATE('01/01/96'))",
                 "INSERT INTO T VALUES (2, 'xyz', 10.25, DATE('06/15/96'), FALSE, 'm', DATE('06/16/96'))",
                 "INSERT INTO T VALUES (-4, 'Y', -0.5, DATE('02/28/96'), FALSE, 'k', DATE('02/29/96'))",
                 "INSERT INTO U VALUES (40, 'u1')",
                 "INSERT INTO V VALUES (2.5)",
             })
            ASSERT_TRUE(session_->execute(statement).ok()) << statement;
    }
    void TearDown() override {
        session_.reset();
        ServerTest::TearDown();
    }

    host::SqlRows query(const std::string &select) { return session_->query(select); }
    Rows rows(const std::string &select) {
        host::SqlRows result = query(select);
        EXPECT_TRUE(result.outcome.ok())
            << select << ": " << result.outcome.errorCode << " " << result.outcome.message;
        return result.rows;
    }

    TempDir dir_;
    std::unique_ptr<host::SqlSession> session_;
};

struct Described {
    const char *name;
    uint16_t type;
    bool nullable;
    uint16_t size;
};

void expectColumns(const host::SqlRows &result, const std::vector<Described> &expected,
                   const std::string &what) {
    ASSERT_EQ(result.columns.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.columns[i].name, expected[i].name) << what << " column " << i;
        EXPECT_EQ(result.columns[i].type, expected[i].type) << what << " column " << i;
        EXPECT_EQ(result.columns[i].nullable, expected[i].nullable) << what << " column " << i;
        EXPECT_EQ(result.columns[i].size, expected[i].size) << what << " column " << i;
    }
}

TEST_P(ResultSetTest, NamesTypesAndSizesOfSelectItems) {
    host::SqlRows result = query("SELECT T.A, A + 1, 5, 1.5, B, C, D, F, N, T.A + T.C, 'q', D + 1 FROM T");
    ASSERT_TRUE(result.outcome.ok()) << result.outcome.errorCode << " " << result.outcome.message;
    expectColumns(result,
                  {{"A", kInteger, true, 11 * 256},
                   {"A+1", kInteger, false, 0},
                   {"5", kInteger, false, 0},
                   {"5", kDecimal, false, 0},
                   {"B", kText, true, 20},
                   {"C", kDecimal, true, 2562},
                   {"D", kDate, true, 8},
                   {"F", kText, true, 1},
                   {"N", kText, false, 5},
                   {"A+T.C", kDecimal, false, 0},
                   {"\"q\"", kText, false, 0},
                   {"D+1", kDate, false, 0}},
                  "select list");
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0], (std::vector<std::string>{"7", "8", "5", "1.5", "abc", "3.50", "12/31/95", "1",
                                                        "n", "10.500000", "q", "01/01/96"}));
    EXPECT_EQ(result.rows[1], (std::vector<std::string>{"2", "3", "5", "1.5", "xyz", "10.25", "06/15/96", "0",
                                                        "m", "12.250000", "q", "06/16/96"}));
    EXPECT_EQ(result.rows[2], (std::vector<std::string>{"-4", "-3", "5", "1.5", "Y", "-0.50", "02/28/96", "0",
                                                        "k", "-4.500000", "q", "02/29/96"}));
}

// The parser keeps no node for parentheses around an operand; the names
// keep those that the operators' precedence needs, and no others.
TEST_P(ResultSetTest, NamesKeepTheParenthesesTheExpressionNeeds) {
    host::SqlRows result =
        query("SELECT A * (A + 1), (A + 1) * 2, A - (A - 1), (A * 2) + 1, A / (2 * 2) FROM T WHERE A = 7");
    ASSERT_TRUE(result.outcome.ok()) << result.outcome.errorCode << " " << result.outcome.message;
    std::vector<std::string> names;
    for (const auto &column : result.columns) names.push_back(column.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A*(A+1)", "(A+1)*2", "A-(A-1)", "A*2+1", "A/(2*2)"}));
    EXPECT_EQ(result.rows, (Rows{{"56", "16", "1", "15", "1"}}));
}

TEST_P(ResultSetTest, EvaluatedValues) {
    EXPECT_EQ(rows("SELECT 7 / 2, 7 / 2.0, -7 / 2, A * 2 - 1, 1 + D, D - 1 FROM T WHERE A = 7"),
              (Rows{{"3", "3.500000", "-3", "13", "01/01/96", "12/30/95"}}));
    // A division by zero, or a result beyond 32 bits, fails the fetch.
    for (const char *select : {"SELECT 1 / 0 FROM T", "SELECT A / (A - A) FROM T",
                               "SELECT 2147483647 + A FROM T", "SELECT 65536 * 65536 * A FROM T"}) {
        host::SqlRows result = query(select);
        EXPECT_FALSE(result.outcome.ok()) << select;
        EXPECT_TRUE(result.rows.empty()) << select;
    }
}

// SELECT * lists the FROM tables from the last written to the first, each
// in its catalog column order, with every field's own text.
TEST_P(ResultSetTest, StarOverSeveralTables) {
    host::SqlRows result = query("SELECT * FROM V, T, U");
    ASSERT_TRUE(result.outcome.ok()) << result.outcome.errorCode << " " << result.outcome.message;
    std::vector<std::string> names;
    for (const host::SqlColumn &c : result.columns) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"K", "X", "A", "B", "C", "D", "F", "N", "D2", "Z"}));
    expectColumns(result,
                  {{"K", kInteger, true, 11 * 256},
                   {"X", kText, true, 3},
                   {"A", kInteger, true, 11 * 256},
                   {"B", kText, true, 20},
                   {"C", kDecimal, true, 2562},
                   {"D", kDate, true, 8},
                   {"F", kText, true, 1},
                   {"N", kText, false, 5},
                   {"D2", kDate, true, 8},
                   {"Z", kDecimal, true, 6 * 256 + 1}},
                  "star");
    // U is walked; T and V are read at the row they stand on.
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0], (std::vector<std::string>{"40", "u1", "7", "abc", "3.50", "12/31/95", "T", "n",
                                                        "01/01/96", "2.5"}));
    EXPECT_EQ(rows("SELECT * FROM U"), (Rows{{"40", "u1"}}));
}

// A logical reads 1 or 0 as a select item and as its field text (T, F,
// empty for a blank) through SELECT *.
TEST_P(ResultSetTest, LogicalValues) {
    ASSERT_TRUE(session_->execute("INSERT INTO T (A, N) VALUES (9, 'b')").ok());
    EXPECT_EQ(rows("SELECT A, F FROM T"), (Rows{{"7", "1"}, {"2", "0"}, {"-4", "0"}, {"9", "0"}}));
    Rows star = rows("SELECT * FROM T");
    ASSERT_EQ(star.size(), 4u);
    std::vector<std::string> flags;
    for (const auto &row : star) flags.push_back(row[4]);
    EXPECT_EQ(flags, (std::vector<std::string>{"T", "F", "F", ""}));
    EXPECT_EQ(rows("SELECT A FROM T WHERE F = TRUE"), (Rows{{"7"}}));
    EXPECT_EQ(rows("SELECT A FROM T WHERE F <> TRUE"), (Rows{{"2"}, {"-4"}, {"9"}}));
    EXPECT_EQ(rows("SELECT A FROM T WHERE NOT (F <> TRUE)"), (Rows{{"7"}}));
    EXPECT_EQ(rows("SELECT A FROM T WHERE F = 'y'"), (Rows{{"7"}}));
}

TEST_P(ResultSetTest, WhereConditions) {
    const std::pair<const char *, Rows> cases[] = {
        {"SELECT A FROM T WHERE B = 'ABC'", {}},
        {"SELECT A FROM T WHERE B = 'abc'", {{"7"}}},
        {"SELECT A FROM T WHERE C > 3", {{"7"}, {"2"}}},
        {"SELECT A FROM T WHERE C = 7 / 2", {{"7"}}},
        {"SELECT A FROM T WHERE A = 7 / 2 + 4", {{"7"}}},
        {"SELECT A FROM T WHERE D + 1 = D2", {{"7"}, {"2"}, {"-4"}}},
        {"SELECT A FROM T WHERE D2 = D + 1", {{"7"}, {"2"}, {"-4"}}},
        {"SELECT A FROM T WHERE D > DATE('01/01/96') AND A < 5", {{"2"}, {"-4"}}},
        {"SELECT A FROM T WHERE A = 7 OR C < 0", {{"7"}, {"-4"}}},
        // the right side of AND is evaluated first: a false one saves the left
        {"SELECT A FROM T WHERE 1 / 0 = 1 AND A = 99", {}},
        {"SELECT T.A, K FROM U, T WHERE K = 40 AND T.A > 0", {{"7", "40"}, {"2", "40"}}},
    };
    for (const auto &[select, expected] : cases) EXPECT_EQ(rows(select), expected) << select;
}

// A condition that cannot be evaluated fails the statement; it never lets
// a row through.
TEST_P(ResultSetTest, EvaluationFailuresFailTheStatement) {
    for (const char *select :
         {"SELECT A FROM T WHERE 1 / 0 = 1", "SELECT A FROM T WHERE A = 99 AND 1 / 0 = 1",
          "SELECT A FROM T WHERE A / (A - 2) = 2 OR A = 99", "SELECT A FROM T WHERE NOT (1 / 0 = 1)",
          "SELECT * FROM T WHERE A * 1000000 * 1000 > 0"}) {
        host::SqlRows result = query(select);
        EXPECT_FALSE(result.outcome.ok()) << select;
        EXPECT_TRUE(result.rows.empty()) << select;
    }
}

// A fetch that fails part way through a row fails again on the same row;
// the texts it filled are released by the next fetch or the close.
TEST_P(ResultSetTest, FailedFetchKeepsTheCursor) {
    int32_t slot = -1;
    std::vector<host::SqlColumn> columns;
    ASSERT_TRUE(session_->openCursor("SELECT A, B, 10 / (A - 2) FROM T", slot, columns).ok());
    std::vector<std::string> values;
    EXPECT_EQ(session_->fetchRow(slot, values).status, 0);
    EXPECT_EQ(values, (std::vector<std::string>{"7", "abc", "2"}));
    for (int i = 0; i < 2; ++i) {
        host::SqlOutcome failed = session_->fetchRow(slot, values);
        EXPECT_NE(failed.status, 0);
        EXPECT_NE(failed.status, 1);
    }
    EXPECT_TRUE(session_->closeCursor(slot).ok());
}

INSTANTIATE_TEST_SUITE_P(Module, ResultSetTest, ::testing::Values(TEST_MODULE));

} // namespace
