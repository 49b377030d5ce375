// The parser: the tree of each statement of the dialect, written as text.
#include <gtest/gtest.h>

#include <string>

#include "host_control.h"
#include "sql/lex/tokens.h"
#include "sql_parse_support.h"
#include "tree_dump.h"

using namespace dbserver;

namespace {

// Parses statements and compares the text dump of each tree with the expected one. The tables of
// cases go through expectTrees, which parses, dumps, checks that no error is pending and releases
// the tree. The later tests look into the records themselves, for kinds, counts, flags and null
// pointers. There the statement's kind decides which type its record may be cast to, and pointers
// into the tree are used only until releaseStatement.
struct Case {
    const char *sql;
    const char *tree;
};

// The checks do not stop the loop, so a failing case still lets the others run, and the SQL text
// in the message tells which one it was.
void expectTrees(const Case *cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        StmtObj *statement = parseText(cases[i].sql);
        EXPECT_EQ(dumpStatement(statement), cases[i].tree) << cases[i].sql;
        EXPECT_EQ(extmain_getPendingError(), 0) << cases[i].sql;
        releaseStatement(statement);
    }
}

// Names come out in upper case while string literals keep theirs. The select list keeps its order,
// but the FROM list comes out reversed: t1, t2, t3 gives T3, T2, T1. Column names are cut to ten
// characters, so abcdefghijkl becomes ABCDEFGHIJ, while table names and qualifiers stay whole
// here.
TEST(SqlParserTest, SelectStatements) {
    // AND binds tighter than OR, and NOT takes only the comparison after it unless parentheses
    // widen it: NOT a = 1 AND b = 2 negates just the first part. ALL in an aggregate leaves no
    // mark in the tree, whereas DISTINCT does.
    const Case cases[] = {
        {"SELECT * FROM t", "SELECT * FROM T"},
        {"select a, t.b, q.* from Q.T x, u", "SELECT col(A), col(T.B), col(Q.*) FROM U, Q.T X"},
        {"SELECT a FROM t1, t2, t3", "SELECT col(A) FROM T3, T2, T1"},
        {"SELECT abcdefghijkl FROM averyveryverylongtablename",
         "SELECT col(ABCDEFGHIJ) FROM AVERYVERYVERYLONGTABLENAME"},
        {"SELECT averylongqualifier.c FROM t", "SELECT col(AVERYLONGQUALIFIER.C) FROM T"},
        {"SELECT 1, 2.5, 'Mixed Case', TRUE, false, DATE('12/31/95') FROM t",
         "SELECT int(1), dec(2.5), str(Mixed Case), true, false, date(12/31/95) FROM T"},
        {"SELECT a FROM t WHERE a = 1", "SELECT col(A) FROM T WHERE (col(A) = int(1))"},
        {"SELECT a FROM t WHERE a <> 1 AND b < 2 OR c > 3",
         "SELECT col(A) FROM T WHERE OR(AND((col(A) <> int(1)), (col(B) < int(2))), (col(C) > int(3)))"},
        {"SELECT a FROM t WHERE a <= 1 OR b >= 2 AND c = 3",
         "SELECT col(A) FROM T WHERE OR((col(A) <= int(1)), AND((col(B) >= int(2)), (col(C) = int(3))))"},
        {"SELECT a FROM t WHERE NOT a = 1 AND b = 2",
         "SELECT col(A) FROM T WHERE AND(NOT((col(A) = int(1))), (col(B) = int(2)))"},
        {"SELECT a FROM t WHERE NOT (a = 1 AND b = 2)",
         "SELECT col(A) FROM T WHERE NOT(AND((col(A) = int(1)), (col(B) = int(2))))"},
        {"SELECT a FROM t WHERE (a = 1 OR b = 2) AND c = 3",
         "SELECT col(A) FROM T WHERE AND(OR((col(A) = int(1)), (col(B) = int(2))), (col(C) = int(3)))"},
        {"SELECT a FROM t WHERE a = 1 AND b = 2 AND c = 3",
         "SELECT col(A) FROM T WHERE AND(AND((col(A) = int(1)), (col(B) = int(2))), (col(C) = int(3)))"},
        {"SELECT a FROM t WHERE (a) = (1)", "SELECT col(A) FROM T WHERE (col(A) = int(1))"},
        {"SELECT SUM(a), AVG(ALL a + 1), MAX(DISTINCT t.b), MIN(c) FROM t",
         "SELECT SUM(col(A)), AVG((col(A) + int(1))), MAX(DISTINCT col(T.B)), MIN(col(C)) FROM T"},
    };
    expectTrees(cases, std::size(cases));
}

