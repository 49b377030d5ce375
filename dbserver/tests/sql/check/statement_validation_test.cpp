// Validation of parsed statements against a catalog: each statement of the
// table is parsed, validated, and its answer (valid or refused) and the
// pending error code it leaves are compared with what is expected.
#include <cstring>
#include <string>

#include "catalog_setup.h"
#include "sql/check/validation.h"
#include "sql/lex/lexer.h"
#include "sql/parse/parser.h"
#include "sql/parse/tree_destroy.h"

using namespace dbserver;

namespace {

// T: one column of every type; A is NOT NULL.
const std::vector<TestColumn> kTColumns = {
    {"A", 1, 10, 0, 0}, {"N", 3, 5, 1, 1}, {"I", 4, 6, 0, 1},
    {"D", 2, 8, 0, 1},  {"F", 5, 1, 0, 1}, {"M", 6, 10, 0, 1},
};
// U: K is NOT NULL.
const std::vector<TestColumn> kUColumns = {{"A", 1, 5, 0, 1}, {"K", 4, 6, 0, 0}};
// Shared by two tables named OWNED, one of SMITH and one of JONES. No PUBLIC table has that name,
// so OWNED without an owner is unknown and gives -2001.
const std::vector<TestColumn> kOwnedColumns = {{"X", 4, 6, 0, 1}};

// The answer and the code are separate results: a statement can be refused (valid 0) and still
// leave code 0, as SELECT * FROM T, T does.
struct Case {
    const char *sql;
    int32_t valid;
    int32_t code; // the pending error code after validation (0: none)
};

// Each test hands a table of statements to checkAll. Statements are only parsed and validated, not
// run, so the tables made in SetUp stay the same from the first case to the last.
class StatementValidationTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        addTable("PUBLIC", "T", "t", kTColumns);
        addTable("PUBLIC", "U", "u", kUColumns);
        // The two OWNED tables differ only in owner and file name, so a lookup that ignored the
        // owner would take one for the other.
        addTable("SMITH", "OWNED", "owned_s", kOwnedColumns);
        addTable("JONES", "OWNED", "owned_j", kOwnedColumns);
    }

    // Parses the text (which must parse), then validates it.
    void check(const Case &c) {
        SCOPED_TRACE(c.sql);
        // The pending code outlives a statement, so it is cleared here; otherwise a code left by
        // the case before could pass for this one's.
        extmain_setPendingError(0);
        ASSERT_EQ(setLexInput(c.sql), 0);
        StmtObj *statement = parseStatement();
        // The lexer input is cleared before the result is tested, because a failing ASSERT returns
        // from check() at once.
        clearLexInput();
        ASSERT_NE(statement, nullptr) << "does not parse";
        // Parsing must leave no code of its own, or the code compared below could not be put down
        // to validation.
        ASSERT_EQ(extmain_getPendingError(), 0);
        // EXPECT rather than ASSERT, so that a wrong answer still reaches the release of the tree
        // below.
        EXPECT_EQ(validateSqlStatement(statement), c.valid);
        EXPECT_EQ(extmain_getPendingError(), c.code);
        // Two steps: the first releases what the statement holds, the second the statement record
        // itself.
        destroySqlStatement(statement);
        dlmSystem_apxFree(statement);
    }
    void checkAll(const std::vector<Case> &cases) {
        for (const Case &c : cases) check(c);
    }
};

