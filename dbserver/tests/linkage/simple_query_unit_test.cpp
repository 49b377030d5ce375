// The simple SELECT reader and the WHERE-to-condition rewrite, on their
// own: the exact engine condition texts and the parsed parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_setup.h"
#include "linkage/simple_select.h"

using namespace dbserver;

namespace {

// Tests the two text steps behind a simple query without a server: a select is split into columns,
// table and condition, and the condition is rewritten for the table engine. The rewrite leaves its
// result in one shared text, which has to be read before the next rewrite replaces it. The test
// table supplies the field widths that literals are padded to. Parsed columns are host blocks,
// freed after each parse and counted by the second fixture.
class WhereFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_initSettings();
        // The list ends at the entry with a null name. The widths 10 for NAME and 4 for CODE_2
        // decide the padding in the expected texts below.
        const XbaseFieldInfo fields[] = {{"NAME", 'C', 10, 0},  {"AGE", 'N', 3, 0},    {"BIRTH", 'D', 8, 0},
                                         {"CODE_2", 'C', 4, 0}, {"EMPTYW", 'N', 5, 0}, {nullptr, 0, 0, 0}};
        table = xbase_create(engineSettings(), dir.file("t").c_str(), fields, nullptr);
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override { xbase_close(table); }

    TempDir dir;
    XbaseTable *table = nullptr;
};

TEST_F(WhereFilterTest, BuildsTheEngineCondition) {
    // The brackets round the rewritten condition matter: .AND. binds tighter than .OR., so without
    // them a deleted row could pass on the first half of an or. Smith gets 5 blanks to fill 10,
    // O''Brien counts as 8 characters with both quotes and gets 2, and a literal over the width
    // stays uncut. A date keeps its first 8 characters, so 12/31/1995 becomes 12/31/19. The fields
    // android and orange aren't in the table but pass, as a comparison with a number needs no
    // width.
    const struct {
        const char *condition;
        const char *expected;
    } cases[] = {
        {"", ".NOT. DELETED()"},
        {"name = 'Smith' and t.age > 30", "( name = 'Smith     ' .AND. t->age > 30) .AND. .NOT. DELETED()"},
        {"birth = DATE('12/31/95')", "( birth = CTOD(\"12/31/95\")) .AND. .NOT. DELETED()"},
        {"birth = date ( '12/31/1995' )", "( birth = CTOD(\"12/31/19\")) .AND. .NOT. DELETED()"},
        {"age > 1.5 OR   age < 0.25", "( age > 1.5 .OR. age < 0.25) .AND. .NOT. DELETED()"},
        {"T.NAME='a' AnD x2.age>=3", "( T->NAME='a         ' .AND. x2->age>=3) .AND. .NOT. DELETED()"},
        {"name = 'x. or  y'", "( name = 'x. or  y  ') .AND. .NOT. DELETED()"},
        {"name = 'a and b' or name = 'c.d'",
         "( name = 'a and b   ' .OR. name = 'c.d       ') .AND. .NOT. DELETED()"},
        {"name = 'O''Brien'", "( name = 'O''Brien  ') .AND. .NOT. DELETED()"},
        {"name = 'much longer than ten'", "( name = 'much longer than ten') .AND. .NOT. DELETED()"},
        {"code_2 <> 'ab'", "( code_2 <> 'ab  ') .AND. .NOT. DELETED()"},
        {"(name = 'a' or name = 'b') and age > 3",
         "( (name = 'a         ' .OR. name = 'b         ') .AND. age > 3) .AND. .NOT. DELETED()"},
        {"android = 1 or orange = 2", "( android = 1 .OR. orange = 2) .AND. .NOT. DELETED()"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(whereToFilter(c.condition, "T", table), 0) << c.condition;
        EXPECT_STREQ(engineConditionText(), c.expected) << c.condition;
    }
}

TEST_F(WhereFilterTest, RefusesConditionsOfOtherForms) {
    for (const char *condition : {"'x' = name", "  = 'x'", "nosuch = 'x'", "name = 'x",
                                  "birth = DATE('12/31/95'", "birth = DATE('12/31/95' and",
                                  "birth = ('12/31/95')", "age + 'x' = name", "name = 'a' and 3 = 'b'"}) {
        EXPECT_EQ(whereToFilter(condition, "T", table), ERR_SQL_SYNTAX) << condition;
        // A refusal also empties the shared text, so the filter of an earlier call can't be
        // applied by mistake.
        EXPECT_STREQ(engineConditionText(), "") << condition;
    }
    EXPECT_EQ(whereToFilter(nullptr, "T", table), ERR_SQL_SYNTAX);
    std::string huge;
    // One piece has 14 characters, so 600 of them and the 7 at the end make 8407 before any
    // padding is added.
    for (int i = 0; i < 600; ++i) huge += "name = 'a' or ";
    huge += "age > 1";
    EXPECT_EQ(whereToFilter(huge.c_str(), "T", table), ERR_SQL_SYNTAX) << "over 8191 characters";
}

TEST(EndsIdentifierTest, StepsBackOverDigitsToALetter) {
    // Tells the dot after a table name from a decimal point. In x2.age the step back passes the 2
    // and stops at x, a name; in 1.5 it reaches the start without a letter. An underscore counts
    // as a letter.
    const struct {
        const char *text;
        size_t position;
        bool ends;
    } cases[] = {{"t.age", 1, true},  {"x2.age", 2, true}, {"_.a", 1, true},     {"1.5", 1, false},
                 {" 12.5", 3, false}, {".5", 0, false},    {"a1b22.c", 5, true}, {"(.", 1, false}};
    for (const auto &c : cases) EXPECT_EQ(endsIdentifier(c.text, c.text + c.position), c.ends) << c.text;
}

class SimpleSelectTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(host::liveBlockCount(), blocksBefore) << "host blocks leaked"; }
    // Taken when the fixture is built, before the test body, so blocks other suites still hold
    // don't count as leaks.
    size_t blocksBefore = host::liveBlockCount();
};

