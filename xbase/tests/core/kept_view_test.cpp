// A table's view outlives its last close, and the next open of the same
// name takes it only while it still shows the file as it is: tables removed
// and made again with other fields, rows another process added or changed,
// tags another process made, and another process's exclusive open between
// two opens (a kept view holds no lock) all behave as with a fresh open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::Child;
using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// Checks that a process which has already opened and closed a table reads the current files on its
// next open, whatever another process did to them in between. Each test makes the table and opens
// it here, lets a Child change it through run(), then opens it again and compares rows, fields or
// seeks. The reading helpers open and close the table themselves, so a call to readKeys or seekKey
// is one more open that may take the kept view. The bool parameter runs the same steps with and
// without a tag.
const XbaseFieldInfo kFields[] = {{"K", 'C', 8, 0}, {"N", 'N', 6, 0}, {nullptr, 0, 0, 0}};
// The list carries no count; a row whose name is null ends it.
const XbaseTagInfo kTags[] = {{"K", "K", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
// Shares no field name with kFields and has three fields instead of two, so a reopened table that
// still used the old layout would differ in count, names and positions.
const XbaseFieldInfo kOtherFields[] = {
    {"WHEN", 'D', 8, 0}, {"NAME", 'C', 12, 0}, {"QTY", 'N', 4, 0}, {nullptr, 0, 0, 0}};
const XbaseTagInfo kOtherTags[] = {
    {"NAME", "NAME", nullptr, 0, 0}, {"QTY", "QTY", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// Swaps the last four characters for the index extension, so the path must end in a dot and three
// letters: "t.dbf" becomes "t.cdx" under flavour 'F' and "t.mdx" otherwise.
std::string indexPathOf(const std::string &dbfPath) {
    return dbfPath.substr(0, dbfPath.size() - 4) + (xbase_flavour() == 'F' ? ".cdx" : ".mdx");
}

int appendRow(XbaseTable *table, const std::string &key, long n) {
    xbase_appendStart(table, 0);
    xbase_blankRecord(table);
    xbase_assignText(xbase_fieldByName(table, "K"), key.c_str());
    xbase_assignLong(xbase_fieldByName(table, "N"), n);
    // The append's status is saved before the unlock, so the caller still learns of a failed
    // append.
    int answer = xbase_append(table);
    xbase_unlock(table);
    return answer;
}

// 0 when the table could be made with `rows` rows k1.. (N = 1..).
int makeTable(const std::string &path, const XbaseTagInfo *tags, int rows) {
    TestSettings t;
    XbaseTable *table = xbase_create(&t.settings, path.c_str(), kFields, tags);
    // Nonzero results name the step that failed: 1 create, 2 append, 3 close.
    if (!table) return 1;
    for (int i = 1; i <= rows; ++i)
        if (appendRow(table, "k" + std::to_string(i), i) != 0) return 2;
    return xbase_close(table) == 0 ? 0 : 3;
}

// Opens, reads every row and closes: the view is kept after it.
std::vector<std::string> readKeys(const std::string &path) {
    std::vector<std::string> keys;
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    // A failed open gives a list that none of the expected key lists equals, so it is not mistaken
    // for an empty table.
    if (!table) return {"(no table)"};
    // No tag is selected, so rows come in record order. The loop ends on a nonzero status as well
    // as at the end of the table.
    for (int s = xbase_top(table); s == 0 && !xbase_eof(table); s = xbase_skip(table, 1)) {
        std::string k = xbase_fieldText(xbase_fieldByName(table, "K"));
        // Cuts the blanks that pad K to 8 characters. For an all-blank field find_last_not_of
        // gives npos, npos + 1 wraps to 0 and the key becomes empty.
        keys.push_back(k.substr(0, k.find_last_not_of(' ') + 1));
    }
    xbase_close(table);
    return keys;
}

// The record number a seek of the K tag finds for key, 0 when none.
long seekKey(const std::string &path, const std::string &key) {
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    if (!table) return -1;
    long found = 0;
    // Just a status of 0 counts as found: once k2 has been rewritten as z2, a seek for k2 has to
    // give 0 and not the record of a neighbouring key.
    if (xbase_selectTag(table, xbase_tagByName(table, "K")) == 0 && xbase_seek(table, key.c_str()) == 0)
        found = xbase_recordNumber(table);
    xbase_close(table);
    return found;
}

class KeptViews : public ::testing::TestWithParam<bool> {
protected:
    const XbaseTagInfo *tags() const { return GetParam() ? kTags : nullptr; }
};

TEST_P(KeptViews, ATableMadeAgainWithOtherFieldsReadsAsTheNewOne) {
    ScratchDir dir;
    const std::string path = dir.file("t.dbf");
    Child remake([&] {
        ::unlink(path.c_str());
        ::unlink(indexPathOf(path).c_str());
        TestSettings t;
        XbaseTable *table =
            xbase_create(&t.settings, path.c_str(), kOtherFields, GetParam() ? kOtherTags : nullptr);
        if (!table) return 1;
        // The rows are zeta with 10 and alpha with 11. Record 2 sorts first by NAME, so tag order
        // and record order can be told apart.
        for (int i = 0; i < 2; ++i) {
            xbase_appendStart(table, 0);
            xbase_blankRecord(table);
            xbase_assignText(xbase_fieldByName(table, "NAME"), i == 0 ? "zeta" : "alpha");
            xbase_assignLong(xbase_fieldByName(table, "QTY"), 10 + i);
            if (xbase_append(table) != 0) return 2;
        }
        return xbase_close(table) == 0 ? 0 : 3;
    });
    ASSERT_EQ(makeTable(path, tags(), 3), 0);
    ASSERT_EQ(readKeys(path).size(), size_t(3));
    ASSERT_EQ(remake.run(), 0);

    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xbase_fieldCount(table), 3);
    EXPECT_STREQ(xbase_fieldName(xbase_fieldByNumber(table, 1)), "WHEN");
    EXPECT_EQ(xbase_fieldByName(table, "K"), nullptr);
    EXPECT_EQ(xbase_recordCount(table), 2);
    ASSERT_EQ(xbase_go(table, 2), 0);
    EXPECT_EQ(xbase_fieldLong(xbase_fieldByName(table, "QTY")), 11);
    if (GetParam()) {
        EXPECT_EQ(xbase_tagByName(table, "K"), nullptr);
        ASSERT_NE(xbase_tagByName(table, "NAME"), nullptr);
        ASSERT_EQ(xbase_selectTag(table, xbase_tagByName(table, "NAME")), 0);
        ASSERT_EQ(xbase_top(table), 0);
        EXPECT_EQ(xbase_recordNumber(table), 2); // "alpha" first
    }
    ASSERT_EQ(xbase_close(table), 0);
}

TEST_P(KeptViews, RowsAnotherProcessAddedOrChangedBetweenTwoOpensAreSeen) {
    ScratchDir dir;
    const std::string path = dir.file("t.dbf");
    Child change([&] {
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        if (!table) return 1;
        if (appendRow(table, "k4", 4) != 0 || appendRow(table, "k5", 5) != 0) return 2;
        // Row 2 changed in place: the table's size stays as it was.
        if (xbase_go(table, 2) != 0 || xbase_lockRecord(table, 2) != 0) return 3;
        xbase_assignText(xbase_fieldByName(table, "K"), "z2");
        if (xbase_writeRecord(table, 2) != 0) return 4;
        xbase_unlock(table);
        return xbase_close(table) == 0 ? 0 : 5;
    });
    ASSERT_EQ(makeTable(path, tags(), 3), 0);
    ASSERT_EQ(readKeys(path), (std::vector<std::string>{"k1", "k2", "k3"}));
    // seekKey needs the K tag, so the seeks run for the tagged table alone. This one also reads
    // through the index here before the child changes it.
    if (GetParam()) {
        ASSERT_EQ(seekKey(path, "k3"), 3);
    }
    ASSERT_EQ(change.run(), 0);

    // z2 stays in second place because readKeys follows record numbers, not keys.
    EXPECT_EQ(readKeys(path), (std::vector<std::string>{"k1", "z2", "k3", "k4", "k5"}));
    if (GetParam()) {
        EXPECT_EQ(seekKey(path, "k5"), 5);
        EXPECT_EQ(seekKey(path, "z2"), 2);
        // The old key must be gone from the tag, not merely joined by the new one.
        EXPECT_EQ(seekKey(path, "k2"), 0);
    }
}

// No row is added here, so neither the record count nor the length of the table gives the change
// away.
TEST_P(KeptViews, RowsChangedInPlaceBetweenTwoOpensAreSeen) {
    ScratchDir dir;
    const std::string path = dir.file("t.dbf");
    Child change([&] {
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        if (!table) return 1;
        if (xbase_go(table, 1) != 0 || xbase_lockRecord(table, 1) != 0) return 3;
        xbase_assignText(xbase_fieldByName(table, "K"), "k9");
        if (xbase_writeRecord(table, 1) != 0) return 4;
        xbase_unlock(table);
        return xbase_close(table) == 0 ? 0 : 5;
    });
    ASSERT_EQ(makeTable(path, tags(), 2), 0);
    ASSERT_EQ(readKeys(path), (std::vector<std::string>{"k1", "k2"}));
    if (GetParam()) {
        ASSERT_EQ(seekKey(path, "k1"), 1);
    }
    ASSERT_EQ(change.run(), 0);
    EXPECT_EQ(readKeys(path), (std::vector<std::string>{"k9", "k2"}));
    if (GetParam()) {
        EXPECT_EQ(seekKey(path, "k1"), 0);
        EXPECT_EQ(seekKey(path, "k9"), 1);
    }
}

TEST_P(KeptViews, AnExclusiveOpenByAnotherProcessBetweenTwoOpensSucceeds) {
    ScratchDir dir;
    const std::string path = dir.file("t.dbf");
    auto openExclusively = [&] {
        TestSettings t;
        t.settings.exclusive = 1;
        t.settings.lockAttempts = 1;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        if (!table) return 1;
        if (appendRow(table, "x", 9) != 0) return 2;
        return xbase_close(table) == 0 ? 0 : 3;
    };
    // One body, two children: the exclusive open is tried once while the table is open here and
    // once after its close.
    Child whileOpen(openExclusively), betweenOpens(openExclusively);
    ASSERT_EQ(makeTable(path, tags(), 2), 0);
    {
        TestSettings t;
        XbaseTable *table = xbase_open(&t.settings, path.c_str());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(whileOpen.run(), 1); // kept out while the table is open here
        ASSERT_EQ(xbase_close(table), 0);
    }
    EXPECT_EQ(betweenOpens.run(), 0); // the view kept since the close holds no lock
    // A single x shows that the refused child added nothing and the later one added its row.
    EXPECT_EQ(readKeys(path), (std::vector<std::string>{"k1", "k2", "x"}));
    if (GetParam()) {
        EXPECT_EQ(seekKey(path, "x"), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTags, KeptViews, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // The names end up as the suffix of each test's name, and googletest
                             // requires them to be unique.
                             return info.param ? std::string("Tagged") : std::string("Untagged");
                         });

} // namespace
