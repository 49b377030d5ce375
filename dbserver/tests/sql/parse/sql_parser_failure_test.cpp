// The parser's failures: syntax errors, refused column types, lexical
// errors, the stack limit, and out-of-memory at every allocation; none may
// leave a block behind or a node on the stack.
#include <gtest/gtest.h>

#include <string>

#include "host_control.h"
#include "sql/parse/parser.h"
#include "sql_parse_support.h"
#include "tree_dump.h"

using namespace dbserver;

namespace {

// Feeds the parser texts it must refuse and checks that a failed parse leaves the block count, the
// node stack, globalStmtObj and the list queues as they should be between parses. Most tests go
// through expectFailure, which sets the lexer text first and counts blocks after that, so what the
// lexer holds is not taken for a leak. The allocation test runs the same steps in a loop of its
// own. Nearby texts that must parse mark where the limits lie.
std::string nested(int pairs) {
    return "SELECT " + std::string(pairs, '(') + "a" + std::string(pairs, ')') + " FROM t";
}

struct SqlParserFailureTest : ::testing::Test {
    // The host's allocation failure, its code set and the pending error outlive a test, so they
    // are put back here even when an assertion ended the test early.
    void TearDown() override {
        host::failAllocationAfter(0);
        host::setCodeSet(host::CodeSet::SingleByte);
        extmain_setPendingError(0);
    }