TEST_F(SimpleSelectTest, ReadsColumnsTableAndCondition) {
    // Names are put in upper case and lose what stands before their first dot: t.b gives B, x.y.z
    // gives Y.Z. The condition keeps its case and its trailing blank.
    const struct {
        const char *text;
        std::vector<std::string> columns; // empty: '*'
        const char *table;
        const char *condition;
    } cases[] = {
        {"select * from PARTS", {}, "PARTS", ""},
        {"SELECT  *  FROM parts", {}, "PARTS", ""},
        {"select a, t.b,c from Parts where  a = 'x' ", {"A", "B", "C"}, "PARTS", "a = 'x' "},
        {"select name from PARTS WHERE name = 'A b'", {"NAME"}, "PARTS", "name = 'A b'"},
        {"select x.y.z from T", {"Y.Z"}, "T", ""},
    };
    for (const auto &c : cases) {
        QuerySpec spec;
        ASSERT_EQ(parseSimpleSelect(&spec, c.text), 0) << c.text;
        if (c.columns.empty()) {
            EXPECT_EQ(spec.allColumns, 1);
            EXPECT_EQ(spec.columnCount, -1);
        } else {
            EXPECT_EQ(spec.allColumns, 0);
            ASSERT_EQ(spec.columnCount, static_cast<int32_t>(c.columns.size())) << c.text;
            for (size_t i = 0; i < c.columns.size(); ++i) EXPECT_STREQ(spec.columns[i], c.columns[i].c_str());
        }
        EXPECT_STREQ(spec.tableName, c.table);
        EXPECT_STREQ(spec.condition, c.condition);
        freeQueryColumns(&spec);
    }
}

TEST_F(SimpleSelectTest, RefusesOtherTexts) {
    std::string manyColumns = "select ";
    for (int i = 0; i < 33; ++i) manyColumns += "c" + std::to_string(i) + ",";
    manyColumns += " from T";
    const std::string longTable = "select * from " + std::string(64, 'T');
    const std::string longCondition = "select * from T where " + std::string(1024, 'a');
    const std::string longText = "select * from T where a = '" + std::string(2030, 'a') + "'";
    const std::string texts[] = {"select * from PARTS ",
                                 "Select * from PARTS",
                                 "select * From PARTS",
                                 "select  from T",
                                 "select * x from T",
                                 "select * from ",
                                 "select * from T x",
                                 "select * from T where",
                                 "select",
                                 "",
                                 "update T",
                                 manyColumns,
                                 longTable,
                                 longCondition,
                                 longText};
    for (const std::string &text : texts) {
        QuerySpec spec;
        EXPECT_EQ(parseSimpleSelect(&spec, text.c_str()), ERR_SQL_SYNTAX) << text.substr(0, 60);
        // Freeing after a refusal must work wherever the reader stopped, also when some column
        // names were already stored.
        freeQueryColumns(&spec);
    }
    QuerySpec spec;
    EXPECT_EQ(parseSimpleSelect(&spec, nullptr), ERR_SQL_SYNTAX);
    EXPECT_EQ(parseSimpleSelect(nullptr, "select * from T"), ERR_SQL_SYNTAX);
}

} // namespace
