// The row evaluator in-process: conditions and expressions parsed from SQL
// text and evaluated on the current row of tables written through the
// engine, with the exact answers (1, 0, 0x8000) and value types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/engine_services.h"
#include "catalog_setup.h"
#include "host_control.h"
#include "sql/eval/evaluator.h"
#include "sql/lex/tokens.h"
#include "sql_parse_support.h"

using namespace dbserver;

namespace {

constexpr int32_t kFail = 0x8000;

struct Field {
    const char *name;
    const char *text;
};

class EvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        engineSettings_resetForTests();
        engine_initSettings();
        // The lexer keeps a copy of the last text it was given.
        releaseStatement(parseText("SELECT A FROM T"));
        blocksBefore = host::liveBlockCount();
        // T: one column of each value type; U shares CH and NR with T.
        const XbaseFieldInfo tFields[] = {{"CH", 'C', 10, 0}, {"DT", 'D', 8, 0},   {"DC", 'N', 10, 2},
                                          {"NR", 'N', 8, 0},  {"LG", 'L', 1, 0},   {"DT2", 'D', 8, 0},
                                          {"YES", 'C', 3, 0}, {"NUM", 'N', 12, 0}, {nullptr, 0, 0, 0}};
        const XbaseFieldInfo uFields[] = {
            {"CH", 'C', 10, 0}, {"NR", 'N', 8, 0}, {"U2", 'N', 4, 0}, {nullptr, 0, 0, 0}};
        t = xbase_create(engineSettings(), dir.file("t.dbf").c_str(), tFields, nullptr);
        u = xbase_create(engineSettings(), dir.file("u.dbf").c_str(), uFields, nullptr);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(u, nullptr);
        // Row 1: the values the matrix compares against.
        append(t, {{"CH", "abc"},
                   {"DT", "19951231"},
                   {"DC", "10.50"},
                   {"NR", "7"},
                   {"LG", "T"},
                   {"DT2", "19960101"},
                   {"YES", "Y"},
                   {"NUM", "5"}});
        // Row 2: a malformed decimal, a blank date, a number beyond 32 bits.
        append(t, {{"CH", "xyz"}, {"DC", "123456789012"}, {"NR", "-3"}, {"LG", "F"}, {"NUM", "99999999999"}});
        append(u, {{"CH", "uuu"}, {"NR", "40"}, {"U2", "5"}});
        ASSERT_EQ(xbase_go(t, 1), 0);
        ASSERT_EQ(xbase_go(u, 1), 0);
    }
    void TearDown() override {
        xbase_close(t);
        xbase_close(u);
        EXPECT_EQ(host::liveBlockCount(), blocksBefore) << "host blocks leaked";
    }

    static void append(XbaseTable *table, const std::vector<Field> &fields) {
        ASSERT_EQ(xbase_appendStart(table, 0), 0);
        ASSERT_EQ(xbase_blankRecord(table), 0);
        for (const Field &f : fields)
            ASSERT_EQ(xbase_assignText(xbase_fieldByName(table, f.name), f.text), 0) << f.name;
        ASSERT_EQ(xbase_append(table), 0);
    }

    // The SELECT's FROM list with the open tables set (T and U by name).
    void attachTables(SelectStmt *select) {
        for (TableRef *entry = select->fromList; entry; entry = entry->next)
            entry->dataFile = std::strcmp(entry->tableName, "U") == 0 ? u : t;
    }
    static void detachTables(SelectStmt *select) {
        for (TableRef *entry = select->fromList; entry; entry = entry->next) entry->dataFile = nullptr;
    }

    // The answer of a WHERE condition on the current rows.
    int32_t condition(const std::string &where, const std::string &from = "T") {
        StmtObj *statement = parseText("SELECT * FROM " + from + " WHERE " + where);
        EXPECT_NE(statement, nullptr) << where;
        if (!statement) return -1;
        auto *select = static_cast<SelectStmt *>(statement->record);
        attachTables(select);
        int32_t answer =
            evalCondition(select->where, RowSource(select->fromList->dataFile, select->fromList));
        detachTables(select);
        releaseStatement(statement);
        return answer;
    }

    struct Evaluated {
        int32_t status;
        int32_t type;
        std::string text; // the text, or the int32 written out
    };
    // A select item evaluated without an expected type.
    Evaluated value(const std::string &expr, const std::string &from = "T") {
        Evaluated out{-1, 0, ""};
        StmtObj *statement = parseText("SELECT " + expr + " FROM " + from);
        EXPECT_NE(statement, nullptr) << expr;
        if (!statement) return out;
        auto *select = static_cast<SelectStmt *>(statement->record);
        attachTables(select);
        SqlValue v{};
        out.status = evalExpr(&v, select->selectList->expressions[0],
                              RowSource(select->fromList->dataFile, select->fromList), 0);
        out.type = v.type;
        if (valueHasText(&v))
            out.text = v.cell.text ? v.cell.text : "";
        else if (v.type == VALUE_INTEGER || v.type == VALUE_LOGICAL)
            out.text = std::to_string(v.cell.number);
        freeValueText(&v);
        detachTables(select);
        releaseStatement(statement);
        return out;
    }

    TempDir dir;
    XbaseTable *t = nullptr;
    XbaseTable *u = nullptr;
    size_t blocksBefore = 0;
};