// Operators of equal rank group from the left, which matters for minus and division: with 10, 4
// and 3, a - b - c must give 3 and not 9. Parentheses only shape the tree, except directly under a
// sign, where a paren node stays: (a + b) leaves nothing extra but -(a + b) gives neg(paren(...)).
// A sign binds tighter than multiplication and can be repeated.
TEST(SqlParserTest, PrecedenceAndAssociativity) {
    const Case cases[] = {
        {"SELECT a + b * c FROM t", "SELECT (col(A) + (col(B) * col(C))) FROM T"},
        {"SELECT a * b + c FROM t", "SELECT ((col(A) * col(B)) + col(C)) FROM T"},
        {"SELECT a - b - c FROM t", "SELECT ((col(A) - col(B)) - col(C)) FROM T"},
        {"SELECT a / b / c FROM t", "SELECT ((col(A) / col(B)) / col(C)) FROM T"},
        {"SELECT a - b + c FROM t", "SELECT ((col(A) - col(B)) + col(C)) FROM T"},
        {"SELECT a / b * c FROM t", "SELECT ((col(A) / col(B)) * col(C)) FROM T"},
        {"SELECT (a + b) * c FROM t", "SELECT ((col(A) + col(B)) * col(C)) FROM T"},
        {"SELECT (a + b) FROM t", "SELECT (col(A) + col(B)) FROM T"},
        {"SELECT ((a)) FROM t", "SELECT col(A) FROM T"},
        {"SELECT -(a + b) FROM t", "SELECT neg(paren((col(A) + col(B)))) FROM T"},
        {"SELECT +(a) FROM t", "SELECT plus(paren(col(A))) FROM T"},
        {"SELECT -a * -b FROM t", "SELECT (neg(col(A)) * neg(col(B))) FROM T"},
        {"SELECT - - a FROM t", "SELECT neg(neg(col(A))) FROM T"},
        {"SELECT a - -1 FROM t", "SELECT (col(A) - neg(int(1))) FROM T"},
    };
    expectTrees(cases, std::size(cases));
}