// Two entries clash when they name the same table of the same owner, unless both carry aliases and
// these differ; T, T B is refused because only one has an alias. Equal aliases clash even on
// different tables, as in T A, U A. Names and aliases are compared without regard to case. An
// alias is not compared with another entry's table name, so T, U T is accepted. A clash leaves no
// code, an unknown table leaves -2001.
TEST_F(StatementValidationTest, FromListsRefuseDuplicatesAndUnknownTables) {
    checkAll({
        {"SELECT * FROM T", 1, 0},
        {"SELECT * FROM T, U", 1, 0},
        {"SELECT * FROM T, T", 0, 0},
        {"SELECT * FROM t, T", 0, 0},
        {"SELECT * FROM T A, T B", 1, 0},
        {"SELECT * FROM T, T B", 0, 0},
        {"SELECT * FROM T B, T", 0, 0},
        {"SELECT * FROM T A, U A", 0, 0},
        {"SELECT * FROM T a, U A", 0, 0},
        {"SELECT * FROM T, U T", 1, 0},
        {"SELECT * FROM U, T, U", 0, 0},
        {"SELECT * FROM SMITH.OWNED", 1, 0},
        {"SELECT * FROM SMITH.OWNED, JONES.OWNED", 1, 0},
        {"SELECT * FROM SMITH.OWNED, smith.owned", 0, 0},
        {"SELECT * FROM SMITH.OWNED X, SMITH.OWNED", 0, 0},
        {"SELECT * FROM SMITH.OWNED X, SMITH.OWNED Y", 1, 0},
        {"SELECT * FROM OWNED", 0, -2001},
        {"SELECT * FROM SMITH.OWNED, OWNED", 0, -2001},
        {"SELECT * FROM NOSUCH", 0, -2001},
        {"SELECT * FROM T, NOSUCH", 0, -2001},
        {"SELECT * FROM SMITH.T", 0, -2001},
        // A duplicate is found before any table is looked up.
        {"SELECT * FROM NOSUCH, NOSUCH", 0, 0},
    });
}

TEST_F(StatementValidationTest, SelectExpressionsNeedATypeAndKnownColumns) {
    checkAll({
        {"SELECT A, N, I, D, F, M FROM T", 1, 0},
        {"SELECT Z FROM T", 0, -2002},
        {"SELECT A, Z FROM T", 0, -2002},
        {"SELECT T.A FROM T", 1, 0},
        {"SELECT T.A FROM T X", 1, 0},
        // The qualifier is a table name, never an alias.
        {"SELECT X.A FROM T X", 0, -2002},
        // A qualifier names a table of the FROM list: U is not in it.
        {"SELECT U.A FROM T", 0, -2002},
        {"SELECT U.K, T.I FROM T, U", 1, 0},
        {"SELECT K FROM T, U", 1, 0},
        {"SELECT T.K FROM T, U", 0, -2002},
        {"SELECT OWNED.X FROM SMITH.OWNED", 1, 0},
        {"SELECT OWNED.X FROM T", 0, -2002},
        {"SELECT (I + 1) FROM T", 1, 0},
        {"SELECT ((N * I) / 2) - 1 FROM T", 1, 0},
        {"SELECT -I, +N, -(I) FROM T", 1, 0},
        {"SELECT 5, 'x', 2.5, TRUE FROM T", 1, 0},
        {"SELECT (A + 1) FROM T", 0, 0},
        {"SELECT A + A FROM T", 0, 0},
        {"SELECT F + 1 FROM T", 0, 0},
        {"SELECT M + 1 FROM T", 0, 0},
        {"SELECT D + 1, 1 + D, D - 1 FROM T", 1, 0},
        {"SELECT 1 - D FROM T", 0, 0},
        {"SELECT D * 2 FROM T", 0, 0},
        {"SELECT D + D FROM T", 0, 0},
        {"SELECT D - D FROM T", 0, 0},
        {"SELECT D + 2.5 FROM T", 0, 0},
        {"SELECT SUM(I) FROM T", 0, 0},
        {"SELECT DATE('1995') FROM T", 1, 0},
        {"SELECT DATE('1995-12-31') FROM T", 0, -2012},
        // The operands of an operation are both typed: the last code stays.
        {"SELECT Z + DATE('x') FROM T", 0, -2012},
    });
}

// The length selects the form: four characters are a year other than 0000, eight are either the
// blank date or two-digit groups separated by "/", "-" or ".". '1995-12-31' and '12/31/1995' have
// ten characters and fail. '12/3/195' has eight, but its second "/" stands where a digit belongs,
// and '12/31/9 ' has a blank in a digit's place.
TEST_F(StatementValidationTest, DateTextsInTheThreeForms) {
    checkAll({
        {"SELECT * FROM T WHERE D = DATE('1995')", 1, 0},
        {"SELECT * FROM T WHERE D = DATE('0001')", 1, 0},
        {"SELECT * FROM T WHERE D = DATE('  /  /  ')", 1, 0},
        {"SELECT * FROM T WHERE D = DATE('12/31/95')", 1, 0},
        {"SELECT * FROM T WHERE D = DATE('12-31-95')", 1, 0},
        {"SELECT * FROM T WHERE D = DATE('12.31.95')", 1, 0},
        {"SELECT * FROM T WHERE D = DATE('1995-12-31')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE('0000')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE('abcd')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE('12/31/1995')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE('1a/31/95')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE('12/3/195')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE('12/31/9 ')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE(' / / ')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE('')", 0, -2012},
        {"SELECT * FROM T WHERE D = DATE('19951')", 0, -2012},
    });
}