// The six comparison operators and what each answers for a left side that
// is less than (-1), equal to (0) or greater than (+1) the right side.
struct Op {
    const char *text;
    int32_t answer[3];
};
const Op kOps[] = {{"=", {0, 1, 0}}, {"<>", {1, 0, 1}}, {">", {0, 0, 1}},
                   {"<", {1, 0, 0}}, {">=", {0, 1, 1}}, {"<=", {1, 1, 0}}};

// One left column and one right literal, with the order between them, or
// (order 2) a fixed answer whatever the operator.
struct Pair {
    const char *left;
    const char *right;
    int order; // -1, 0, +1; 2: `fixed` for every operator
    int32_t fixed;
};

constexpr int kFixed = 2;

// Row 1 holds CH 'abc', DT 1995-12-31, DC 10.50, NR 7, LG true.
const Pair kMatrix[] = {
    // character x character: byte-wise, case matters
    {"CH", "'abb'", 1, 0},
    {"CH", "'abc'", 0, 0},
    {"CH", "'abd'", -1, 0},
    {"CH", "'ABC'", 1, 0},
    // character x logical: the truth of the text (abc is false) against the logical
    {"CH", "FALSE", 0, 0},
    {"CH", "TRUE", -1, 0},
    {"YES", "TRUE", 0, 0},
    {"YES", "FALSE", 1, 0},
    // character x date, decimal, integer: failure
    {"CH", "DATE('12/31/95')", kFixed, kFail},
    {"CH", "10.5", kFixed, kFail},
    {"CH", "7", kFixed, kFail},
    // date x date by day number; date x anything else fails
    {"DT", "DATE('12/30/95')", 1, 0},
    {"DT", "DATE('12/31/95')", 0, 0},
    {"DT", "DATE('01/01/96')", -1, 0},
    {"DT", "DATE('1996')", -1, 0},
    {"DT", "'12/31/95'", kFixed, kFail},
    {"DT", "10.5", kFixed, kFail},
    {"DT", "7", kFixed, kFail},
    {"DT", "TRUE", kFixed, kFail},
    // decimal x decimal and integer through the engine
    {"DC", "10.49", 1, 0},
    {"DC", "10.5", 0, 0},
    {"DC", "10.500", 0, 0},
    {"DC", "10.51", -1, 0},
    {"DC", "-11.0", 1, 0},
    {"DC", "10", 1, 0},
    {"DC", "11", -1, 0},
    {"DC", "3", 1, 0},
    // decimal x character, date, logical: false
    {"DC", "'10.50'", kFixed, 0},
    {"DC", "DATE('12/31/95')", kFixed, 0},
    {"DC", "TRUE", kFixed, 0},
    // integer x integer, integer x decimal
    {"NR", "6", 1, 0},
    {"NR", "7", 0, 0},
    {"NR", "8", -1, 0},
    {"NR", "-8", 1, 0},
    {"NR", "6.99", 1, 0},
    {"NR", "7.00", 0, 0},
    {"NR", "7.01", -1, 0},
    // integer x character, date, logical: false
    {"NR", "'7'", kFixed, 0},
    {"NR", "DATE('12/31/95')", kFixed, 0},
    {"NR", "TRUE", kFixed, 0},
    // logical x logical, character, integer: the operator is computed
    {"LG", "TRUE", 0, 0},
    {"LG", "FALSE", 1, 0},
    {"LG", "'T'", 0, 0},
    {"LG", "'y'", 0, 0},
    {"LG", "'N'", 1, 0},
    {"LG", "1", 0, 0},
    {"LG", "0", 1, 0},
    // logical x date, decimal: false (no value word to compare)
    {"LG", "DATE('12/31/95')", kFixed, 0},
    {"LG", "1.0", kFixed, 0},
};