// The dump shows no item for a column set to NULL, so a = NULL, b = 1 lists only B. In a VALUES
// list a minus is a mark on the value and not a node around it, and a plus leaves nothing: -1
// gives negated:int(1) and +2.5 gives dec(2.5). Column names in SET and in the INSERT column list
// are cut to ten characters.
TEST(SqlParserTest, DataChangingStatements) {
    const Case cases[] = {
        {"UPDATE q.t SET a = 1", "UPDATE Q.T SET A=int(1)"},
        {"UPDATE t SET a = b + 1, c = 'x' WHERE d = 2",
         "UPDATE T SET A=(col(B) + int(1)), C=str(x) WHERE (col(D) = int(2))"},
        {"UPDATE q.t SET abcdefghijkl = 1 WHERE a = 1",
         "UPDATE Q.T SET ABCDEFGHIJ=int(1) WHERE (col(A) = int(1))"},
        {"UPDATE t SET a = NULL, b = 1", "UPDATE T SET B=int(1)"},
        {"UPDATE t SET a = NULL", "UPDATE T SET"},
        {"DELETE FROM t", "DELETE T"},
        {"DELETE FROM t WHERE a = 1", "DELETE T WHERE (col(A) = int(1))"},
        {"DELETE FROM q.t WHERE a = 1", "DELETE Q.T WHERE (col(A) = int(1))"},
        {"INSERT INTO t VALUES (NULL, -1, 'x', +2.5, a)",
         "INSERT T VALUES (NULL, negated:int(1), str(x), dec(2.5), col(A))"},
        {"INSERT INTO q.t (a, abcdefghijkl) VALUES (1, DATE('01/02/03'))",
         "INSERT Q.T (A, ABCDEFGHIJ) VALUES (int(1), date(01/02/03))"},
        {"INSERT INTO t (a) VALUES (TRUE)", "INSERT T (A) VALUES (true)"},
        {"INSERT INTO q.t VALUES (-x)", "INSERT Q.T VALUES (negated:col(X))"},
        {"INSERT INTO t SELECT * FROM u", "INSERT T SELECT * FROM U"},
        {"INSERT INTO q.t SELECT a, b FROM u WHERE a > 1",
         "INSERT Q.T SELECT col(A), col(B) FROM U WHERE (col(A) > int(1))"},
    };
    expectTrees(cases, std::size(cases));
}

// A type without a size gets a fixed one: NUMERIC is 20,0, CHAR is 1, INT is 11,0 and REAL is
// 20,18. If only a width is given, the decimals are 0. Column names in CREATE TABLE keep their
// full length, unlike those in the other statements, while CREATE INDEX cuts both the index and
// the table name to ten characters: averylongindex becomes AVERYLONGI. An index without an order
// is ascending. The database path keeps its case.
TEST(SqlParserTest, DefinitionStatements) {
    const Case cases[] = {
        {"CREATE TABLE t (a NUMERIC, b CHAR, c DECIMAL(5))",
         "CREATE TABLE T (A NUMERIC(20,0), B CHAR(1,0), C DECIMAL(5,0))"},
        {"CREATE TABLE q.parts (abcdefghijkl CHAR(254), n NUMERIC(20,18), d DEC(19,2), i INT NOT NULL, "
         "s SMALLINT, r REAL, x DOUBLE_PRECISION, day DATE, f LOGICAL, w INTEGER, c CHARACTER(3) NOT NULL)",
         "CREATE TABLE Q.PARTS (ABCDEFGHIJKL CHAR(254,0), N NUMERIC(20,18), D DECIMAL(19,2), I INTEGER(11,0) "
         "NOT NULL, "
         "S SMALLINT(6,0), R REAL(20,18), X DOUBLE_PRECISION(20,18), DAY DATE(8,0), F LOGICAL(1,0), "
         "W INTEGER(11,0), C CHAR(3,0) NOT NULL)"},
        {"CREATE TABLE t (n NUMERIC(5), m DECIMAL(7,7))", "CREATE TABLE T (N NUMERIC(5,0), M DECIMAL(7,7))"},
        {"DROP TABLE t", "DROP TABLE T"},
        {"drop table q.t", "DROP TABLE Q.T"},
        {"CREATE DATABASE 'C:\\Data\\Parts'", "CREATE DATABASE 'C:\\Data\\Parts'"},
        {"CREATE INDEX i ON t (a)", "CREATE INDEX I ON T (col(A)) ASC"},
        {"CREATE INDEX i ON t (a, b + 1) ASC", "CREATE INDEX I ON T (col(A), (col(B) + int(1))) ASC"},
        {"CREATE UNIQUE INDEX i ON t (a) DESC", "CREATE UNIQUE INDEX I ON T (col(A)) DESC"},
        {"CREATE UNIQUE INDEX q.averylongindex ON p.averylongtable (a)",
         "CREATE UNIQUE INDEX Q.AVERYLONGI ON P.AVERYLONGT (col(A)) ASC"},
        {"CREATE INDEX i ON t (a) DESC", "CREATE INDEX I ON T (col(A)) DESC"},
    };
    expectTrees(cases, std::size(cases));
}