// Numbers compare with numbers of either type, and dates only with dates; D + 1 = D passes because
// D + 1 is itself a date. A text literal may face a logical value, but a text column may not: 'Y'
// = F is accepted, A = F refused. The memo column M is refused even against a text. These type
// refusals leave no code. In I = 1 AND Z = 1 the right side leaves -2002, and the valid left side
// does not clear it.
TEST_F(StatementValidationTest, ComparedOperandsMustBeComparable) {
    checkAll({
        {"SELECT * FROM T WHERE NOT I = 1", 1, 0},
        {"SELECT * FROM T WHERE NOT Z = 1", 0, -2002},
        {"SELECT * FROM T WHERE I = 2.5 AND N <> I AND N >= 1", 1, 0},
        {"SELECT * FROM T WHERE A = 'x' OR A < A", 1, 0},
        {"SELECT * FROM T WHERE D + 1 = D", 1, 0},
        {"SELECT * FROM T WHERE D = 19951231", 0, 0},
        {"SELECT * FROM T WHERE A = 1", 0, 0},
        {"SELECT * FROM T WHERE I = 'x'", 0, 0},
        {"SELECT * FROM T WHERE M = 'x'", 0, 0},
        {"SELECT * FROM T WHERE 'x' = M", 0, 0},
        {"SELECT * FROM T WHERE A = F", 0, 0},
        {"SELECT * FROM T WHERE F = A", 0, 0},
        {"SELECT * FROM T WHERE F = 'Y'", 1, 0},
        {"SELECT * FROM T WHERE 'Y' = F", 1, 0},
        {"SELECT * FROM T WHERE A = TRUE", 0, 0},
        {"SELECT * FROM T WHERE TRUE = A", 0, 0},
        {"SELECT * FROM T WHERE 'Y' = TRUE", 1, 0},
        {"SELECT * FROM T WHERE F = TRUE", 1, 0},
        {"SELECT * FROM T WHERE SUM(I) = 1", 0, 0},
        {"SELECT * FROM T WHERE (I = 1 OR I = 2) AND A = 'x'", 1, 0},
        // Both sides of AND and OR are validated, the right one first: the
        // pending code is the left side's.
        {"SELECT * FROM T WHERE Z = 1 AND D = DATE('1995-12-31')", 0, -2002},
        {"SELECT * FROM T WHERE D = DATE('1995-12-31') OR Z = 1", 0, -2012},
        {"SELECT * FROM T WHERE I = 1 AND Z = 1", 0, -2002},
        {"SELECT * FROM T WHERE Z = 1 OR I = 1", 0, -2002},
        {"SELECT * FROM T, U WHERE T.A = U.A AND K > I", 1, 0},
        {"SELECT * FROM T WHERE U.A = 'x'", 0, -2002},
    });
}

