// Comparisons prepared for a row filter answer exactly as the evaluator
// does: for every row of a table whose fields hold plain and odd bytes
// (signs, NULs, asterisks, numbers beyond nine digits or 32 bits, blanks),
// each condition gives the same answer and leaves the same pending error
// with its comparisons prepared as without.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/engine_services.h"
#include "base/errors.h"
#include "catalog_setup.h"
#include "host_control.h"
#include "sql/eval/compiled_compare.h"
#include "sql/eval/evaluator.h"
#include "sql_parse_support.h"

using namespace dbserver;

namespace {

// Both widths serve the field definitions and the raw copies in SetUp, so a change here also needs
// kRows entries of the new length.
constexpr int kTextWidth = 6;
constexpr int kNumberWidth = 11;

// The bytes of one record's two fields, as stored (NULs included).
struct RawRow {
    std::string text;   // CH, C(6)
    std::string number; // NR, N(11,0)
};

// The numbers sit on the edges of the integer ranges: 999999999 is the largest of nine digits,
// 2147483648 is one past the largest signed 32-bit value and -2147483648 is the smallest. Others
// are malformed, such as a lone minus or digits with a blank between.
const RawRow kRows[] = {
    {"abc   ", "          7"},
    {"abc\0  ", "         -0"},
    {"ABC   ", "+5         "},
    {"      ", "           "},
    {"abcdef", "      *****"},
    {"ab c  ", "99999999999"},
    {"\xe9t\xe9   ", " 1234567890"},
    {"abd   ", " 2147483648"},
    {"a     ", "-2147483648"},
    {"abc  x", "       12.7"},
    {"zz    ", std::string("1\0\0\0\0\0\0\0\0\0\0", 11)},
    {"abc   ", "    -      "},
    {"abc   ", "  1 2      "},
    {"abc   ", "  999999999"},
    {"abc   ", " -999999999"},
};

// Each condition needs at least one comparison that can be prepared, because the test below
// expects a count above zero. The constants lie at or next to values in kRows, so that equal, less
// and greater all occur.
const char *const kConditions[] = {
    "NR = 7",
    "NR <> 7",
    "NR > -1",
    "NR < 0",
    "NR >= 5",
    "NR <= 5",
    "NR = -0",
    "NR = 999999999",
    "NR > -999999999",
    "CH = 'abc'",
    "CH < 'abd'",
    "CH > 'ab'",
    "CH >= ''",
    "CH <= 'abc '",
    "CH <> 'ABC'",
    "CH = 'ab c'",
    "CH = 'abc  x'",
    "CH > 'zz'",
    "NR = 7 AND CH = 'abc'",
    "NOT NR = 7",
    "NR = 7 OR CH = 'zz'",
    "NOT (CH = 'abc' AND NR > 3)",
};

class CompiledCompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        // The settings are reset and set up again before xbase_create takes them, so each test
        // starts from the same state.
        engineSettings_resetForTests();
        engine_initSettings();
        releaseStatement(parseText("SELECT A FROM T"));
        // The order of the fields fixes the record layout that the copies below rely on; the entry
        // with a null name ends the list.
        const XbaseFieldInfo fields[] = {
            {"CH", 'C', kTextWidth, 0}, {"NR", 'N', kNumberWidth, 0}, {nullptr, 0, 0, 0}};
        table = xbase_create(engineSettings(), dir.file("t.dbf").c_str(), fields, nullptr);
        ASSERT_NE(table, nullptr);
        for (const RawRow &row : kRows) {
            ASSERT_EQ(xbase_appendStart(table, 0), 0);
            ASSERT_EQ(xbase_blankRecord(table), 0);
            // The bytes go straight into the record buffer, since assigning through the engine's
            // field functions could reformat or reject the odd ones.
            char *record = xbase_recordBuffer(table);
            // Byte 0 of a dBASE record is the deletion flag, so CH takes bytes 1 to 6 and NR
            // starts at 1 + 6 = 7.
            std::memcpy(record + 1, row.text.data(), kTextWidth);
            std::memcpy(record + 1 + kTextWidth, row.number.data(), kNumberWidth);
            ASSERT_EQ(xbase_append(table), 0);
        }
    }
    void TearDown() override { xbase_close(table); }

    TempDir dir;
    XbaseTable *table = nullptr;
};

