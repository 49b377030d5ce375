// Queries by dBASE condition (relations) and filtered scans with a callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// Runs conditions and callback filters over six people and checks which records come back, in
// which order, and how a walk ends. SetUp rebuilds the table for each test, with record 3 (Brown)
// deleted and no tag selected, so walks go by record number until a test selects NAME. Relations
// and filters move the table itself, and the tests read each hit from the table's current
// position. The rowFilter callback reaches the table through a global, which a test must set
// before it scans.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const XbaseFieldInfo fields[] = {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {nullptr, 0, 0, 0}};
        // The tag's own filter leaves deleted rows out, so by NAME the order is Adams 5, Jones 2,
        // Smith 1, Smith 4, Young 6, without Brown.
        const XbaseTagInfo tags[] = {{"NAME", "NAME", ".NOT. DELETED()", 0, 0},
                                     {nullptr, nullptr, nullptr, 0, 0}};
        table_ = xbase_create(&t_.settings, dir_.file("people").c_str(), fields, tags);
        ASSERT_NE(table_, nullptr);
        const char *names[] = {"Smith", "Jones", "Brown", "Smith", "Adams", "Young"};
        const int ages[] = {40, 25, 31, 29, 60, 18};
        for (int i = 0; i < 6; ++i) {
            xbase_appendStart(table_, 0);
            xbase_blankRecord(table_);
            xbase_assignText(xbase_fieldByName(table_, "NAME"), names[i]);
            xbase_assignLong(xbase_fieldByName(table_, "AGE"), ages[i]);
            ASSERT_EQ(xbase_append(table_), 0);
        }
        ASSERT_EQ(xbase_go(table_, 3), 0);
        ASSERT_EQ(xbase_delete(table_), 0); // Brown
        ASSERT_EQ(xbase_top(table_), 0);
    }
    void TearDown() override { xbase_close(table_); }

    // Collects the matching record numbers in walking order. A condition that is refused gives
    // {-1}, which no record number can be, so it stays distinct from an empty result. The relation
    // is freed on both paths with 0, which leaves the table open for the fixture.
    std::vector<long> relationRows(const char *condition) {
        XbaseRelation *relation = xbase_relationInit(table_);
        std::vector<long> rows;
        if (xbase_relationQuery(relation, condition) != 0) {
            xbase_relationFree(relation, 0);
            return {-1};
        }
        for (int s = xbase_relationTop(relation); s == 0; s = xbase_relationSkip(relation, 1))
            rows.push_back(xbase_recordNumber(table_));
        xbase_relationFree(relation, 0);
        return rows;
    }

    // TearDown runs before these members are destroyed, so the table is closed while its settings
    // and directory still exist.
    ScratchDir dir_;
    TestSettings t_;
    XbaseTable *table_ = nullptr;
};