TEST_F(EvaluatorTest, TypeByTypeByOperatorMatrix) {
    for (const Pair &pair : kMatrix) {
        for (const Op &op : kOps) {
            std::string where = std::string(pair.left) + " " + op.text + " " + pair.right;
            int32_t expected = pair.order == kFixed ? pair.fixed : op.answer[pair.order + 1];
            EXPECT_EQ(condition(where), expected) << where;
        }
    }
}

// Expressions on the right take the left side's type as expected type;
// on the left and in select items, their own static type.
TEST_F(EvaluatorTest, ExpressionValues) {
    struct Case {
        const char *expr;
        int32_t status;
        int32_t type;
        const char *text;
    };
    const Case cases[] = {
        {"7 / 2", 0, VALUE_INTEGER, "3"},
        {"7 / 2.0", 0, VALUE_DECIMAL, "3.500000"},
        {"-7 / 2", 0, VALUE_INTEGER, "-3"},
        {"NR * 3 - 1", 0, VALUE_INTEGER, "20"},
        {"DC + 1", 0, VALUE_DECIMAL, "11.500000"},
        {"DC * NR", 0, VALUE_DECIMAL, "73.500000"},
        {"-DC", 0, VALUE_DECIMAL, "-10.50"},
        {"-(NR + 1)", 0, VALUE_INTEGER, "-8"},
        {"DC", 0, VALUE_DECIMAL, "10.50"},
        {"NR", 0, VALUE_INTEGER, "7"},
        {"CH", 0, VALUE_CHARACTER, "abc"},
        {"LG", 0, VALUE_LOGICAL, "1"},
        {"DT", 0, VALUE_DATE, "19951231"},
        // date arithmetic on either side, typed by the operand types
        {"DT + 1", 0, VALUE_DATE, "19960101"},
        {"1 + DT", 0, VALUE_DATE, "19960101"},
        {"DT - 365", 0, VALUE_DATE, "19941231"},
        {"DATE('02/28/96') + 1", 0, VALUE_DATE, "19960229"},
        // failures
        {"1 / 0", kFail, VALUE_NONE, ""},
        {"DC / 0", kFail, VALUE_NONE, ""},
        {"DT * 2", kFail, VALUE_NONE, ""},
        {"CH + 1", kFail, VALUE_NONE, ""},
        {"NOPE", -2002, VALUE_NONE, ""},
        // results outside the 32-bit range
        {"2147483647 + 1", kFail, VALUE_NONE, ""},
        {"-2147483647 - 2", kFail, VALUE_NONE, ""},
        {"65536 * 65536", kFail, VALUE_NONE, ""},
        {"2147483647 + 0", 0, VALUE_INTEGER, "2147483647"},
        {"DT + 2147483647", kFail, VALUE_NONE, ""},
        {"DT - 2147483647", kFail, VALUE_NONE, ""},
    };
    for (const Case &c : cases) {
        Evaluated v = value(c.expr);
        EXPECT_EQ(v.status, c.status) << c.expr;
        EXPECT_EQ(v.type, c.type) << c.expr;
        EXPECT_EQ(v.text, c.text) << c.expr;
    }
}

