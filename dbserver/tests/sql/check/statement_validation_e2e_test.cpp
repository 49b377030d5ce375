// Validation through the server module as the host drives it: a refused
// statement answers the error reply with the code validation left (-2007
// when it left none) and changes nothing; an accepted one runs.
#include "request_fixture.h"
#include "sql_session.h"

namespace {

// The last number of a column is 0 for NOT NULL, so A refuses NULL and the other columns take it.
const std::vector<TestColumn> kTColumns = {
    {"A", 1, 10, 0, 0}, {"N", 3, 5, 1, 1}, {"I", 4, 6, 0, 1}, {"D", 2, 8, 0, 1}, {"F", 5, 1, 0, 1},
};

struct Case {
    const char *sql;
    int32_t code; // 0: accepted and run; else the error reply's code
};

class StatementValidationE2eTest : public RequestTest {
protected:
    // The base SetUp runs first because the session needs client_, and the table files must exist
    // before the database is opened.
    void SetUp() override {
        RequestTest::SetUp();
        prepareDatabase(dir_, {{"T", kTColumns}});
        session_ = std::make_unique<host::SqlSession>(*client_);
        ASSERT_EQ(openDatabase(dir_).status, 0);
    }
    void TearDown() override {
        // The session was built on the fixture's client, so it goes before the base class tears
        // down.
        session_.reset();
        RequestTest::TearDown();
    }

    // SELECT through a cursor, everything else through DS_ProcessStatement.
    host::SqlOutcome run(const std::string &sql) {
        // rfind with position 0 matches only at the start of the text. It is case-sensitive, so a
        // lower-case select would go through execute().
        if (sql.rfind("SELECT", 0) == 0) return session_->query(sql).outcome;
        return session_->execute(sql);
    }
    void checkAll(const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.sql);
            host::SqlOutcome outcome = run(c.sql);
            if (c.code == 0) {
                EXPECT_TRUE(outcome.ok()) << host::describeFailure(outcome);
                continue;
            }
            // A refusal has the status -100 whatever its cause; errorCode tells the causes apart.
            // If the error is missing, the ASSERT below leaves checkAll and skips the remaining
            // cases.
            EXPECT_EQ(outcome.status, -100);
            ASSERT_TRUE(outcome.hasError);
            EXPECT_EQ(outcome.errorCode, c.code) << outcome.message;
            EXPECT_FALSE(outcome.message.empty());
        }
    }
    size_t rowCount() {
        host::SqlRows rows = session_->query("SELECT * FROM T");
        EXPECT_TRUE(rows.outcome.ok()) << host::describeFailure(rows.outcome);
        return rows.rows.size();
    }

    TempDir dir_;
    std::unique_ptr<host::SqlSession> session_;
};

// The cases run in order against one open database. Refusals for which validation leaves no code,
// such as FROM T, T or comparing A with F, show as -2007; the others keep their own, such as -2001
// for NOSUCH. The INSERT at the top supplies the single row counted at the end, so a refused
// INSERT that still stored its row would raise the count.
TEST_P(StatementValidationE2eTest, RefusalsAnswerTheirCodes) {
    checkAll({
        {"INSERT INTO T VALUES ('x', 2.5, 3, DATE('12/31/95'), TRUE)", 0},
        {"SELECT * FROM T, T", -2007},
        {"SELECT * FROM T, T B", -2007},
        {"SELECT * FROM T A, T B", 0},
        {"SELECT * FROM NOSUCH", -2001},
        {"SELECT Z FROM T", -2002},
        {"SELECT X.A FROM T X", -2002},
        {"SELECT * FROM T WHERE D = DATE('1995')", 0},
        {"SELECT * FROM T WHERE D = DATE('12/31/95')", 0},
        {"SELECT * FROM T WHERE D = DATE('  /  /  ')", 0},
        {"SELECT * FROM T WHERE D = DATE('1995-12-31')", -2012},
        {"SELECT * FROM T WHERE A = F", -2007},
        {"SELECT * FROM T WHERE F = 'Y'", 0},
        {"SELECT (A + 1) FROM T", -2007},
        {"UPDATE T SET A = 'x' + 1", -2004},
        {"UPDATE T SET A = 5", -2005},
        {"UPDATE T SET A = Z", -2004},
        {"UPDATE T SET Z = 1", -2002},
        {"UPDATE NOSUCH SET A = 'x'", -2001},
        {"DELETE FROM NOSUCH", -2001},
        {"DELETE FROM T WHERE I = 'x'", -2007},
        {"INSERT INTO T VALUES (1, 2)", -2010},
        {"INSERT INTO T (A, N) VALUES ('x')", -2010},
        {"INSERT INTO T (A) VALUES (NULL)", -2007},
        {"INSERT INTO T VALUES (NULL, 1, 2, DATE('1995'), FALSE)", -2007},
        {"INSERT INTO T (A) VALUES (A)", -2007},
        {"INSERT INTO T (A) VALUES (-'x')", -2004},
        {"INSERT INTO T (D) VALUES ('12/31/95')", -2005},
        {"INSERT INTO T (D) VALUES (DATE('12/31/1995'))", -2012},
        {"INSERT INTO T SELECT * FROM NOSUCH", -2001},
        {"CREATE TABLE T (X CHAR(5))", -2009},
        {"CREATE INDEX IX ON T (A)", -2007},
        {"DROP TABLE NOSUCH", -2001},
    });
    // Only the first INSERT ran.
    EXPECT_EQ(rowCount(), 1u);
    // A successful statement after a refusal is not answered with the old code.
    checkAll({{"INSERT INTO T (A, N) VALUES ('y', NULL)", 0}});
    EXPECT_EQ(rowCount(), 2u);
}

// Each refusal replaces the code that DS_GetErrorInformation returns: first -2010, then -2007. The
// second pair shows that the fallback code is stored as well, not only put in the error reply.
TEST_P(StatementValidationE2eTest, TheErrorInformationKeepsTheCode) {
    checkAll({{"INSERT INTO T VALUES (1, 2)", -2010}});
    ServerRequest request = send(DS_GetErrorInformation);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2010);
    checkAll({{"SELECT * FROM T, T", -2007}});
    request = send(DS_GetErrorInformation);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2007);
}

INSTANTIATE_FOR_THIS_MODULE(StatementValidationE2eTest);

} // namespace
