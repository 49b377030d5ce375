// Values into fields and back: number formatting, assignments by type
// letter, date texts and arithmetic, value texts.
#include <cstring>

#include "access/fields.h"
#include "base/dates.h"
#include "base/number_text.h"
#include "catalog_setup.h"
#include "sql/lex/tokens.h"

using namespace dbserver;

namespace {

// Checks how values turn into field contents and back into texts. The plain tests call the
// formatting, letter, date and text functions directly, while FieldAssignTest creates a table with
// one or more fields for the common type letters, assigns to its blank record and reads the result
// back through stored(). The two helpers build the input values; their texts are borrowed
// literals, so only texts produced by the tested functions are released.
SqlValue textValue(int16_t type, const char *text) {
    SqlValue value{};
    value.type = type;
    value.cell.text = const_cast<char *>(text);
    return value;
}

SqlValue numberValue(int16_t type, int32_t number) {
    SqlValue value{};
    value.type = type;
    value.cell.number = number;
    return value;
}

// The width counts sign, point and decimals together, and a number that does not fit fills the
// field with asterisks. -12345 needs six places and fails in N(5,0), while 12345 just fits.
TEST(NumberFormatTest, FixedWidthTextsAndAsterisks) {
    struct Case {
        int32_t width, decimals;
        const char *text;
        int negate;
        const char *expected;
    };
    // Extra decimals are cut, not rounded: 9.99 in N(3,1) gives 9.9, where rounding would give
    // 10.0 and need four places. 1234 in N(6,2) would be 1234.00, seven places, hence the
    // asterisks. The 20 and 25 digit rows are beyond a 64-bit integer, so they hold only if the
    // digits are handled as text.
    const Case cases[] = {
        {8, 2, "3.14159", 0, "    3.14"},
        {8, 2, "-12.5", 0, "  -12.50"},
        {8, 2, "12.5", 1, "  -12.50"},
        {5, 0, "123456789", 0, "*****"},
        {5, 0, "12345", 0, "12345"},
        {5, 0, "-12345", 0, "*****"},
        {5, 0, "-1234", 0, "-1234"},
        {6, 2, "123", 0, "123.00"},
        {6, 2, "1234", 0, "******"},
        {10, 3, "  7.1", 0, "     7.100"},
        {4, 0, "0", 0, "   0"},
        {3, 1, "9.99", 0, "9.9"},
        {20, 0, "12345678901234567890123", 0, "********************"},
        {20, 0, "99999999999999999999", 0, "99999999999999999999"},
        {30, 0, "1234567890123456789012345", 0, "     1234567890123456789012345"},
        {2, 2, "1", 0, "**"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumberText(c.width, c.decimals, c.text, c.negate), c.expected)
            << c.text << " in N(" << c.width << "," << c.decimals << ")";
}

TEST(TypeLettersTest, LettersAndValueTypes) {
    // The types are written as bare numbers here, so renumbering the value constants makes this
    // test fail.
    EXPECT_EQ(columnTypeFromLetter('C', 0), 1);
    EXPECT_EQ(columnTypeFromLetter('D', 0), 2);
    EXPECT_EQ(columnTypeFromLetter('N', 2), 3);
    EXPECT_EQ(columnTypeFromLetter('N', 0), 4);
    EXPECT_EQ(columnTypeFromLetter('F', 3), 3);
    EXPECT_EQ(columnTypeFromLetter('F', 0), 4);
    EXPECT_EQ(columnTypeFromLetter('L', 0), 5);
    EXPECT_EQ(columnTypeFromLetter('M', 0), 6);
    EXPECT_EQ(columnTypeFromLetter('X', 0), 0);
    const int letters[] = {'C', 'D', 'N', 'N', 'L', 'M'};
    // Types 3 and 4, decimal and integer, both expect N, which is why the array holds it twice.
    for (int32_t type = 1; type <= 6; ++type) EXPECT_EQ(letterFromColumnType(type), letters[type - 1]);
    // 0 and 7 lie just outside the known range of 1 to 6.
    EXPECT_EQ(letterFromColumnType(0), STATUS_FAILURE);
    EXPECT_EQ(letterFromColumnType(7), STATUS_FAILURE);
}

// Keeps one table with a started, blanked record for the length of a test. No test appends that
// record; assignments change it in place and stored() reads it back.
class FieldAssignTest : public CatalogTest {
protected:
    void SetUp() override {
        // The base must be set up first, because the table needs its directory; TearDown therefore
        // closes the table before the base goes.
        CatalogTest::SetUp();
        // The order matters: QTY is field 3, which a test below addresses by number.
        const XbaseFieldInfo fields[] = {
            {"NAME", 'C', 6, 0}, {"PRICE", 'N', 8, 2},  {"QTY", 'N', 5, 0}, {"SEEN", 'D', 8, 0},
            {"OK", 'L', 1, 0},   {"NOTES", 'M', 10, 0}, {nullptr, 0, 0, 0},
        };
        table = xbase_create(engineSettings(), dir.file("values").c_str(), fields, nullptr);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(xbase_appendStart(table, 0), 0);
        xbase_blankRecord(table);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the table may still be null.
        if (table) xbase_close(table);
        CatalogTest::TearDown();
    }
    // The field must exist, since its text goes straight into a std::string. The result has the
    // field's full width, blanks included.
    std::string stored(const char *name) { return xbase_fieldText(xbase_fieldByName(table, name)); }

    XbaseTable *table = nullptr;
};

TEST_F(FieldAssignTest, NumbersTextsAndDates) {
    SqlValue decimal = textValue(VALUE_DECIMAL, "3.14159");
    EXPECT_EQ(assignField(table, "PRICE", 0, &decimal, 0), 0);
    EXPECT_EQ(stored("PRICE"), "    3.14");
    SqlValue negative = textValue(VALUE_DECIMAL, "-12.5");
    EXPECT_EQ(assignField(table, "PRICE", 0, &negative, 0), 0);
    EXPECT_EQ(stored("PRICE"), "  -12.50");
    SqlValue big = textValue(VALUE_DECIMAL, "123456789");
    EXPECT_EQ(assignField(table, "QTY", 0, &big, 0), 0);
    EXPECT_EQ(stored("QTY"), "*****");
    SqlValue integer = numberValue(VALUE_INTEGER, 42);
    // The last argument asks for a change of sign, so 42 is stored as -42, padded to the five
    // places of QTY.
    EXPECT_EQ(assignField(table, "QTY", 0, &integer, 1), 0);
    EXPECT_EQ(stored("QTY"), "  -42");
    // With a null name the field number decides, and 3 is QTY again.
    EXPECT_EQ(assignField(table, nullptr, 3, &integer, 0), 0);
    EXPECT_EQ(stored("QTY"), "   42");

    SqlValue text = textValue(VALUE_CHARACTER, "widgets");
    EXPECT_EQ(assignField(table, "NAME", 0, &text, 0), 0);
    // The seven letters of "widgets" are cut to the six of NAME without an error.
    EXPECT_EQ(stored("NAME"), "widget");
    SqlValue date = textValue(VALUE_DATE, "19951231");
    EXPECT_EQ(assignField(table, "SEEN", 0, &date, 0), 0);
    EXPECT_EQ(stored("SEEN"), "19951231");
    SqlValue pictured = textValue(VALUE_CHARACTER, "12/31/95");
    SqlValue empty = textValue(VALUE_CHARACTER, "");
    // SEEN already holds 19951231. Without this assignment in between, the check after the next
    // one would pass even if the pictured date were never written.
    EXPECT_EQ(assignField(table, "SEEN", 0, &empty, 0), 0);
    EXPECT_EQ(assignField(table, "SEEN", 0, &pictured, 0), 0);
    EXPECT_EQ(stored("SEEN"), "19951231");
    SqlValue memo = textValue(VALUE_CHARACTER, "ignored");
    // For the memo field only the answer is checked, not the content.
    EXPECT_EQ(assignField(table, "NOTES", 0, &memo, 0), 0);
}

TEST_F(FieldAssignTest, LogicalLetters) {
    struct Case {
        SqlValue value;
        const char *expected;
    };
    // The first character decides, in either case: y or T gives T and n gives F. " y" starts with
    // a blank and stores a blank, as does the empty text. A number counts only as VALUE_LOGICAL,
    // so the integer 1 gives F.
    const Case cases[] = {
        {textValue(VALUE_CHARACTER, "yes"), "T"}, {textValue(VALUE_CHARACTER, "True"), "T"},
        {textValue(VALUE_CHARACTER, "no"), "F"},  {textValue(VALUE_CHARACTER, ""), " "},
        {textValue(VALUE_CHARACTER, " y"), " "},  {numberValue(VALUE_LOGICAL, 1), "T"},
        {numberValue(VALUE_LOGICAL, 0), "F"},     {numberValue(VALUE_INTEGER, 1), "F"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(assignField(table, "OK", 0, &c.value, 0), 0);
        EXPECT_EQ(stored("OK"), c.expected);
    }
}

TEST_F(FieldAssignTest, ValuesAFieldCannotTakeAreRefused) {
    // The same integer is refused by the character and the date field, but QTY takes integers
    // above, so the refusal depends on the field and not on the value.
    SqlValue integer = numberValue(VALUE_INTEGER, 7);
    EXPECT_EQ(assignField(table, "NAME", 0, &integer, 0), STATUS_FAILURE) << "an integer has no text";
    SqlValue logical = numberValue(VALUE_LOGICAL, 1);
    EXPECT_EQ(assignField(table, "PRICE", 0, &logical, 0), STATUS_FAILURE);
    EXPECT_EQ(assignField(table, "SEEN", 0, &integer, 0), STATUS_FAILURE);
    // Month 13 and day 45 do not exist, so the text cannot become a date.
    SqlValue badDate = textValue(VALUE_CHARACTER, "13/45/95");
    EXPECT_EQ(assignField(table, "SEEN", 0, &badDate, 0), STATUS_FAILURE);
    EXPECT_EQ(assignField(table, "NOSUCH", 0, &integer, 0), STATUS_FAILURE);
    // The table has six fields, so number 99 finds none.
    EXPECT_EQ(assignField(table, nullptr, 99, &integer, 0), STATUS_FAILURE);
    EXPECT_EQ(assignField(table, "QTY", 0, nullptr, 0), STATUS_FAILURE);
}

TEST(DateValuesTest, ArithmeticOverDayNumbers) {
    // These tests do without the fixture, so the engine settings that date conversion uses are set
    // up here.
    engine_initSettings();
    SqlValue date = textValue(VALUE_DATE, "19951231");
    SqlValue one = numberValue(VALUE_INTEGER, 1);
    SqlValue result{};
    // One day after 31 December crosses month and year: 19951231 becomes 19960101.
    ASSERT_EQ(dateArithmetic(&result, &date, &one, TOKEN_PLUS, VALUE_DATE), 0);
    ASSERT_EQ(result.type, VALUE_DATE);
    EXPECT_STREQ(result.cell.text, "19960101");
    // The date result owns a heap text, which must go before result is used again.
    freeValueText(&result);
    SqlValue later = textValue(VALUE_DATE, "19960301");
    ASSERT_EQ(dateArithmetic(&result, &later, &date, TOKEN_MINUS, VALUE_INTEGER), 0);
    EXPECT_EQ(result.type, VALUE_INTEGER);
    // 31 days of January, 29 of February in the leap year 1996 and 1 more to 1 March make 61.
    EXPECT_EQ(result.cell.number, 61);
    ASSERT_EQ(dateArithmetic(&result, &date, &one, TOKEN_PLUS, VALUE_DECIMAL), 0);
    // Asking for a decimal from date arithmetic still answers 0, but the result is left without a
    // type, so a caller must look at the type as well.
    EXPECT_EQ(result.type, VALUE_NONE);
    EXPECT_EQ(dateArithmetic(&result, &date, &one, TOKEN_STAR, VALUE_DATE), STATUS_FAILURE);
    SqlValue text = textValue(VALUE_CHARACTER, "x");
    EXPECT_EQ(dateArithmetic(&result, &date, &text, TOKEN_PLUS, VALUE_DATE), STATUS_FAILURE);
}

TEST(DateValuesTest, DateTextsAndDisplay) {
    engine_initSettings();
    char out[kDateTextSize];
    SqlValue empty = textValue(VALUE_CHARACTER, "");
    ASSERT_EQ(valueToDateText(out, &empty), 0);
    // An empty text is a valid empty date, written as eight blanks.
    EXPECT_STREQ(out, "        ");
    SqlValue pictured = textValue(VALUE_CHARACTER, "02/29/96");
    // The 29th is accepted because 1996 is a leap year; the same text with year 95 would name no
    // real day.
    ASSERT_EQ(valueToDateText(out, &pictured), 0);
    EXPECT_STREQ(out, "19960229");
    SqlValue date = textValue(VALUE_DATE, "20010203");
    ASSERT_EQ(valueToDateText(out, &date), 0);
    EXPECT_STREQ(out, "20010203");
    SqlValue integer = numberValue(VALUE_INTEGER, 3);
    EXPECT_EQ(valueToDateText(out, &integer), STATUS_FAILURE);
    char display[16];
    ASSERT_EQ(dateToDisplayText(display, sizeof display, "19951231"), 0);
    EXPECT_STREQ(display, "12/31/95");
}

TEST(ValueTextTest, TextsOfEveryValueType) {
    // Taken before the first conversion and compared at the end, so a text that is not released,
    // or a block left by a refused type, shows up.
    size_t before = host::liveBlockCount();
    struct Case {
        SqlValue value;
        const char *expected;
    };
    const Case cases[] = {
        {textValue(VALUE_CHARACTER, "abc"), "abc"},
        {textValue(VALUE_DECIMAL, "-12.50"), "-12.50"},
        {textValue(VALUE_DATE, "19951231"), "19951231"},
        {numberValue(VALUE_INTEGER, -7), "-7"},
        {numberValue(VALUE_LOGICAL, 1), "1"},
    };
    for (const Case &c : cases) {
        char *text = nullptr;
        ASSERT_EQ(valueToString(&text, &c.value), 0);
        EXPECT_STREQ(text, c.expected);
        dlmSystem_apxFree(text);
    }
    char *text = nullptr;
    // The zeroed value has type 0, VALUE_NONE, which has no text.
    SqlValue none{};
    EXPECT_EQ(valueToString(&text, &none), STATUS_FAILURE);
    SqlValue memo = numberValue(VALUE_MEMO, 0);
    EXPECT_EQ(valueToString(&text, &memo), STATUS_FAILURE);
    EXPECT_EQ(host::liveBlockCount(), before);
}

TEST_F(FieldAssignTest, FieldDisplayTexts) {
    SqlValue date = textValue(VALUE_DATE, "19951231");
    ASSERT_EQ(assignField(table, "SEEN", 0, &date, 0), 0);
    SqlValue text = textValue(VALUE_CHARACTER, "ab");
    ASSERT_EQ(assignField(table, "NAME", 0, &text, 0), 0);
    char *shown = fieldDisplayText(table, "SEEN");
    EXPECT_STREQ(shown, "12/31/95");
    dlmSystem_apxFree(shown);
    shown = fieldDisplayText(table, "NAME");
    // Character fields keep their padding: "ab" comes back six wide, as NAME is.
    EXPECT_STREQ(shown, "ab    ");
    dlmSystem_apxFree(shown);
    EXPECT_EQ(fieldDisplayText(table, "NOSUCH"), nullptr);
}

} // namespace