TEST_F(StatementValidationTest, UpdateSetItemsMustFitTheirColumns) {
    checkAll({
        {"UPDATE T SET A = 'x', N = I * 2 WHERE D > DATE('1995')", 1, 0},
        {"UPDATE T SET N = 2, I = 2.5, D = DATE('1995') + 1, F = 'Y', M = 'text'", 1, 0},
        {"UPDATE T SET F = FALSE, D = D - 1", 1, 0},
        {"UPDATE T SET A = 'x' + 1", 0, -2004},
        {"UPDATE T SET A = Z", 0, -2004},
        {"UPDATE T SET D = DATE('13.31.1995')", 0, -2004},
        {"UPDATE T SET A = 5", 0, -2005},
        {"UPDATE T SET A = D", 0, -2005},
        {"UPDATE T SET I = 'x'", 0, -2005},
        {"UPDATE T SET D = 'x'", 0, -2005},
        {"UPDATE T SET D = 19951231", 0, -2005},
        {"UPDATE T SET F = 1", 0, -2005},
        {"UPDATE T SET M = 1", 0, -2005},
        {"UPDATE T SET Z = 1", 0, -2002},
        {"UPDATE T SET A = 'x', Z = 1", 0, -2002},
        {"UPDATE T SET A = 'x' WHERE Z = 1", 0, -2002},
        {"UPDATE T SET A = 'x' WHERE A = F", 0, 0},
        {"UPDATE NOSUCH SET A = 'x'", 0, -2001},
        {"UPDATE OWNED SET X = 1", 0, -2001},
        {"UPDATE SMITH.OWNED SET X = X + 1 WHERE X > 1", 1, 0},
        {"UPDATE U SET K = 1 WHERE U.K = 2", 1, 0},
        // SET of NULL builds no SET item.
        {"UPDATE U SET A = NULL, K = 1", 1, 0},
    });
}

// The condition is optional, and its refusals keep the codes they have in a SELECT. For OWNED
// WHERE X = 1 the code is that of the missing table, -2001, not one for the column X.
TEST_F(StatementValidationTest, DeleteNeedsItsTableAndAValidCondition) {
    checkAll({
        {"DELETE FROM T", 1, 0},
        {"DELETE FROM T WHERE I > 1 AND A <> 'x'", 1, 0},
        {"DELETE FROM NOSUCH", 0, -2001},
        {"DELETE FROM OWNED WHERE X = 1", 0, -2001},
        {"DELETE FROM SMITH.OWNED WHERE X = 1", 1, 0},
        {"DELETE FROM T WHERE Z = 1", 0, -2002},
        {"DELETE FROM T WHERE A = F", 0, 0},
        {"DELETE FROM T WHERE D = DATE('1995/12/31')", 0, -2012},
    });
}

// The number of values decides before their types: VALUES (1, 2) gives -2010, although 1 would not
// suit A and would give -2005. Without a column list the six columns of T are expected, with one
// only those listed. Unlike in UPDATE, a bad date keeps its own -2012. A column reference is
// refused without being looked up: B is not a column of T, yet the code is 0 and not -2002.
TEST_F(StatementValidationTest, InsertValuesMatchTheColumns) {
    checkAll({
        {"INSERT INTO T VALUES ('x', 2.5, 3, DATE('1995'), TRUE, 'memo')", 1, 0},
        {"INSERT INTO T VALUES ('x', 2, 3.5, DATE('12/31/95'), 'Y', 'memo')", 1, 0},
        {"INSERT INTO T VALUES ('x', NULL, NULL, NULL, NULL, NULL)", 1, 0},
        {"INSERT INTO T VALUES (1, 2)", 0, -2010},
        {"INSERT INTO T VALUES ('x', 2.5, 3, DATE('1995'), TRUE, 'memo', 1)", 0, -2010},
        {"INSERT INTO T (A, N) VALUES ('x')", 0, -2010},
        {"INSERT INTO T (A) VALUES ('x', 1)", 0, -2010},
        {"INSERT INTO T (A) VALUES ('x')", 1, 0},
        {"INSERT INTO T (I, N) VALUES (-5, -2.5)", 1, 0},
        {"INSERT INTO T (I, N) VALUES (+5, +2.5)", 1, 0},
        {"INSERT INTO T (F) VALUES ('Y')", 1, 0},
        {"INSERT INTO T (M) VALUES ('text')", 1, 0},
        {"INSERT INTO T (A, Z) VALUES ('x', 1)", 0, -2002},
        {"INSERT INTO T (A) VALUES (1)", 0, -2005},
        {"INSERT INTO T (I) VALUES ('1')", 0, -2005},
        {"INSERT INTO T (D) VALUES ('12/31/95')", 0, -2005},
        {"INSERT INTO T (F) VALUES (1)", 0, -2005},
        {"INSERT INTO T (A) VALUES (DATE('1995'))", 0, -2005},
        {"INSERT INTO T VALUES ('x', 2.5, 3, 'x', TRUE, 'memo')", 0, -2005},
        {"INSERT INTO T (D) VALUES (DATE('1995-12-31'))", 0, -2012},
        // Only numbers take a leading '-'.
        {"INSERT INTO T (A) VALUES (-'x')", 0, -2004},
        {"INSERT INTO T (D) VALUES (-DATE('1995'))", 0, -2004},
        {"INSERT INTO T (F) VALUES (-TRUE)", 0, -2004},
        {"INSERT INTO T (F) VALUES (-'Y')", 0, -2004},
        {"INSERT INTO T (A) VALUES (+'x')", 1, 0},
        // A column reference is no value.
        {"INSERT INTO T (A) VALUES (B)", 0, 0},
        {"INSERT INTO T (A) VALUES (A)", 0, 0},
        {"INSERT INTO T (I) VALUES (-I)", 0, 0},
        {"INSERT INTO NOSUCH VALUES (1)", 0, -2001},
        {"INSERT INTO OWNED VALUES (1)", 0, -2001},
        {"INSERT INTO SMITH.OWNED VALUES (1)", 1, 0},
        {"INSERT INTO SMITH.OWNED (X) VALUES (NULL)", 1, 0},
        // INSERT ... SELECT: the SELECT is validated, its columns are not
        // compared with the target's.
        {"INSERT INTO U SELECT * FROM T", 1, 0},
        {"INSERT INTO U SELECT A, I FROM T WHERE I > 1", 1, 0},
        {"INSERT INTO U SELECT Z FROM T", 0, -2002},
        {"INSERT INTO U SELECT * FROM T, T", 0, 0},
        {"INSERT INTO U SELECT * FROM NOSUCH", 0, -2001},
        {"INSERT INTO NOSUCH SELECT * FROM T", 0, -2001},
    });
}