// Statements follow one another with no separator, and the tree is that of the last. A SELECT
// after INSERT INTO u belongs to the INSERT, so the third text holds two statements and not three.
TEST(SqlParserTest, TheLastOfSeveralStatementsWins) {
    const Case cases[] = {
        {"SELECT * FROM t SELECT a FROM u", "SELECT col(A) FROM U"},
        {"DELETE FROM t UPDATE u SET a = 1 DROP TABLE v", "DROP TABLE V"},
        {"SELECT a FROM t WHERE a = 1 INSERT INTO u SELECT b FROM v", "INSERT U SELECT col(B) FROM V"},
        {"(* first *) SELECT * FROM t (* second *) DELETE FROM u (* done *)", "DELETE U"},
    };
    expectTrees(cases, std::size(cases));
}

TEST(SqlParserTest, StatementKindsAndFields) {
    struct KindCase {
        const char *sql;
        uint16_t kind;
    };
    const KindCase cases[] = {
        {"SELECT * FROM t", SQL_STMT_SELECT},
        {"UPDATE t SET a = 1", SQL_STMT_UPDATE},
        {"DELETE FROM t", SQL_STMT_DELETE},
        {"INSERT INTO t VALUES (1)", SQL_STMT_INSERT},
        {"CREATE TABLE t (a INT)", SQL_STMT_CREATE_TABLE},
        {"DROP TABLE t", SQL_STMT_DROP_TABLE},
        {"CREATE INDEX i ON t (a)", SQL_STMT_CREATE_INDEX},
        {"CREATE DATABASE 'x'", SQL_STMT_CREATE_DATABASE},
    };
    for (const KindCase &c : cases) {
        StmtObj *statement = parseText(c.sql);
        // The fields are read through the pointer next, so a failed parse has to end the test
        // here.
        ASSERT_NE(statement, nullptr) << c.sql;
        EXPECT_EQ(statement->kind, c.kind) << c.sql;
        releaseStatement(statement);
    }

    StmtObj *statement = parseText("CREATE UNIQUE INDEX i ON t (a) DESC");
    ASSERT_NE(statement, nullptr);
    auto *index = static_cast<CreateIndexStmt *>(statement->record);
    EXPECT_EQ(index->unique, 1);
    // order holds the token number of the keyword and not a yes/no flag like unique.
    EXPECT_EQ(index->order, TOKEN_DESC);
    EXPECT_EQ(index->elementCount, 1);
    EXPECT_EQ(index->indexQualifier, nullptr);
    releaseStatement(statement);

    statement = parseText("UPDATE q.t SET a = 1");
    ASSERT_NE(statement, nullptr);
    auto *update = static_cast<UpdateStmt *>(statement->record);
    EXPECT_STREQ(update->table->qualifier, "Q");
    EXPECT_STREQ(update->table->tableName, "T");
    // A single table has no successor in the list, and parsing alone attaches no data file to it.
    EXPECT_EQ(update->table->next, nullptr);
    EXPECT_EQ(update->table->dataFile, nullptr);
    EXPECT_EQ(update->setItemCount, 1);
    EXPECT_EQ(update->where, nullptr);
    releaseStatement(statement);

    statement = parseText("INSERT INTO t SELECT * FROM u");
    ASSERT_NE(statement, nullptr);
    auto *insert = static_cast<InsertStmt *>(statement->record);
    // With a SELECT as source there are neither column names nor values; the non-null select is
    // what marks this form.
    EXPECT_EQ(insert->columnNames, nullptr);
    EXPECT_EQ(insert->valueCount, 0);
    ASSERT_NE(insert->select, nullptr);
    releaseStatement(statement);

    statement = parseText("CREATE TABLE t (a CHAR, b INT NOT NULL)");
    ASSERT_NE(statement, nullptr);
    auto *table = static_cast<CreateTableStmt *>(statement->record);
    ASSERT_EQ(table->elementCount, 2);
    EXPECT_EQ(table->elements[0]->kind, KIND_TABLE_ELEMENT_COLUMN);
    // nullable is 1 unless the column says NOT NULL.
    EXPECT_EQ(table->elements[0]->column->nullable, 1);
    EXPECT_EQ(table->elements[1]->column->nullable, 0);
    EXPECT_EQ(table->qualifier, nullptr);
    releaseStatement(statement);
}

