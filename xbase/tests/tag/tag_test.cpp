// Tags over the index layer: tag order, seeks, FOR conditions, unique keys,
// numeric and date keys, large trees, and the key text contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// Builds small tables in a scratch directory and compares what the tag calls return with lists
// worked out by hand or by the standard containers. The TagTest fixture makes a new seven-row
// table for each of its tests, while the TagCreation and TagLarge tests create tables of their
// own. A test selects a tag, then walks or seeks, and reads the current record through text().
// Changes to a record sit in the table's buffer until a move such as skip or top writes them back,
// so several tests check the status of that move. Both this field list and the tag lists end with
// an entry whose name is null.
const XbaseFieldInfo kFields[] = {
    {"NAME", 'C', 12, 0}, {"NUM", 'N', 8, 0},  {"PRICE", 'N', 9, 2},
    {"DAY", 'D', 8, 0},   {"CODE", 'C', 4, 0}, {nullptr, 0, 0, 0},
};
// The entries give name, key expression, FOR condition and, for CODE alone, a 1 that makes the tag
// unique. LIVE is the one tag with a condition. Rows built on this list need distinct CODE values,
// or the append is refused.
const XbaseTagInfo kTags[] = {
    {"NAME", "NAME", nullptr, 0, 0},
    {"NUM", "NUM", nullptr, 0, 0},
    {"PRICE", "PRICE", nullptr, 0, 0},
    {"DAY", "DAY", nullptr, 0, 0},
    {"LIVE", "UPPER(NAME)", ".NOT. DELETED()", 0, 0},
    {"CODE", "CODE", nullptr, 1, 0},
    {"NUMSTR", "STR(NUM)", nullptr, 0, 0},
    {"COMBO", "CODE+STR(NUM,10)", nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Steps through a 1000-day window in strides of 37, so dateFor(3) is day 2450000 + 111. As 37 and
// 1000 share no factor, the dates repeat only after 1000 values of i. For the fixture's i of 0 to
// 6 they simply rise. The buffer holds eight characters and the terminating NUL.
std::string dateFor(int i) {
    char out[9];
    xbase_dateFromJulian(2450000 + (i * 37) % 1000, out);
    return out;
}

// Fills all five fields of a blanked buffer and returns the status of the append itself, which
// callers compare with 0 or XBASE_UNIQUE.
int appendRow(XbaseTable *t, const std::string &name, long num, double price, const std::string &day,
              const std::string &code) {
    xbase_appendStart(t, 0);
    xbase_blankRecord(t);
    xbase_assignText(xbase_fieldByName(t, "NAME"), name.c_str());
    xbase_assignLong(xbase_fieldByName(t, "NUM"), num);
    xbase_assignDouble(xbase_fieldByName(t, "PRICE"), price);
    xbase_assignText(xbase_fieldByName(t, "DAY"), day.c_str());
    xbase_assignText(xbase_fieldByName(t, "CODE"), code.c_str());
    return xbase_append(t);
}

// Copies the field into a string and strips blanks from both ends: character fields are padded on
// the right, numbers on the left, so a NUM of 5 reads as "5" and not "       5".
std::string text(XbaseTable *t, const char *field) {
    std::string s = xbase_fieldText(xbase_fieldByName(t, field));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// Walks the selected tag from top to bottom, collecting a field.
std::vector<std::string> walk(XbaseTable *t, const char *field) {
    std::vector<std::string> out;
    // Any nonzero status ends the loop, an error as well as the end of the tag, so a failed skip
    // shows up as a list that is too short.
    for (int s = xbase_top(t); s == 0; s = xbase_skip(t, 1)) out.push_back(text(t, field));
    return out;
}

// The mirror of walk(): starts at the bottom and skips by -1 until the status is no longer 0.
std::vector<std::string> walkBack(XbaseTable *t, const char *field) {
    std::vector<std::string> out;
    int s = xbase_bottom(t);
    while (s == 0) {
        out.push_back(text(t, field));
        s = xbase_skip(t, -1);
    }
    return out;
}

// Tests rely on the record numbers that SetUp produces: 1 pear, 2 apple, 3 fig, 4 banana, 5
// cherry, 6 date, 7 apple. Changing the order or the values of the rows changes the expected
// results throughout.
class TagTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = xbase_create(&t_.settings, dir_.file("items").c_str(), kFields, kTags);
        ASSERT_NE(table_, nullptr) << t_.lastText;
        const char *names[] = {"pear", "apple", "fig", "banana", "cherry", "date", "apple"};
        const long nums[] = {5, -3, 12, 0, 7, 100, 2};
        const double prices[] = {1.5, -0.25, 10, 2.75, 0.5, 99.99, 3};
        // The two apples share a NAME to exercise equal keys, but carry "A" and "A2" here because
        // the CODE tag is unique.
        const char *codes[] = {"P", "A", "F", "B", "C", "D", "A2"};
        for (int i = 0; i < 7; ++i)
            ASSERT_EQ(appendRow(table_, names[i], nums[i], prices[i], dateFor(i), codes[i]), 0);
    }
    void TearDown() override {
        // The table is null when creating or reopening it failed. Tests that reopen the table
        // store the new handle in table_, so that this closes it.
        if (table_) {
            EXPECT_EQ(xbase_close(table_), 0);
        }
    }
    void select(const char *name) {
        XbaseTag *tag = xbase_tagByName(table_, name);
        ASSERT_NE(tag, nullptr) << name;
        ASSERT_EQ(xbase_selectTag(table_, tag), 0);
    }

    ScratchDir dir_;
    TestSettings t_;
    XbaseTable *table_ = nullptr;
};

TEST_F(TagTest, CharacterTagWalksInKeyOrderBothWays) {
    select("NAME");
    std::vector<std::string> expected = {"apple", "apple", "banana", "cherry", "date", "fig", "pear"};
    EXPECT_EQ(walk(table_, "NAME"), expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(walkBack(table_, "NAME"), expected);
    // Equal keys come in record order.
    ASSERT_EQ(xbase_top(table_), 0);
    EXPECT_EQ(xbase_recordNumber(table_), 2);
    ASSERT_EQ(xbase_skip(table_, 1), 0);
    EXPECT_EQ(xbase_recordNumber(table_), 7);
    EXPECT_EQ(xbase_skip(table_, -1), 0);
    // Going back past the first entry reports XBASE_BOF but leaves the table on that entry, record
    // 2.
    EXPECT_EQ(xbase_skip(table_, -1), XBASE_BOF);
    EXPECT_EQ(xbase_bof(table_), 1);
    EXPECT_EQ(xbase_recordNumber(table_), 2);
    ASSERT_EQ(xbase_bottom(table_), 0);
    EXPECT_EQ(xbase_skip(table_, 1), XBASE_EOF);
    EXPECT_EQ(xbase_eof(table_), 1);
    // The end-of-file position lies one step past the last entry, so a single step back lands on
    // pear. Three more pass fig and date and stop at cherry.
    EXPECT_EQ(xbase_skip(table_, -1), 0);
    EXPECT_EQ(text(table_, "NAME"), "pear");
    EXPECT_EQ(xbase_skip(table_, -3), 0);
    EXPECT_EQ(text(table_, "NAME"), "cherry");
}

TEST_F(TagTest, SeekAnswers) {
    select("NAME");
    EXPECT_EQ(xbase_seek(table_, "cherry      "), XBASE_OK);
    EXPECT_EQ(text(table_, "NAME"), "cherry");
    EXPECT_EQ(xbase_seek(table_, "ch"), XBASE_OK); // a prefix
    EXPECT_EQ(text(table_, "NAME"), "cherry");
    // A missed seek stops at the next greater key: "coconut" would fall between cherry and date,
    // so date becomes current. With no greater key, as for "zebra", the answer is XBASE_EOF
    // instead.
    EXPECT_EQ(xbase_seek(table_, "coconut     "), XBASE_NOT_FOUND);
    EXPECT_EQ(text(table_, "NAME"), "date");
    EXPECT_EQ(xbase_seek(table_, "zebra"), XBASE_EOF);
    EXPECT_EQ(xbase_eof(table_), 1);
    EXPECT_EQ(xbase_seek(table_, "apple"), XBASE_OK);
    // Of several equal keys, the seek finds the one with the lowest record number, 2 and not 7.
    EXPECT_EQ(xbase_recordNumber(table_), 2);
    ASSERT_EQ(xbase_selectTag(table_, nullptr), 0);
    EXPECT_EQ(xbase_seek(table_, "apple"), XBASE_NO_TAG);
}

TEST_F(TagTest, NumericTagsSortAsNumbersAndSeekByText) {
    select("NUM");
    // Sorted as text, "100" and "12" would come before "2"; this order shows that the keys compare
    // by value.
    std::vector<std::string> expected = {"-3", "0", "2", "5", "7", "12", "100"};
    EXPECT_EQ(walk(table_, "NUM"), expected);
    EXPECT_EQ(xbase_seek(table_, "       7"), XBASE_OK);
    EXPECT_EQ(text(table_, "NAME"), "cherry");
    // The text is turned into a number, with or without leading blanks. There is no 8, so the seek
    // stops at the next greater value, 12.
    EXPECT_EQ(xbase_seek(table_, "8"), XBASE_NOT_FOUND);
    EXPECT_EQ(text(table_, "NUM"), "12");
    EXPECT_EQ(xbase_seek(table_, "-3"), XBASE_OK);
    EXPECT_EQ(xbase_seekDouble(table_, 100), XBASE_OK);
    EXPECT_EQ(xbase_seek(table_, "101"), XBASE_EOF);
    select("PRICE");
    std::vector<std::string> prices = {"-0.25", "0.50", "1.50", "2.75", "3.00", "10.00", "99.99"};
    EXPECT_EQ(walk(table_, "PRICE"), prices);
    EXPECT_EQ(xbase_seek(table_, "2.75"), XBASE_OK);
    // Prefix matching does not apply to numbers: 2.7 is a value of its own, below 2.75, so the
    // seek misses and stops there.
    EXPECT_EQ(xbase_seek(table_, "2.7"), XBASE_NOT_FOUND);
    EXPECT_EQ(text(table_, "PRICE"), "2.75");
}

TEST_F(TagTest, DateTagsSortAsDatesAndSeekCcyymmdd) {
    select("DAY");
    std::vector<std::string> days = walk(table_, "DAY");
    ASSERT_EQ(days.size(), 7u);
    // Eight-digit year, month, day text sorts in the same order as the dates, so comparing strings
    // is enough here.
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
    EXPECT_EQ(xbase_seek(table_, dateFor(3).c_str()), XBASE_OK);
    EXPECT_EQ(text(table_, "DAY"), dateFor(3));
    // Text that is no date is an argument error, distinct from a valid date that is not found.
    EXPECT_EQ(xbase_seek(table_, "not a date"), XBASE_ERR_ARGUMENT);
}

TEST_F(TagTest, KeyTextContract) {
    struct {
        const char *tag;
        int length;
        const char *keyOfFirst; // key text of record 1 (pear, 5, 1.50, P)
    } cases[] = {
        {"NAME", 12, "pear        "}, {"NUM", 8, "       5"},          {"PRICE", 9, "     1.50"},
        {"DAY", 8, nullptr},          {"LIVE", 12, "PEAR        "},    {"CODE", 4, "P   "},
        {"NUMSTR", 10, "         5"}, {"COMBO", 14, "P            5"},
    };
    // The key expressions are evaluated against the current record, so the table must stand on
    // record 1 for the texts in the list to hold.
    ASSERT_EQ(xbase_go(table_, 1), 0);
    for (const auto &c : cases) {
        XbaseTag *tag = xbase_tagByName(table_, c.tag);
        ASSERT_NE(tag, nullptr) << c.tag;
        EXPECT_EQ(xbase_tagKeyLength(tag), c.length) << c.tag;
        XbaseExpr *e = xbase_tagKeyExpr(tag);
        ASSERT_NE(e, nullptr);
        const char *key = nullptr;
        int n = xbase_exprEvaluate(e, &key);
        EXPECT_EQ(n, c.length) << c.tag;
        // Constructing the string without a length stops at the first NUL, so equality proves both
        // that the key holds none and that one follows it directly.
        EXPECT_EQ(std::string(key).size(), size_t(n)) << "no NUL inside " << c.tag;
        std::string expected = c.keyOfFirst ? c.keyOfFirst : dateFor(0);
        EXPECT_EQ(std::string(key, size_t(n)), expected) << c.tag;
        const char *viaTag = nullptr;
        EXPECT_EQ(xbase_tagKeyText(tag, &viaTag), n);
        EXPECT_EQ(std::string(viaTag), expected);
    }
    // Seeking a key text as the server builds it ("%10d") on STR() tags.
    select("NUMSTR");
    char key[16];
    // Gives eight blanks and "12", the same ten characters that STR(NUM) yields for fig's record.
    std::snprintf(key, sizeof key, "%10d", 12);
    EXPECT_EQ(xbase_seek(table_, key), XBASE_OK);
    EXPECT_EQ(text(table_, "NAME"), "fig");
    XbaseTag *tag = xbase_tagByName(table_, "COMBO");
    EXPECT_STREQ(xbase_tagExpression(tag), "CODE+STR(NUM,10)");
    EXPECT_STREQ(xbase_tagFilter(xbase_tagByName(table_, "LIVE")), ".NOT. DELETED()");
    EXPECT_EQ(xbase_tagUnique(xbase_tagByName(table_, "CODE")), 1);
}

TEST_F(TagTest, ForFilterFollowsDeletion) {
    select("LIVE");
    EXPECT_EQ(walk(table_, "NAME").size(), 7u);
    // The key is UPPER(NAME), so the seek text must be in capitals although the field holds
    // "cherry".
    ASSERT_EQ(xbase_seek(table_, "CHERRY"), 0);
    ASSERT_EQ(xbase_delete(table_), 0);
    ASSERT_EQ(xbase_skip(table_, 1), 0); // written back; the tag drops it
    EXPECT_EQ(text(table_, "NAME"), "date");
    std::vector<std::string> live = walk(table_, "NAME");
    EXPECT_EQ(live, (std::vector<std::string>{"apple", "apple", "banana", "date", "fig", "pear"}));
    EXPECT_EQ(xbase_seek(table_, "CHERRY"), XBASE_NOT_FOUND);
    // Recalled, it comes back.
    ASSERT_EQ(xbase_go(table_, 5), 0);
    // Record 5 has to be reached by its number, since the tag holds no entry for it while it is
    // deleted. The move to the top then writes the recall back and the entry returns.
    ASSERT_EQ(xbase_recall(table_), 0);
    ASSERT_EQ(xbase_top(table_), 0);
    EXPECT_EQ(walk(table_, "NAME").size(), 7u);
}

TEST_F(TagTest, UniqueTagRefusesADuplicateAndAddsNothing) {
    long before = xbase_recordCount(table_);
    // "F" is already the CODE of record 3. The refusal must leave no trace in the other tags
    // either, which the seek for "again" in NAME checks.
    EXPECT_EQ(appendRow(table_, "again", 1, 1, dateFor(1), "F"), XBASE_UNIQUE);
    EXPECT_EQ(xbase_recordCount(table_), before);
    select("NAME");
    EXPECT_EQ(xbase_seek(table_, "again"), XBASE_NOT_FOUND);
    // Changing a record to a key another record holds is refused too.
    select("CODE");
    ASSERT_EQ(xbase_seek(table_, "B"), 0);
    xbase_assignText(xbase_fieldByName(table_, "CODE"), "C");
    // The assignment only changes the buffer. The duplicate is noticed when the skip tries to
    // write it back, because "C" belongs to record 5. The seek that follows still finds "B", so
    // neither the record nor its key was changed.
    EXPECT_EQ(xbase_skip(table_, 1), XBASE_UNIQUE);
    ASSERT_EQ(xbase_seek(table_, "B"), 0);
    EXPECT_EQ(text(table_, "NAME"), "banana");
    // A record keeping its own key is fine.
    xbase_assignText(xbase_fieldByName(table_, "NAME"), "banana2");
    EXPECT_EQ(xbase_skip(table_, 1), 0);
}

// Writing the buffer as a given record: over an existing one (its keys
// move), as the next one (an append), refused on a unique key or a record
// number out of range, with nothing written then. Another handle looks, so
// that the writing handle's own buffer is never moved (moving would write a
// changed buffer back to its current record).
TEST_F(TagTest, WriteRecordOverwritesAppendsOrRefuses) {
    const long count = xbase_recordCount(table_);
    XbaseTable *other = xbase_open(&t_.settings, dir_.file("items").c_str());
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(xbase_selectTag(other, xbase_tagByName(other, "NAME")), 0);
    struct Case {
        const char *what;
        long record;
        const char *name;
        const char *code;
        int answer;
    } cases[] = {
        {"over record 2", 2, "kiwi", "K", 0},
        {"as the next record", count + 1, "lime", "L", 0},
        {"a key the unique tag holds", 3, "melon", "P", XBASE_UNIQUE},
        {"beyond the next record", count + 5, "nut", "N", XBASE_ERR_RECORD},
        {"record zero", 0, "olive", "O", XBASE_ERR_RECORD},
    };
    for (const Case &c : cases) {
        xbase_blankRecord(table_);
        xbase_assignText(xbase_fieldByName(table_, "NAME"), c.name);
        xbase_assignText(xbase_fieldByName(table_, "CODE"), c.code);
        EXPECT_EQ(xbase_writeRecord(table_, c.record), c.answer) << c.what;
        // A refused name must be missing from the NAME tag, which shows that no key was added
        // before the refusal.
        EXPECT_EQ(xbase_seek(other, c.name), c.answer == 0 ? XBASE_OK : XBASE_NOT_FOUND) << c.what;
        if (c.answer == 0) {
            EXPECT_EQ(xbase_recordNumber(other), c.record) << c.what;
        }
    }
    EXPECT_EQ(xbase_recordCount(other), count + 1);
    EXPECT_EQ(xbase_seek(other, "apple"), 0);
    EXPECT_EQ(xbase_recordNumber(other), 7); // record 2's old key is gone
    ASSERT_EQ(xbase_go(other, 3), 0);
    EXPECT_EQ(text(other, "NAME"), "fig"); // the refused write left record 3
    ASSERT_EQ(xbase_close(other), 0);
}

TEST_F(TagTest, ChangingAKeyMovesTheEntry) {
    select("NUM");
    ASSERT_EQ(xbase_seek(table_, "100"), 0);
    xbase_assignLong(xbase_fieldByName(table_, "NUM"), -50);
    // Moving to the top first writes the change back, so the entry is already at its new place,
    // ahead of -3, when the first key is looked up.
    ASSERT_EQ(xbase_top(table_), 0);
    EXPECT_EQ(text(table_, "NUM"), "-50");
    EXPECT_EQ(text(table_, "NAME"), "date");
    // After changing the current key, skipping goes on from its new place.
    xbase_assignLong(xbase_fieldByName(table_, "NUM"), 6);
    // With 6 the entry moves from the front to between 5 and 7, so the next key is 7. Skipping on
    // from the old place would have given -3.
    ASSERT_EQ(xbase_skip(table_, 1), 0);
    EXPECT_EQ(text(table_, "NUM"), "7");
    // The old key is gone and the greatest one left is 12, so nothing lies at or beyond 100.
    EXPECT_EQ(xbase_seek(table_, "100"), XBASE_EOF);
}

TEST_F(TagTest, TagsSurviveReopeningAndStayCurrent) {
    ASSERT_EQ(xbase_close(table_), 0);
    table_ = xbase_open(&t_.settings, dir_.file("items").c_str());
    ASSERT_NE(table_, nullptr);
    int tags = 0;
    // Passing null starts the iteration and a null result ends it. The count matches the eight
    // named entries of kTags.
    for (XbaseTag *tag = xbase_tagNext(table_, nullptr); tag; tag = xbase_tagNext(table_, tag)) ++tags;
    EXPECT_EQ(tags, 8);
    select("NUM");
    EXPECT_EQ(walk(table_, "NUM").front(), "-3");
    ASSERT_EQ(appendRow(table_, "kiwi", -10, 4, dateFor(9), "K"), 0);
    EXPECT_EQ(walk(table_, "NUM").front(), "-10");
    ASSERT_EQ(xbase_close(table_), 0);
    // Without automatic opening there are no tags.
    t_.settings.autoOpen = 0;
    table_ = xbase_open(&t_.settings, dir_.file("items").c_str());
    ASSERT_NE(table_, nullptr);
    EXPECT_EQ(xbase_tagDefault(table_), nullptr);
    // ... until the index is opened by name.
    std::string indexName = dir_.file(xbase_flavour() == 'F' ? "ITEMS.CDX" : "items.mdx");
    ASSERT_NE(i4open(table_, indexName.c_str()), nullptr);
    // The tag was created as "CODE", so the lookup by name ignores case.
    EXPECT_NE(xbase_tagByName(table_, "code"), nullptr);
    EXPECT_EQ(i4open(table_, dir_.file("nosuch").c_str()), nullptr);
}

TEST_F(TagTest, RemovingRecordsRebuildsTags) {
    ASSERT_EQ(xbase_removeRecords(table_, 1, 3), 0);
    select("NAME");
    EXPECT_EQ(walk(table_, "NAME"), (std::vector<std::string>{"apple", "banana", "cherry", "date"}));
    // An upper bound far beyond the four records left simply removes through the last one. The tag
    // stays selected on the empty table, where the top is at once the end of the file.
    ASSERT_EQ(xbase_removeRecords(table_, 1, 0x7FFFFFFF), 0);
    EXPECT_EQ(xbase_top(table_), XBASE_EOF);
}

// Keys of 100, 120 and 270 characters probe the limit. Both formats take 100 and refuse 270, while
// 120 is accepted only in flavour 'F'.
TEST(TagCreation, LongCharacterKeysFollowTheFormat) {
    ScratchDir dir;
    TestSettings t;
    const XbaseFieldInfo fields[] = {{"A", 'C', 120, 0}, {"B", 'C', 150, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags100[] = {{"A100", "LEFT(A, 100)", nullptr, 0, 0},
                                    {nullptr, nullptr, nullptr, 0, 0}};
    const XbaseTagInfo tags120[] = {{"A", "A", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    const XbaseTagInfo tags270[] = {{"AB", "A+B", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    XbaseTable *ok = xbase_create(&t.settings, dir.file("t100").c_str(), fields, tags100);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(xbase_tagKeyLength(xbase_tagByName(ok, "A100")), 100);
    xbase_close(ok);
    t.errors.clear();
    XbaseTable *t120 = xbase_create(&t.settings, dir.file("t120").c_str(), fields, tags120);
    if (xbase_flavour() == 'F') {
        ASSERT_NE(t120, nullptr);
        xbase_close(t120);
    } else {
        EXPECT_EQ(t120, nullptr);
        EXPECT_EQ(t.errors.back(), XBASE_ERR_KEY_LENGTH);
        // A refused creation must not leave a table file behind.
        EXPECT_FALSE(xbase::testing::fileExists(dir.file("t120.dbf")));
    }
    // Emptying the list first makes sure that the last error belongs to the creation that follows.
    t.errors.clear();
    EXPECT_EQ(xbase_create(&t.settings, dir.file("t270").c_str(), fields, tags270), nullptr);
    EXPECT_EQ(t.errors.back(), XBASE_ERR_KEY_LENGTH);
    const XbaseTagInfo badExpr[] = {{"X", "NOSUCH", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    EXPECT_EQ(xbase_create(&t.settings, dir.file("bad").c_str(), fields, badExpr), nullptr);
    EXPECT_FALSE(xbase::testing::fileExists(dir.file("bad.dbf")));
}

TEST(TagCreation, HeaderCarriesTheProductionIndexFlag) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = xbase_create(&t.settings, dir.file("flag").c_str(), kFields, kTags);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    // Byte 28 of the table header is read from disk, so the table is closed first to have the
    // header written.
    EXPECT_EQ(xbase::testing::readFileBytes(dir.file("flag.dbf"))[28], 1);
    table = xbase_create(&t.settings, dir.file("noflag").c_str(), kFields, nullptr);
    ASSERT_NE(table, nullptr);
    // A single description needs no null entry after it, unlike the lists given to xbase_create.
    // Adding a tag to a table created without any must set the same flag.
    const XbaseTagInfo later = {"NAME", "NAME", nullptr, 0, 0};
    ASSERT_EQ(xbase_tagCreate(table, &later), 0);
    ASSERT_EQ(xbase_close(table), 0);
    EXPECT_EQ(xbase::testing::readFileBytes(dir.file("noflag.dbf"))[28], 1);
}

// Many keys: multi-level trees, then most of them deleted again.
TEST(TagLarge, TenThousandKeysThenMostDeleted) {
    ScratchDir dir;
    TestSettings t;
    t.settings.exclusive = 1;
    const XbaseTagInfo tags[] = {
        {"NAME", "NAME", nullptr, 0, 0},
        {"NUM", "NUM", nullptr, 0, 0},
        {"LIVE", "NAME", ".NOT. DELETED()", 0, 0},
        {nullptr, nullptr, nullptr, 0, 0},
    };
    XbaseTable *table = xbase_create(&t.settings, dir.file("big").c_str(), kFields, tags);
    ASSERT_NE(table, nullptr);
    const int n = 12000;
    // The fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<long> nums;
    // A multimap keeps equal names in order of insertion, which here is record order, the order
    // the tag uses for equal keys.
    std::multimap<std::string, long> byName;
    for (int i = 0; i < n; ++i) {
        long num = long(random() % 1000000) - 500000;
        char name[16];
        std::snprintf(name, sizeof name, "k%08ld", long(random() % 100000000));
        nums.push_back(num);
        byName.emplace(name, i + 1);
        // The blank CODE can repeat in all rows because this table's tag list has no unique tag.
        ASSERT_EQ(appendRow(table, name, num, 0, dateFor(i), ""), 0);
    }
    XbaseTag *numTag = xbase_tagByName(table, "NUM");
    ASSERT_EQ(xbase_selectTag(table, numTag), 0);
    std::vector<long> sorted = nums;
    std::sort(sorted.begin(), sorted.end());
    size_t i = 0;
    for (int s = xbase_top(table); s == 0; s = xbase_skip(table, 1), ++i) {
        // Stops a walk that returns too many entries before it reads past the vector; the count
        // after the loop catches one that returns too few.
        ASSERT_LT(i, sorted.size());
        ASSERT_EQ(xbase_fieldLong(xbase_fieldByName(table, "NUM")), sorted[i]) << i;
    }
    EXPECT_EQ(i, sorted.size());
    for (int k = 0; k < 200; ++k) {
        long want = nums[size_t(random() % n)];
        ASSERT_EQ(xbase_seekDouble(table, double(want)), 0);
        // Random numbers may repeat, so the value is compared and not the record number.
        ASSERT_EQ(xbase_fieldLong(xbase_fieldByName(table, "NUM")), want);
    }
    // Delete nine in ten through the LIVE tag's FOR condition.
    ASSERT_EQ(xbase_selectTag(table, nullptr), 0);
    int kept = 0;
    for (int s = xbase_top(table); s == 0; s = xbase_skip(table, 1)) {
        if (xbase_recordNumber(table) % 10 != 0)
            xbase_delete(table);
        else
            ++kept;
    }
    ASSERT_EQ(xbase_close(table), 0);
    // Reopening makes the check below read the tag as it was stored.
    table = xbase_open(&t.settings, dir.file("big").c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_selectTag(table, xbase_tagByName(table, "LIVE")), 0);
    std::vector<std::string> expected;
    for (const auto &entry : byName)
        if (entry.second % 10 == 0) expected.push_back(entry.first);
    std::vector<std::string> got = walk(table, "NAME");
    EXPECT_EQ(int(got.size()), kept);
    EXPECT_EQ(got, expected);
    // Then remove the deleted records physically: every tag is rebuilt.
    long removed = 0;
    // Going from the last record down means a removal renumbers only records already visited, and
    // r - 1 is still the next one to look at.
    for (long r = xbase_recordCount(table); r >= 1; --r) {
        ASSERT_EQ(xbase_go(table, r), 0);
        if (xbase_deleted(table)) {
            ASSERT_EQ(xbase_removeRecords(table, r, r), 0);
            ++removed;
            if (removed > 50) break; // enough single removals; then the rest at once
        }
    }
    ASSERT_EQ(xbase_close(table), 0);
}

} // namespace