// Each NULL is tested against the column it is paired with, by the column list or else by table
// order: in U VALUES ('x', NULL) it meets K and is refused, in U (K, A) VALUES (1, NULL) it meets
// A and passes. The refusal leaves no code. A NOT NULL column that is left out is not checked, so
// INSERT INTO T (N) is accepted without A.
TEST_F(StatementValidationTest, NullIsRefusedForNotNullColumns) {
    checkAll({
        {"INSERT INTO T (A) VALUES (NULL)", 0, 0},
        {"INSERT INTO T (N, A) VALUES (NULL, NULL)", 0, 0},
        {"INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL, NULL)", 0, 0},
        {"INSERT INTO T (N) VALUES (NULL)", 1, 0},
        {"INSERT INTO U VALUES ('x', NULL)", 0, 0},
        {"INSERT INTO U VALUES (NULL, 1)", 1, 0},
        {"INSERT INTO U (K, A) VALUES (1, NULL)", 1, 0},
        {"INSERT INTO U (A, K) VALUES (NULL, NULL)", 0, 0},
        // The column is looked up first.
        {"INSERT INTO U (Z) VALUES (NULL)", 0, -2002},
    });
}

// A name without an owner means PUBLIC: CREATE TABLE OWNED is accepted beside the tables of SMITH
// and JONES, and DROP TABLE OWNED after it still gives -2001, since validating the CREATE made no
// table. An existing name gives -2009, in lower case too. CREATE INDEX is refused before its table
// matters: NOSUCH gives code 0 here, not -2001.
TEST_F(StatementValidationTest, CreateDropAndIndexStatements) {
    checkAll({
        {"CREATE TABLE T (X CHAR(5))", 0, -2009},
        {"create table t (x char)", 0, -2009},
        {"CREATE TABLE NEWT (X CHAR(5), Y INTEGER NOT NULL)", 1, 0},
        {"CREATE TABLE SMITH.T (X CHAR)", 1, 0},
        {"CREATE TABLE SMITH.OWNED (X CHAR)", 0, -2009},
        {"CREATE TABLE OWNED (X CHAR)", 1, 0},
        {"DROP TABLE T", 1, 0},
        {"DROP TABLE NOSUCH", 0, -2001},
        {"DROP TABLE OWNED", 0, -2001},
        {"DROP TABLE SMITH.OWNED", 1, 0},
        {"DROP TABLE JONES.T", 0, -2001},
        {"CREATE INDEX IX ON T (A)", 0, 0},
        {"CREATE UNIQUE INDEX IX ON T (A) DESC", 0, 0},
        {"CREATE INDEX IX ON NOSUCH (A)", 0, 0},
        {"CREATE DATABASE '/tmp/nowhere'", 1, 0},
    });
}