TEST_F(EvaluatorTest, ConditionsFromTheExamples) {
    struct Case {
        const char *where;
        int32_t answer;
    };
    const Case cases[] = {
        {"'abc' = 'ABC'", 0},
        {"'abc' = 'abc'", 1},
        {"7 / 2 = 3", 1},
        {"7 / 2.0 = 3.5", 1},
        {"1 / 0 = 1", kFail},
        {"NR = 1 / 0", kFail},
        // the right side expects the left side's type: 7 / 2 against a decimal is 3.5
        {"DC = 7 / 2 + 7", 1},
        {"NR = 7 / 2 + 4", 1},
        // date arithmetic on either side
        {"DT2 = DT + 1", 1},
        {"DT + 1 = DT2", 1},
        {"DT + 1 > DT", 1},
        {"DT - 1 < DT", 1},
        // a date minus a date has no type of its own (validation refuses it)
        {"DT2 - DT = 1", kFail},
        {"NR = DT2 - DT", 0},
        {"DC > 3", 1},
        {"DC < 3", 0},
        // a character column holding Y against TRUE computes its operator
        {"YES = TRUE", 1},
        {"YES < TRUE", 0},
        {"YES <> TRUE", 0},
        // a logical with <>
        {"LG <> TRUE", 0},
        {"LG <> FALSE", 1},
        {"NOT (LG <> TRUE)", 1},
        {"NOT (LG = TRUE)", 0},
        // AND and OR evaluate their right side first
        {"1 / 0 = 1 AND NR = 8", 0},
        {"NR = 8 AND 1 / 0 = 1", kFail},
        {"NR = 7 AND 1 / 0 = 1", kFail},
        {"1 / 0 = 1 AND NR = 7", kFail},
        {"1 / 0 = 1 OR NR = 7", 1},
        {"NR = 7 OR 1 / 0 = 1", kFail},
        {"NR = 8 OR CH = 'abc'", 1},
        {"NR = 8 OR CH = 'abd'", 0},
        {"NR = 7 AND CH = 'abc' AND LG = TRUE", 1},
        {"NOT (1 / 0 = 1)", kFail},
        {"NOT (NR = 8)", 1},
        // an unknown column fails the condition
        {"NOPE = 1", kFail},
    };
    for (const Case &c : cases) EXPECT_EQ(condition(c.where), c.answer) << c.where;
}

// Row 2: DC holds "**********", DT is blank, NUM is beyond the 32-bit range.
TEST_F(EvaluatorTest, MalformedFieldsFailCleanly) {
    ASSERT_EQ(xbase_go(t, 2), 0);
    EXPECT_EQ(condition("DC > 3"), kFail);
    EXPECT_EQ(condition("DC = DC"), kFail);
    EXPECT_EQ(condition("3 < DC"), kFail);
    EXPECT_EQ(condition("NR = -3"), 1);
    EXPECT_EQ(condition("NUM = 1"), kFail);
    EXPECT_EQ(value("NUM").status, kFail);
    EXPECT_EQ(value("DC").text, "**********");
    // a blank date is day 0, before every real date
    EXPECT_EQ(condition("DT < DATE('01/01/00')"), 1);
    EXPECT_EQ(condition("DT = DATE('')"), 1);
    EXPECT_EQ(value("DT").text, "        ");
    ASSERT_EQ(xbase_go(t, 1), 0);
    EXPECT_EQ(condition("NUM = 5"), 1);
}

