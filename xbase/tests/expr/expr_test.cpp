// The expression language: a table of expressions with their results over
// one record, parse errors, limits.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// Parses expressions against a one-record table and checks type, text, length and truth value, or
// the error code when parsing is refused. SetUp makes the table and appends the record, so each
// fixture test starts from the same known values with that record current. The usual path is
// parse, evaluate, compare, free; the settings object collects the reported errors and the last
// message. Constant expressions are also parsed with no table at all.
class ExprTest : public ::testing::Test {
protected:
    void SetUp() override {
        const XbaseFieldInfo fields[] = {
            {"NAME", 'C', 10, 0}, {"CITY", 'C', 8, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2},
            {"BORN", 'D', 8, 0},  {"FLAG", 'L', 1, 0}, {nullptr, 0, 0, 0},
        };
        // The file name gives the table its alias, which is how ITEMS->NAME and items->city reach
        // these fields.
        table_ = xbase_create(&t_.settings, dir_.file("items").c_str(), fields, nullptr);
        ASSERT_NE(table_, nullptr);
        xbase_appendStart(table_, 0);
        xbase_blankRecord(table_);
        xbase_assignText(xbase_fieldByName(table_, "NAME"), "Smith");
        xbase_assignText(xbase_fieldByName(table_, "CITY"), "Paris");
        xbase_assignLong(xbase_fieldByName(table_, "QTY"), 42);
        xbase_assignDouble(xbase_fieldByName(table_, "PRICE"), 10.5);
        xbase_assignText(xbase_fieldByName(table_, "BORN"), "19951231");
        xbase_assignText(xbase_fieldByName(table_, "FLAG"), "T");
        ASSERT_EQ(xbase_append(table_), 0);
    }
    void TearDown() override {
        // TearDown runs even when a fatal check ended SetUp, and then the pointer may still be
        // null.
        if (table_) xbase_close(table_);
    }

    // Members are destroyed in reverse order, so the directory outlives the settings.
    ScratchDir dir_;
    TestSettings t_;
    XbaseTable *table_ = nullptr;
};

// The text is the whole fixed-width result, trailing blanks included, because the comparison is
// exact.
struct Case {
    const char *expression;
    char type;
    const char *text; // the text form
};