// The decision table of comparable operand types, with and without a
// column reference on either side.
TEST(ComparableTypesTest, DecisionTable) {
    // The codes are those of the column tables above: 1 text, 2 date, 3 and 4 numbers, 5 logical,
    // 6 memo. 0 and 0x8000 belong to no column and must compare with nothing.
    constexpr int32_t kTypes[] = {0, 1, 2, 3, 4, 5, 6, 0x8000};
    // Only types 1 and 5 together depend on a column flag, and it is the flag of the text side
    // that counts: 1 against 5 is comparable when the left side has no column, whatever the flag
    // on the right.
    auto expected = [](int32_t left, int32_t leftHasColumn, int32_t right, int32_t rightHasColumn) {
        switch (left) {
        case 1:
            return right == 1 || (right == 5 && !leftHasColumn);
        case 2:
            return right == 2;
        case 3:
        case 4:
            return right == 3 || right == 4;
        case 5:
            return right == 5 || (right == 1 && !rightHasColumn);
        // Type 6 ends here as well, so a memo is not comparable even with another memo.
        default:
            return false;
        }
    };
    // 8 types on each side and 2 flags for each make 8 * 8 * 2 * 2 = 256 combinations. Swapping
    // the sides must give the same answer, which the loops cover by trying both orders.
    for (int32_t left : kTypes)
        for (int32_t right : kTypes)
            for (int32_t leftColumn : {0, 1})
                for (int32_t rightColumn : {0, 1})
                    EXPECT_EQ(isComparable(left, leftColumn, right, rightColumn),
                              expected(left, leftColumn, right, rightColumn) ? 1 : 0)
                        << left << "/" << leftColumn << " against " << right << "/" << rightColumn;
}

// Records of other kinds and missing parts are refused without a code and
// without a crash.
TEST_F(StatementValidationTest, MalformedRecordsAreRefused) {
    // Cleared once for the whole test; the check at the end then shows that none of the calls
    // between left a code.
    extmain_setPendingError(0);
    EXPECT_EQ(validateSqlStatement(nullptr), 0);
    StmtObj none{SQL_STMT_NONE, nullptr};
    EXPECT_EQ(validateSqlStatement(&none), 0);
    StmtObj other{9, nullptr};
    EXPECT_EQ(validateSqlStatement(&other), 0);
    // The kind is known but the record it should point to is missing. The loop relies on the
    // statement kinds being consecutive numbers.
    for (uint16_t kind = SQL_STMT_SELECT; kind <= SQL_STMT_CREATE_DATABASE; ++kind) {
        StmtObj empty{kind, nullptr};
        EXPECT_EQ(validateSqlStatement(&empty), 0) << kind;
    }
    EXPECT_EQ(validateCondition(nullptr, nullptr), 0);
    // The kinds are crossed on purpose: a condition marked as a predicate, then a predicate marked
    // as a comparison. The kind field alone must be enough to refuse them, as there is nothing
    // behind it to read.
    Condition unknown{};
    unknown.kind = KIND_PREDICATE;
    EXPECT_EQ(validateCondition(&unknown, nullptr), 0);
    Predicate notComparison{};
    notComparison.kind = KIND_COMPARISON;
    EXPECT_EQ(validatePredicate(&notComparison, nullptr), 0);
    // Here the kind is right and only the comparison is missing, so the null pointer itself has to
    // be noticed.
    Predicate empty{KIND_PREDICATE, nullptr};
    EXPECT_EQ(validatePredicate(&empty, nullptr), 0);
    EXPECT_EQ(validateFromList(nullptr), 0);
    // The counts are above zero while the lists are null, so a loop that trusted the count would
    // read through a null pointer.
    EXPECT_EQ(validateSelectExprs(nullptr, 2, nullptr), 0);
    EXPECT_EQ(validateSetItems(nullptr, 1, nullptr), 0);
    EXPECT_EQ(validateInsertValue("A", 0, nullptr, nullptr), 0);
    EXPECT_EQ(extmain_getPendingError(), 0);
}

} // namespace