TEST_F(QueryTest, RelationRowsFollowTheCondition) {
    EXPECT_EQ(relationRows("AGE > 28 .AND. .NOT. DELETED()"), (std::vector<long>{1, 4, 5}));
    // Both Smiths match the name, but only record 1 (40) is over 30; record 4 is 29.
    EXPECT_EQ(relationRows("( NAME = 'Smith     ' .AND. people->AGE > 30) .AND. .NOT. DELETED()"),
              (std::vector<long>{1}));
    EXPECT_EQ(relationRows("AGE > 100"), (std::vector<long>{}));
    EXPECT_EQ(relationRows(""), (std::vector<long>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(relationRows("AGE +"), (std::vector<long>{-1}));
    // A well-formed expression that gives a number is refused as a condition, just like the
    // incomplete one above.
    EXPECT_EQ(relationRows("AGE"), (std::vector<long>{-1}));
}

TEST_F(QueryTest, RelationWalksTheSelectedTagAndSkipsBackWhenAllowed) {
    ASSERT_EQ(xbase_selectTag(table_, xbase_tagByName(table_, "NAME")), 0);
    XbaseRelation *relation = xbase_relationInit(table_);
    ASSERT_EQ(xbase_relationQuery(relation, "AGE < 50"), 0);
    ASSERT_EQ(xbase_relationTop(relation), 0);
    // Adams comes first in the tag, but at 60 fails the condition, so the walk starts at Jones.
    EXPECT_STREQ(xbase_fieldText(xbase_fieldByName(table_, "NAME")), "Jones     ");
    EXPECT_LT(xbase_relationSkip(relation, -1), 0); // not allowed yet
    ASSERT_EQ(xbase_relationSkip(relation, 1), 0);
    EXPECT_EQ(xbase_recordNumber(table_), 1);
    ASSERT_EQ(xbase_relationAllowBack(relation, 1), 0);
    ASSERT_EQ(xbase_relationSkip(relation, -1), 0);
    EXPECT_EQ(xbase_recordNumber(table_), 2);
    EXPECT_EQ(xbase_relationSkip(relation, -1), XBASE_BOF);
    // Before the start the position is the tag's first entry (Adams, 60).
    ASSERT_EQ(xbase_relationSkip(relation, 3), 0);
    // Counted from Adams, the three matching rows ahead are Jones, Smith 1 and Smith 4.
    EXPECT_EQ(xbase_recordNumber(table_), 4);
    ASSERT_EQ(xbase_relationSkip(relation, 1), 0);
    EXPECT_EQ(xbase_recordNumber(table_), 6);
    EXPECT_EQ(xbase_relationSkip(relation, 1), XBASE_EOF);
    // Freeing the relation leaves the table open.
    ASSERT_EQ(xbase_relationFree(relation, 0), 0);
    EXPECT_EQ(xbase_top(table_), 0);
}

// Passed to the callback as its user pointer. The test keeps the object and may change it between
// calls on the same scan.
struct Filter {
    int minimumAge = 0;
    int failAt = 0; // record number whose row answers a failure status
    int calls = 0;
};

int ageFilter(void *user) {
    Filter *f = static_cast<Filter *>(user);
    ++f->calls;
    return XBASE_ACCEPT; // replaced per test below
}

XbaseTable *g_table = nullptr;
int rowFilter(void *user) {
    Filter *f = static_cast<Filter *>(user);
    ++f->calls;
    // Tested first, so a deleted row or a position outside the table is rejected before any field
    // is read.
    if (xbase_eof(g_table) || xbase_bof(g_table) || xbase_deleted(g_table)) return XBASE_REJECT;
    // Record numbers start at 1, so a failAt of 0 turns this off. 0x8000 stands for a failure
    // here, apart from accept and reject.
    if (f->failAt && xbase_recordNumber(g_table) == f->failAt) return 0x8000;
    return xbase_fieldLong(xbase_fieldByName(g_table, "AGE")) >= f->minimumAge ? XBASE_ACCEPT : XBASE_REJECT;
}

TEST_F(QueryTest, FilteredScanVisitsAcceptedRowsOnly) {
    g_table = table_;
    Filter f;
    f.minimumAge = 29;
    XbaseFilter scan;
    ASSERT_EQ(xbase_filterInit(&scan, table_, rowFilter, &f), 0);
    std::vector<long> rows;
    for (int s = xbase_filterTop(&scan); s == 0; s = xbase_filterSkip(&scan, 1))
        rows.push_back(xbase_recordNumber(table_));
    // The limit is inclusive, so record 4 with exactly 29 is in; record 3 has 31 but is deleted.
    EXPECT_EQ(rows, (std::vector<long>{1, 4, 5}));
    EXPECT_EQ(xbase_eof(table_), 1);
    EXPECT_GT(f.calls, 0);
    (void)ageFilter;
}

TEST_F(QueryTest, FilteredScanStopsOnAFailureAndReturnsIt) {
    g_table = table_;
    Filter f;
    f.failAt = 4;
    XbaseFilter scan;
    ASSERT_EQ(xbase_filterInit(&scan, table_, rowFilter, &f), 0);
    ASSERT_EQ(xbase_filterTop(&scan), 0);
    ASSERT_EQ(xbase_filterSkip(&scan, 1), 0);
    EXPECT_EQ(xbase_recordNumber(table_), 2);
    // From record 2 the scan passes deleted record 3, as a rejection does not stop it, and ends at
    // record 4 with the callback's status handed through unchanged.
    EXPECT_EQ(xbase_filterSkip(&scan, 1), 0x8000);
    EXPECT_EQ(xbase_recordNumber(table_), 4);
}

TEST_F(QueryTest, FilteredSeekAnswersEqualOrNot) {
    g_table = table_;
    ASSERT_EQ(xbase_selectTag(table_, xbase_tagByName(table_, "NAME")), 0);
    Filter f;
    f.minimumAge = 30;
    XbaseFilter scan;
    ASSERT_EQ(xbase_filterInit(&scan, table_, rowFilter, &f), 0);
    EXPECT_EQ(xbase_filterSeek(&scan, "Smith     "), 0); // Smith 40 accepted
    EXPECT_EQ(xbase_recordNumber(table_), 1);
    // The scan holds a pointer to f, so the new limit applies to the next seek without another
    // init. Adams at 60 would pass it, but sorts before Smith, and the seek goes only forward.
    f.minimumAge = 45;
    EXPECT_EQ(xbase_filterSeek(&scan, "Smith"), XBASE_EOF); // both Smiths too young, nothing after
    f.minimumAge = 26;
    EXPECT_EQ(xbase_filterSeek(&scan, "Jones"), XBASE_NOT_FOUND); // Jones 25 rejected; on to Smith 40
    EXPECT_EQ(xbase_recordNumber(table_), 1);
    // With no tag selected there are no keys to seek in, so the filtered seek answers
    // XBASE_NO_TAG.
    ASSERT_EQ(xbase_selectTag(table_, nullptr), 0);
    EXPECT_EQ(xbase_filterSeek(&scan, "Jones"), XBASE_NO_TAG);
}

} // namespace