TEST_F(EvaluatorTest, DecimalOperandsMustBeNumbers) {
    EXPECT_EQ(compareDecimals("12.5", "3", TOKEN_GE, t), 1);
    EXPECT_EQ(compareDecimals(" 12.5 ", "-3", TOKEN_LT, t), 0);
    EXPECT_EQ(compareDecimals("", "0", TOKEN_EQ, t), 1);
    for (const char *bad : {"*****", "1.2.3", "12abc", "- 5", ".", "1e5", "1 .T. .OR. .T.", "\"x\""}) {
        EXPECT_EQ(compareDecimals(bad, "3", TOKEN_EQ, t), kFail) << bad;
        EXPECT_EQ(compareDecimals("3", bad, TOKEN_NE, t), kFail) << bad;
    }
    EXPECT_EQ(compareDecimals("1", "2", TOKEN_PLUS, t), kFail);
    EXPECT_EQ(compareDecimals(nullptr, "2", TOKEN_EQ, t), 0);
}

// A column reference reads the table it names, at that table's row; an
// unqualified one the first table of the FROM list (the last written)
// that has it.
TEST_F(EvaluatorTest, ColumnsReadTheTableTheyName) {
    const char *from = "T, U";
    EXPECT_EQ(condition("T.CH = 'abc'", from), 1);
    EXPECT_EQ(condition("U.CH = 'uuu'", from), 1);
    EXPECT_EQ(condition("CH = 'uuu'", from), 1);
    EXPECT_EQ(condition("CH = 'abc'", "U, T"), 1);
    EXPECT_EQ(condition("U2 = 5", "U, T"), 1);
    EXPECT_EQ(condition("DC > 3", from), 1);
    EXPECT_EQ(condition("T.NR + U.NR = 47", from), 1);
    EXPECT_EQ(condition("U.NR = T.NR", from), 0);
    EXPECT_EQ(condition("V.CH = 'abc'", from), kFail);
    EXPECT_EQ(condition("U.DC = 10.5", from), kFail);
    EXPECT_EQ(value("T.NR * 10 + U.NR", from).text, "110");
    ASSERT_EQ(xbase_go(t, 2), 0);
    EXPECT_EQ(condition("T.CH = 'xyz'", from), 1);
    EXPECT_EQ(condition("U.CH = 'uuu'", from), 1);
}

TEST_F(EvaluatorTest, ValueOperations) {
    SqlValue v{};
    v.type = VALUE_INTEGER;
    v.cell.number = INT32_MIN;
    EXPECT_EQ(negateValue(&v), kFail);
    v.cell.number = 5;
    EXPECT_EQ(negateValue(&v), 0);
    EXPECT_EQ(v.cell.number, -5);
    EXPECT_EQ(compareStrings("abc", "abd", TOKEN_LT), 1);
    EXPECT_EQ(compareStrings("abc", "abd", TOKEN_PLUS), kFail);
    EXPECT_EQ(compareInts(-1, 1, TOKEN_GT), 0);
    EXPECT_EQ(compareInts(1, 1, TOKEN_AND), kFail);
    // A decimal gets or loses its "-"; an empty one (a blank field) stays empty.
    for (auto [text, negated] : {std::pair{"1.50", "-1.50"}, {"-2", "2"}, {"", ""}}) {
        SqlValue decimal{};
        decimal.type = VALUE_DECIMAL;
        decimal.cell.text = static_cast<char *>(dlmSystem_apxMalloc(std::strlen(text) + 1));
        std::strcpy(decimal.cell.text, text);
        EXPECT_EQ(negateValue(&decimal), 0) << text;
        EXPECT_STREQ(decimal.cell.text, negated);
        freeValueText(&decimal);
    }
    SqlValue date{}, number{};
    date.type = VALUE_DATE;
    number.type = VALUE_INTEGER;
    EXPECT_EQ(compareDates(&date, &number, TOKEN_EQ), kFail);
}

} // namespace