    // Parses a text that must fail with `pending`, and checks that the
    // parse left nothing behind.
    static void expectFailure(const std::string &sql, int32_t pending) {
        ASSERT_EQ(setLexInput(sql.c_str()), 0);
        size_t before = host::liveBlockCount();
        // Clears the code left by an earlier parse, so the one read below comes from this parse.
        extmain_setPendingError(0);
        StmtObj *statement = parseStatement();
        EXPECT_EQ(statement, nullptr) << sql << " gave " << dumpStatement(statement);
        // On the expected path this gets a null pointer. If a statement did come back, releasing
        // it keeps the block count below meaningful.
        releaseStatement(statement);
        EXPECT_EQ(extmain_getPendingError(), pending) << sql;
        EXPECT_EQ(host::liveBlockCount(), before) << sql;
        EXPECT_TRUE(nodeStackEmpty()) << sql;
        EXPECT_EQ(globalStmtObj, nullptr);
        // Queue kinds count from 1 up to and including LIST_QUEUE_KINDS.
        for (int kind = 1; kind <= LIST_QUEUE_KINDS; ++kind) {
            EXPECT_EQ(listQueue(static_cast<ListQueueKind>(kind)), nullptr) << sql << " queue " << kind;
            EXPECT_EQ(listQueueCount(static_cast<ListQueueKind>(kind)), 0) << sql << " queue " << kind;
        }
    }
};

// One bad statement fails the whole text: "SELECT * FROM t DELETE" is refused although its first
// statement is complete. In "SELECT 'open FROM t" the unfinished string swallows the FROM clause,
// so no complete statement is left.
TEST_F(SqlParserFailureTest, SyntaxErrors) {
    const char *texts[] = {
        "",
        "   (* only a comment *)  ",
        ";",
        "SELECT * FROM t;",
        "SELECT a, b FROM",
        "SELECT FROM t",
        "SELECT a FROM t WHERE a",
        "SELECT a FROM t WHERE a = b = c",
        "SELECT a FROM t WHERE a = 1 AND",
        "SELECT user FROM t",
        "SELECT a FROM order",
        "SELECT COUNT(a) FROM t",
        "SELECT SUM(*) FROM t",
        "SELECT SUM(DISTINCT a + 1) FROM t",
        "SELECT a FROM t x y",
        "SELECT _a FROM t",
        "DELETE FROM q.t",
        "DELETE t",
        "UPDATE t SET a",
        "UPDATE t SET a = 1,",
        "INSERT INTO t VALUES ()",
        "INSERT INTO t VALUES (1 + 2)",
        "INSERT INTO t VALUES (- NULL)",
        "INSERT INTO t () VALUES (1)",
        "CREATE TABLE t ()",
        "CREATE TABLE t (a)",
        "CREATE TABLE t (a STRING)",
        "CREATE TABLE t (a CHAR(-1))",
        "CREATE TABLE t (a CHAR(2.5))",
        "CREATE TABLE t (a INTEGER(5))",
        "CREATE DATABASE folder",
        "CREATE INDEX i ON t ()",
        "CREATE INDEX i ON t (a) UNIQUE",
        "DROP TABLE q.",
        "SELECT * FROM t DELETE",
        "SELECT * FROM t 'x'",
        "SELECT 'open FROM t",
        "SELECT a FROM t WHERE a = 1 (",
        "SELECT a FROM t \x88",
    };
    for (const char *sql : texts) expectFailure(sql, ERR_SQL_SYNTAX);
}

// 2147483648 is one more than a signed 32-bit integer can hold. The long name and the long string
// have 1024 characters each. A lexical error gives the same pending code as a syntax error.
TEST_F(SqlParserFailureTest, LexicalErrorsFailTheParse) {
    const std::string texts[] = {
        "SELECT * FROM t (* unfinished",
        "SELECT * FROM t (* a **)",
        "SELECT a FROM t WHERE a = 2147483648",
        "SELECT " + std::string(1024, 'a') + " FROM t",
        "SELECT * FROM t WHERE a = '" + std::string(1024, 'x') + "'",
    };
    for (const std::string &sql : texts) expectFailure(sql, ERR_SQL_SYNTAX);
}

// The statement is already complete when the open quote is met, so it stands and no error is
// pending.
TEST_F(SqlParserFailureTest, AnUnfinishedStringEndsTheText) {
    StmtObj *statement = parseText("SELECT * FROM t 'never closed");
    EXPECT_EQ(dumpStatement(statement), "SELECT * FROM T");
    EXPECT_EQ(extmain_getPendingError(), 0);
    releaseStatement(statement);
}

// The pairs mark the edges: CHAR(254) passes and CHAR(255) does not, NUMERIC(20,18) passes and
// NUMERIC(20,19) does not. Decimals may equal the width, as in DECIMAL(5,5), but not exceed it, as
// in NUMERIC(5,6). The last text fails on its second column, so the first one, already read, has
// to be released too.
TEST_F(SqlParserFailureTest, RefusedColumnTypes) {
    const char *texts[] = {
        "CREATE TABLE t (c CHAR(0))",
        "CREATE TABLE t (c CHAR(255))",
        "CREATE TABLE t (n DECIMAL(20))",
        "CREATE TABLE t (n DECIMAL(0))",
        "CREATE TABLE t (n NUMERIC(21))",
        "CREATE TABLE t (n NUMERIC(20,19))",
        "CREATE TABLE t (n DECIMAL(5,10))",
        "CREATE TABLE t (n NUMERIC(5,6))",
        "CREATE TABLE t (a INT, c CHAR(2147483647))",
    };
    for (const char *sql : texts) expectFailure(sql, ERR_SQL_SYNTAX);

    const char *accepted[] = {"CREATE TABLE t (c CHAR(254))", "CREATE TABLE t (n NUMERIC(20,18))",
                              "CREATE TABLE t (n DECIMAL(5,5))"};
    for (const char *sql : accepted) {
        StmtObj *statement = parseText(sql);
        EXPECT_NE(statement, nullptr) << sql;
        releaseStatement(statement);
    }
}

TEST_F(SqlParserFailureTest, NestingUpToTheStackLimit) {
    // nested(2) gives "SELECT ((a)) FROM t". The parentheses leave no node in the tree, so 196
    // pairs dump like a plain column; one pair more is refused.
    StmtObj *statement = parseText(nested(196));
    EXPECT_EQ(dumpStatement(statement), "SELECT col(A) FROM T");
    releaseStatement(statement);
    expectFailure(nested(197), ERR_SQL_SYNTAX);
    expectFailure(nested(1000), ERR_SQL_SYNTAX);
}

// In the double-byte set \x88\x9f is one character, while the last \x88 is a lead byte followed by
// a blank. If the text were cut there, "DELETE FROM name" would remain, a valid statement without
// its condition that would delete all rows. So the parse has to fail.
TEST_F(SqlParserFailureTest, BrokenCharacterDoesNotCutTheStatement) {
    host::setCodeSet(host::CodeSet::DoubleByte);
    expectFailure("DELETE FROM \x88\x9f\x88 WHERE a = 1", ERR_SQL_SYNTAX);
    StmtObj *statement = parseText("DELETE FROM \x88\x9f WHERE a = 1");
    EXPECT_EQ(dumpStatement(statement), "DELETE \x88\x9f WHERE (col(A) = int(1))");
    releaseStatement(statement);
}

TEST_F(SqlParserFailureTest, NoLexerTextIsNoStatement) {
    ASSERT_EQ(setLexInput(nullptr), -1);
    // Cleared after setLexInput, so the code checked below is the one parseStatement sets.
    extmain_setPendingError(0);
    EXPECT_EQ(parseStatement(), nullptr);
    EXPECT_EQ(extmain_getPendingError(), ERR_SQL_SYNTAX);
}

TEST_F(SqlParserFailureTest, AParseInProgressRefusesAnother) {
    StmtObj busy{};
    globalStmtObj = &busy;
    ASSERT_EQ(setLexInput("SELECT * FROM t"), 0);
    size_t before = host::liveBlockCount();
    EXPECT_EQ(parseStatement(), nullptr);
    EXPECT_EQ(host::liveBlockCount(), before);
    // busy lives on this function's stack, so the global must let go of it before the test
    // returns; otherwise later parses would be refused as well.
    globalStmtObj = nullptr;
}

// Every allocation of a parse fails once in turn: the parse fails without a
// pending code and leaves nothing behind, until it has all it needs.
TEST_F(SqlParserFailureTest, OutOfMemoryAtEveryAllocation) {
    // The texts cover each statement kind, and the one with two SELECTs also covers a finished
    // statement being replaced while memory runs out.
    const char *texts[] = {
        "SELECT a, t.b, SUM(c), -d, (e + 1) * 2, DATE('1/2/3'), 'x', 1.5, TRUE FROM q.t x, u "
        "WHERE NOT a = 1 AND (b <> 2 OR c < 3)",
        "SELECT * FROM t SELECT a FROM u WHERE a > 0",
        "UPDATE q.t SET a = b + 1, c = NULL, d = 'x' WHERE e = 1",
        "DELETE FROM q.t WHERE a = 1",
        "INSERT INTO q.t (a, abcdefghijkl) VALUES (NULL, -1, 'x', 2.5, DATE('1/1/1'))",
        "INSERT INTO t SELECT a FROM u WHERE b = 1",
        "CREATE TABLE q.t (a CHAR(10) NOT NULL, b NUMERIC(10,2), c DATE, d LOGICAL)",
        "CREATE UNIQUE INDEX q.i ON p.t (a, b + 1) DESC",
        "DROP TABLE q.t",
        "CREATE DATABASE 'folder'",
    };
    for (const char *sql : texts) {
        for (unsigned long n = 1;; ++n) {
            // Ends the loop if a parse never succeeds.
            ASSERT_LT(n, 1000u) << sql;
            // The text is set again for each round and before the failure is armed, so n counts
            // from the start of the parse.
            ASSERT_EQ(setLexInput(sql), 0);
            size_t before = host::liveBlockCount();
            extmain_setPendingError(0);
            host::failAllocationAfter(n);
            StmtObj *statement = parseStatement();
            host::failAllocationAfter(0);
            // Success means that the parse needed fewer than n allocations. One that needs 12
            // fails for n from 1 to 12 and succeeds at 13, which ends the loop.
            if (statement) {
                releaseStatement(statement);
                EXPECT_EQ(host::liveBlockCount(), before) << sql;
                break;
            }
            // A code of 0 tells lack of memory apart from a syntax error, which sets
            // ERR_SQL_SYNTAX.
            EXPECT_EQ(extmain_getPendingError(), 0) << sql << " at allocation " << n;
            EXPECT_EQ(host::liveBlockCount(), before) << sql << " at allocation " << n;
            EXPECT_TRUE(nodeStackEmpty()) << sql << " at allocation " << n;
        }
    }
}

// The text holds 100 statements, of which the parser returns the last. The block count is back to
// its start only if the other 99 were released along the way.
TEST_F(SqlParserFailureTest, StatementsReplacedInOneTextAreReleased) {
    std::string sql;
    for (int i = 0; i < 50; ++i) sql += "SELECT a, b FROM t WHERE a = 1 UPDATE t SET a = 2 ";
    ASSERT_EQ(setLexInput(sql.c_str()), 0);
    size_t before = host::liveBlockCount();
    StmtObj *statement = parseStatement();
    EXPECT_EQ(dumpStatement(statement), "UPDATE T SET A=int(2)");
    releaseStatement(statement);
    EXPECT_EQ(host::liveBlockCount(), before);
}

} // namespace