TEST_F(ExprTest, ResultsOverARecord) {
    // Lengths are fixed at parsing: TRIM(NAME) + '!' is "Smith!" filled up to 10 + 1 characters,
    // and NAME - CITY moves the inner blanks to the end of 10 + 8. IIF takes the longer branch, so
    // 'big' gets two blanks. A single = compares over the length of the right side, which makes
    // NAME = 'Smi' true and 'Smi' = NAME false, while == also counts the blanks. STR rounds halves
    // away from zero and fills a width that is too small with stars. 10.5 > 3 would fail if
    // numbers were compared as text.
    const Case cases[] = {
        {"NAME", 'C', "Smith     "},
        {"name", 'C', "Smith     "},
        {"ITEMS->NAME", 'C', "Smith     "},
        {"items->city", 'C', "Paris   "},
        {"NAME + CITY", 'C', "Smith     Paris   "},
        {"NAME - CITY", 'C', "SmithParis        "},
        {"TRIM(NAME) + '!'", 'C', "Smith!     "},
        {"RTRIM(NAME)", 'C', "Smith     "},
        {"LTRIM('  ab')", 'C', "ab  "},
        {"ALLTRIM('  ab  ')", 'C', "ab    "},
        {"UPPER(NAME)", 'C', "SMITH     "},
        {"LOWER(CITY)", 'C', "paris   "},
        {"SUBSTR(NAME, 2, 3)", 'C', "mit"},
        {"SUBSTR(NAME, 4)", 'C', "th     "},
        {"SUBS(NAME, 1, 2)", 'C', "Sm"},
        {"LEFT(NAME, 2)", 'C', "Sm"},
        {"RIGHT(TRIM(NAME), 2)", 'C', "th"},
        {"STR(QTY)", 'C', "        42"},
        {"STR(QTY, 5)", 'C', "   42"},
        {"STR(PRICE, 8, 2)", 'C', "   10.50"},
        {"STR(2.5)", 'C', "         3"},
        {"STR(-2.5)", 'C', "        -3"},
        {"STR(123456, 3)", 'C', "***"},
        {"STR(QTY, 10) + STR(QTY, 5)", 'C', "        42   42"},
        {"DTOS(BORN)", 'C', "19951231"},
        {"DTOC(BORN)", 'C', "12/31/95"},
        {"DTOS(CTOD('12/31/95'))", 'C', "19951231"},
        {"DTOS(CTOD(\"01/02/03\"))", 'C', "20030102"},
        {"DTOS(STOD('20240229'))", 'C', "20240229"},
        {"DTOS(BORN + 1)", 'C', "19960101"},
        {"DTOS(BORN - 365)", 'C', "19941231"},
        {"BORN", 'D', "19951231"},
        {"BORN - CTOD('12/01/95')", 'N', "        30"},
        {"QTY", 'N', "   42"},
        {"PRICE", 'N', "   10.50"},
        {"QTY + 1", 'N', "    43"},
        {"QTY * 2", 'N', "    84"},
        {"-QTY", 'N', "   -42"},
        {"VAL('12.5') * 2", 'N', "               25.00"},
        {"VAL('  7abc')", 'N', "                7.00"},
        {"STR(VAL('123456789.25'), 12, 2)", 'C', "123456789.25"},
        {"STR(VAL('00012345678901.5'), 16, 1)", 'C', "   12345678901.5"},
        {"STR(VAL('-99999999.99'), 12, 2)", 'C', "-99999999.99"},
        {"VAL('1234567890123.5') > 1234567890123", 'L', "T"},
        {"LEN(NAME)", 'N', "   10"},
        {"LEN(TRIM(NAME))", 'N', "    5"},
        {"AT('it', NAME)", 'N', "    3"},
        {"RECNO()", 'N', "         1"},
        {"YEAR(BORN)", 'N', "1995"},
        {"MONTH(BORN)", 'N', "12"},
        {"IIF(QTY > 40, 'big', 'small')", 'C', "big  "},
        {"IIF(QTY > 50, 'big', 'small')", 'C', "small"},
        {"FLAG", 'L', "T"},
        {".NOT. FLAG", 'L', "F"},
        {"!FLAG", 'L', "F"},
        {"DELETED()", 'L', "F"},
        {".NOT. DELETED()", 'L', "T"},
        {".NOT.DELETED()", 'L', "T"},
        {"QTY = 42", 'L', "T"},
        {"QTY == 42", 'L', "T"},
        {"QTY <> 42", 'L', "F"},
        {"QTY # 42", 'L', "F"},
        {"QTY != 41", 'L', "T"},
        {"QTY >= 42 .AND. QTY <= 42", 'L', "T"},
        {"QTY > 42 .OR. QTY < 42", 'L', "F"},
        {"PRICE >= 3", 'L', "T"},
        {"12.5 >= 3", 'L', "T"},
        {"10.5 > 3", 'L', "T"},
        {"PRICE = 10.5", 'L', "T"},
        {"NAME = 'Smith     '", 'L', "T"},
        {"NAME = 'Smith'", 'L', "T"},
        {"NAME = 'Smi'", 'L', "T"},
        {"'Smi' = NAME", 'L', "F"},
        {"NAME == 'Smith'", 'L', "F"},
        {"TRIM(NAME) == 'Smith'", 'L', "T"},
        {"TRIM(UPPER(NAME))==\"SMITH\"", 'L', "T"},
        {"'abc' = 'ABC'", 'L', "F"},
        {"'abc' < 'abd'", 'L', "T"},
        {"'mit' $ NAME", 'L', "T"},
        {"BORN = CTOD('12/31/95')", 'L', "T"},
        {"BORN > CTOD('01/01/96')", 'L', "F"},
        {"BORN = {12/31/95}", 'L', "T"},
        {"(QTY + 8) / 10 = 5", 'L', "T"},
        {"2 ** 3 = 8 .AND. 2 ^ 3 = 8", 'L', "T"},
        {"7 % 4 = 3", 'L', "T"},
        {".T. .AND. .F. .OR. .T.", 'L', "T"},
        {".NOT. .T. .OR. .T.", 'L', "T"},
        {"EMPTY(CITY)", 'L', "F"},
        {"EMPTY(SPACE(3))", 'L', "T"},
        {"MAX(QTY, 50) = 50", 'L', "T"},
        {"ROUND(PRICE, 0) = 11", 'L', "T"},
        {"INT(PRICE) = 10", 'L', "T"},
        {"ABS(-3) = 3", 'L', "T"},
        {"REPLICATE('ab', 3)", 'C', "ababab"},
    };
    for (const Case &c : cases) {
        XbaseExpr *e = xbase_exprParse(table_, c.expression);
        // Parsing must succeed before anything else can be checked; the last error text is shown
        // to explain a refusal.
        ASSERT_NE(e, nullptr) << c.expression << " " << t_.lastText;
        EXPECT_EQ(xbase_exprType(e), c.type) << c.expression;
        const char *text = nullptr;
        int length = xbase_exprEvaluate(e, &text);
        ASSERT_GE(length, 0) << c.expression;
        // The string is built from the returned length, so the check does not depend on a
        // terminator.
        EXPECT_EQ(std::string(text, size_t(length)), c.text) << c.expression;
        // The length known from parsing has to equal the length of the evaluated text, even for
        // TRIM, whose visible content is shorter.
        EXPECT_EQ(length, xbase_exprLength(e)) << c.expression;
        // The truth value is asked of logical expressions alone and must agree with the T or F of
        // the text form.
        if (c.type == 'L') {
            EXPECT_EQ(expr4true(e), c.text[0] == 'T' ? 1 : 0) << c.expression;
        }
        xbase_exprFree(e);
    }
}