TEST(SqlParserTest, ColumnFlagsOfExpressions) {
    StmtObj *statement = parseText("SELECT a, -a, 1, a + 1, 1 + 2, (a) FROM t WHERE -a = 1");
    ASSERT_NE(statement, nullptr);
    auto *select = static_cast<SelectStmt *>(statement->record);
    ASSERT_EQ(select->selectList->kind, KIND_SELECT_EXPRESSIONS);
    // Stops the test before the loop below could index past a shorter list.
    ASSERT_EQ(select->selectList->count, 6);
    // The flag is set for a, a + 1 and (a) but not for -a, since a sign does not pass it on. A
    // value of 0 therefore does not prove that the expression is free of columns.
    const uint16_t flags[] = {1, 0, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(select->selectList->expressions[i]->hasColumn, flags[i]) << i;

    const Condition *where = select->where;
    // Only a simple condition is followed down to its predicate, so the kind is settled before the
    // pointers are used.
    ASSERT_EQ(where->kind, KIND_CONDITION_SIMPLE);
    EXPECT_EQ(where->tagFlag, 0);
    const SqlExpr *left = where->predicate->comparison->left;
    EXPECT_EQ(left->kind, KIND_EXPR_SIMPLE);
    // The signed operand is a prime of its own: -a is a negated prime whose operand is the atom a.
    EXPECT_EQ(left->prime->kind, KIND_PRIME_NEGATED);
    EXPECT_EQ(left->prime->operand->kind, KIND_PRIME_ATOM);
    EXPECT_EQ(left->hasColumn, 0);
    releaseStatement(statement);

    statement = parseText("SELECT a FROM t WHERE a = 1");
    ASSERT_NE(statement, nullptr);
    // The earlier tree is gone by now, so select is pointed at the new record before it is used
    // again.
    select = static_cast<SelectStmt *>(statement->record);
    EXPECT_EQ(select->where->predicate->kind, KIND_PREDICATE);
    EXPECT_EQ(select->where->predicate->comparison->kind, KIND_COMPARISON);
    EXPECT_EQ(select->where->predicate->comparison->left->hasColumn, 1);
    releaseStatement(statement);
}

// A NULL value is told by the kind of the atom, before any literal is looked at. For -1 the
// literal holds 1 and negate is 1, so whoever reads the value has to apply the sign. The literal's
// type tells which member of value to read: integer for -1, text for 'x'.
TEST(SqlParserTest, InsertValueAtoms) {
    StmtObj *statement = parseText("INSERT INTO t VALUES (NULL, -1, 'x')");
    ASSERT_NE(statement, nullptr);
    auto *insert = static_cast<InsertStmt *>(statement->record);
    ASSERT_EQ(insert->valueCount, 3);
    EXPECT_EQ(insert->values[0]->kind, KIND_ATOM_NULL);
    EXPECT_EQ(insert->values[1]->kind, KIND_ATOM_LITERAL);
    EXPECT_EQ(insert->values[1]->negate, 1);
    EXPECT_EQ(insert->values[1]->literal->type, VALUE_INTEGER);
    EXPECT_EQ(insert->values[1]->literal->value.integer, 1);
    EXPECT_EQ(insert->values[2]->literal->type, VALUE_CHARACTER);
    EXPECT_STREQ(insert->values[2]->literal->value.text, "x");
    EXPECT_EQ(insert->values[2]->negate, 0);
    releaseStatement(statement);
}

} // namespace