// The pending error is compared along with the answer, so two evaluations that both fail but leave
// different errors count as different.
struct Answer {
    int32_t answer;
    int32_t pending;
    bool operator==(const Answer &other) const { return answer == other.answer && pending == other.pending; }
};

Answer evaluate(const Condition *where, const RowSource &rows) {
    // Clearing the pending error first ensures that one left by the previous evaluation is not
    // taken for this one's.
    extmain_setPendingError(0);
    int32_t answer = evalCondition(where, rows);
    return Answer{answer, extmain_getPendingError()};
}

TEST_F(CompiledCompareTest, EveryConditionAnswersAsTheEvaluatorOnEveryRow) {
    for (const char *text : kConditions) {
        StmtObj *statement = parseText(std::string("SELECT * FROM T WHERE ") + text);
        ASSERT_NE(statement, nullptr) << text;
        auto *select = static_cast<SelectStmt *>(statement->record);
        // The parsed FROM entry is given the open table before the filter and both row sources are
        // built from it.
        select->fromList->dataFile = table;
        RowFilter filter{select->where, table, select->fromList, 0};
        compileConditionFor(&filter);
        // Without this check the test could pass with nothing prepared, as both sides would then
        // run the same plain evaluation.
        EXPECT_GT(filter.compiledCount, 0) << text << ": nothing was prepared";
        RowSource plain(table, select->fromList);
        RowSource prepared(table, select->fromList);
        // The prepared comparisons are the only difference between the two sources; condition,
        // table and current record are the same. They come from the filter, which stays in scope
        // for the whole loop.
        prepared.compiled = filter.compiled;
        prepared.compiledCount = filter.compiledCount;
        long record = 0;
        // xbase_top and xbase_skip return 0 while they stand on a record, and anything else ends
        // the walk. Both evaluations run before the table moves on.
        for (int at = xbase_top(table); at == 0; at = xbase_skip(table, 1)) {
            ++record;
            Answer expected = evaluate(select->where, plain);
            Answer got = evaluate(select->where, prepared);
            EXPECT_TRUE(got == expected)
                << text << ", record " << record << ": " << got.answer << "/" << got.pending << " instead of "
                << expected.answer << "/" << expected.pending;
        }
        // The table belongs to the fixture and serves the next condition too, so the statement
        // drops its pointer before it is released.
        select->fromList->dataFile = nullptr;
        releaseStatement(statement);
    }
}

// Only the count is checked here, and no row is evaluated. A column on the right, a constant on
// the left, arithmetic, or a constant of another kind, such as 7.5 against the whole-number NR, is
// expected to give 0.
TEST_F(CompiledCompareTest, OnlyColumnsAgainstConstantsOfTheirOwnKindArePrepared) {
    struct Case {
        const char *where;
        // Comparisons are counted one by one, not per condition: three joined by AND give 3.
        int32_t prepared;
    };
    const Case cases[] = {
        {"NR = 7", 1}, {"CH = 'abc'", 1}, {"NR = CH", 0},
        {"7 = NR", 0}, {"NR + 1 = 8", 0}, {"NR = 7.5", 0},
        {"CH = 7", 0}, {"NR = 'x'", 0},   {"NR = 1 AND NR = 2 AND CH = 'a'", 3},
    };
    for (const Case &c : cases) {
        StmtObj *statement = parseText(std::string("SELECT * FROM T WHERE ") + c.where);
        // Such a case ends here with its count unchecked.
        if (!statement) continue; // a comparison validation refuses
        auto *select = static_cast<SelectStmt *>(statement->record);
        select->fromList->dataFile = table;
        RowFilter filter{select->where, table, select->fromList, 0};
        compileConditionFor(&filter);
        EXPECT_EQ(filter.compiledCount, c.prepared) << c.where;
        select->fromList->dataFile = nullptr;
        releaseStatement(statement);
    }
}

} // namespace