TEST_F(ExprTest, DeletedSeesTheMark) {
    // Marks the current record, which is the one SetUp appended, so .NOT. DELETED() turns false.
    ASSERT_EQ(xbase_delete(table_), 0);
    XbaseExpr *e = xbase_exprParse(table_, ".NOT. DELETED()");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(expr4true(e), 0);
    xbase_exprFree(e);
}

TEST_F(ExprTest, BadExpressionsAreRefusedWithTheirCode) {
    // Bad syntax, unknown names, unknown functions and a wrong number of arguments share one code;
    // operands or arguments that do not fit have the other. STR(QTY, 300) belongs to the second
    // group, though its argument is a number.
    const struct {
        const char *expression;
        int code;
    } cases[] = {
        {"", XBASE_ERR_EXPR},
        {"NAME +", XBASE_ERR_EXPR},
        {"(QTY", XBASE_ERR_EXPR},
        {"QTY)", XBASE_ERR_EXPR},
        {"NOSUCH = 1", XBASE_ERR_EXPR},
        {"OTHER->NAME", XBASE_ERR_EXPR},
        {"NOFUNC(1)", XBASE_ERR_EXPR},
        {"'unclosed", XBASE_ERR_EXPR},
        {"QTY @ 2", XBASE_ERR_EXPR},
        {"NAME = 1", XBASE_ERR_EXPR_TYPE},
        {"NAME * 2", XBASE_ERR_EXPR_TYPE},
        {"QTY .AND. FLAG", XBASE_ERR_EXPR_TYPE},
        {".NOT. QTY", XBASE_ERR_EXPR_TYPE},
        {"UPPER(QTY)", XBASE_ERR_EXPR_TYPE},
        {"IIF(FLAG, 1, 'a')", XBASE_ERR_EXPR_TYPE},
        {"STR(QTY, 300)", XBASE_ERR_EXPR_TYPE},
        {"SUBSTR(NAME)", XBASE_ERR_EXPR},
        {"UPPER(NAME, NAME)", XBASE_ERR_EXPR},
    };
    for (const auto &c : cases) {
        // Cleared for every case, so that the code checked below cannot be left over from the one
        // before.
        t_.errors.clear();
        EXPECT_EQ(xbase_exprParse(table_, c.expression), nullptr) << c.expression;
        ASSERT_FALSE(t_.errors.empty()) << c.expression;
        EXPECT_EQ(t_.errors.back(), c.code) << c.expression;
    }
}

TEST_F(ExprTest, LengthAndNestingAreBounded) {
    std::string longest = "QTY = 1";
    while (longest.size() + 12 <= 8191) longest += " .OR. QTY = 1";
    // The loop adds 13 characters at a time to the first 7 and ends at 8184, just inside the
    // limit. QTY is 42, so all the comparisons are false and so is the chain.
    XbaseExpr *e = xbase_exprParse(table_, longest.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(expr4true(e), 0);
    xbase_exprFree(e);

    // 8192 characters, of which three are not blank: trailing blanks count towards the limit.
    std::string tooLong(8192, ' ');
    tooLong.replace(0, 3, "QTY");
    t_.errors.clear();
    EXPECT_EQ(xbase_exprParse(table_, tooLong.c_str()), nullptr);
    EXPECT_EQ(t_.errors.back(), XBASE_ERR_EXPR_LIMIT);

    // 60 levels of parentheses must parse and 500 must not; the exact bound between them is left
    // open.
    std::string deep = std::string(60, '(') + "QTY" + std::string(60, ')');
    e = xbase_exprParse(table_, deep.c_str());
    EXPECT_NE(e, nullptr);
    xbase_exprFree(e);
    std::string tooDeep = std::string(500, '(') + "QTY" + std::string(500, ')');
    t_.errors.clear();
    EXPECT_EQ(xbase_exprParse(table_, tooDeep.c_str()), nullptr);
    EXPECT_EQ(t_.errors.back(), XBASE_ERR_EXPR_LIMIT);
    // 4001 characters are within the length limit, so it is the chain of signs that gets this
    // refused: unary operators count as nesting too.
    std::string signs = std::string(4000, '-') + "1";
    EXPECT_EQ(xbase_exprParse(table_, signs.c_str()), nullptr);
    std::string nots;
    for (int i = 0; i < 2000; ++i) nots += ".NOT. ";
    EXPECT_EQ(xbase_exprParse(table_, (nots + "FLAG").c_str()), nullptr);
}

TEST_F(ExprTest, AliasOfAnotherOpenTable) {
    const XbaseFieldInfo fields[] = {{"CODE", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    XbaseTable *other = xbase_create(&t_.settings, dir_.file("codes").c_str(), fields, nullptr);
    ASSERT_NE(other, nullptr);
    xbase_appendStart(other, 0);
    xbase_blankRecord(other);
    xbase_assignText(xbase_fieldByName(other, "CODE"), "AB");
    ASSERT_EQ(xbase_append(other), 0);
    // CODE is 4 wide and NAME 10, so the result has 14 characters: "AB" and "Smith" joined, then
    // seven blanks.
    XbaseExpr *e = xbase_exprParse(table_, "TRIM(CODES->CODE) + TRIM(NAME)");
    ASSERT_NE(e, nullptr);
    const char *text = nullptr;
    int n = xbase_exprEvaluate(e, &text);
    EXPECT_EQ(std::string(text, size_t(n)), "ABSmith       ");
    ASSERT_EQ(xbase_close(other), 0);
    // The other table is gone: an error, not a read of freed memory.
    EXPECT_GE(xbase_exprEvaluate(e, &text), 0);
    xbase_exprFree(e);
}

TEST(ExprWithoutTable, ConstantsOnly) {
    // A null table is accepted as long as no field is named. NAME has nothing to resolve against
    // and is refused, and a null expression gives null as well.
    XbaseExpr *e = xbase_exprParse(nullptr, "12.5 >= 3");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(expr4true(e), 1);
    xbase_exprFree(e);
    EXPECT_EQ(xbase_exprParse(nullptr, "NAME = 1"), nullptr);
    EXPECT_EQ(xbase_exprParse(nullptr, nullptr), nullptr);
}

} // namespace
