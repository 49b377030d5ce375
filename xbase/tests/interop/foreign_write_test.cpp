// Changing tables other programs wrote: their tags (binary integer keys,
// nullable-field keys, STR() keys) stay right, as index_dump reads them;
// and a table created where a dropped table left its memo and index files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// The record numbers of the tag's entries, in tag order. The first nonzero status from top or skip
// ends the walk, so an empty tag gives an empty list. The tag stays selected on the table
// afterwards.
std::vector<long> walkTag(XbaseTable *table, XbaseTag *tag) {
    std::vector<long> out;
    xbase_selectTag(table, tag);
    for (int s = xbase_top(table); s == 0; s = xbase_skip(table, 1)) out.push_back(xbase_recordNumber(table));
    return out;
}

// The same list as walkTag, but taken from the index file by index_dump. A key may itself hold
// blanks, so the record number is what follows the last blank of a line. The key text is dropped,
// which is why one --type=char serves numeric tags too.
std::vector<long> dumpTag(const std::string &index, const std::string &tag) {
    std::string dump =
        xbase::testing::runCommand("index_dump --type=char '" + index + "' " + tag + " 2>/dev/null");
    std::vector<long> out;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find_last_of(' ');
        if (space != std::string::npos) out.push_back(std::atol(line.c_str() + space + 1));
    }
    return out;
}

TEST(ForeignWrite, VisualFoxProTagsStayRightAfterChanges) {
    if (xbase_flavour() != 'F') GTEST_SKIP() << ".cdx sample";
    if (!xbase::testing::haveSamples()) GTEST_SKIP() << "no sample folder";
    ScratchDir dir;
    std::string path = xbase::testing::copySample(dir, "nw_orders.dbf");
    std::string index = xbase::testing::copySample(dir, "nw_orders.cdx");
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr) << t.lastText;
    XbaseTag *orderId = xbase_tagByName(table, "ORDERID");
    XbaseTag *customer = xbase_tagByName(table, "CUSTOMERID");
    ASSERT_NE(orderId, nullptr);
    ASSERT_NE(customer, nullptr);
    // The key text of an integer field tag is the number written out.
    ASSERT_EQ(xbase_selectTag(table, orderId), 0);
    ASSERT_EQ(xbase_seek(table, "10250"), 0);
    const char *key = nullptr;
    // The length comes from the return value, and the text below is built from it rather than from
    // a terminator.
    int n = xbase_tagKeyText(orderId, &key);
    EXPECT_EQ(n, xbase_tagKeyLength(orderId));
    // The digits must be the last five characters of the key: in a key of 11 characters they start
    // at 6. A key without them gives npos and fails as well.
    EXPECT_EQ(std::string(key, size_t(n)).find("10250"), size_t(n) - 5);
    EXPECT_STREQ(xbase_fieldText(xbase_fieldByName(table, "ORDERID")), "10250");

    // Change an order's customer and number, append an order, delete one.
    xbase_assignText(xbase_fieldByName(table, "CUSTOMERID"), "AAAAA");
    // 5 and 99999 are picked for the two ends of the numeric order, where top and bottom find them
    // after reopening. Compared as left-aligned text, "5" would come after "10250".
    xbase_assignLong(xbase_fieldByName(table, "ORDERID"), 5);
    // No write call is made for the changed record, so its new values and keys must reach the
    // files through this move or the close.
    ASSERT_EQ(xbase_skip(table, 1), 0) << t.lastText;
    xbase_appendStart(table, 0);
    xbase_blankRecord(table);
    xbase_assignLong(xbase_fieldByName(table, "ORDERID"), 99999);
    xbase_assignText(xbase_fieldByName(table, "CUSTOMERID"), "ZZZZZ");
    xbase_assignText(xbase_fieldByName(table, "ORDERDATE"), "20240102");
    ASSERT_EQ(xbase_append(table), 0) << t.lastText;
    // Kept now because the number is checked against the reopened table.
    long appended = xbase_recordNumber(table);
    ASSERT_EQ(xbase_close(table), 0);

    // Reopening makes the checks below read what reached the files. The tag pointers came from the
    // closed table, so they are looked up again.
    table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    orderId = xbase_tagByName(table, "ORDERID");
    customer = xbase_tagByName(table, "CUSTOMERID");
    ASSERT_EQ(xbase_selectTag(table, orderId), 0);
    ASSERT_EQ(xbase_top(table), 0);
    EXPECT_EQ(xbase_fieldLong(xbase_fieldByName(table, "ORDERID")), 5);
    // The old key must be gone from the tag, not just joined by the new one.
    EXPECT_EQ(xbase_seek(table, "10250"), XBASE_NOT_FOUND);
    ASSERT_EQ(xbase_bottom(table), 0);
    EXPECT_EQ(xbase_recordNumber(table), appended);
    ASSERT_EQ(xbase_selectTag(table, customer), 0);
    ASSERT_EQ(xbase_seek(table, "AAAAA"), 0);
    EXPECT_EQ(xbase_fieldLong(xbase_fieldByName(table, "ORDERID")), 5);
    ASSERT_EQ(xbase_seek(table, "ZZZZZ"), 0);
    // Every tag still walks as index_dump reads the file.
    if (xbase::testing::haveCommand("index_dump")) {
        // walkTag changes the selected tag on each pass, but the loop goes on from the tag pointer
        // and not from the selection.
        for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag))
            EXPECT_EQ(walkTag(table, tag), dumpTag(index, xbase_tagName(tag))) << xbase_tagName(tag);
    }
    ASSERT_EQ(xbase_close(table), 0);
}

TEST(ForeignWrite, CreateReplacesFilesADroppedTableLeftBehind) {
    ScratchDir dir;
    TestSettings t;
    const XbaseFieldInfo fields[] = {{"A", 'C', 5, 0}, {"M", 'M', 10, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"A", "A", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    // The path has no extension here; the table file made from it is t.dbf, as the unlink below
    // relies on.
    std::string path = dir.file("t");
    XbaseTable *table = xbase_create(&t.settings, path.c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    // Three records give the old memo and index files real content that could show through in the
    // new table.
    for (const char *a : {"one", "two", "three"}) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "A"), a);
        xbase_assignText(xbase_fieldByName(table, "M"), "old memo");
        ASSERT_EQ(xbase_append(table), 0);
    }
    ASSERT_EQ(xbase_close(table), 0);
    // The table file goes; its memo and index files stay.
    ASSERT_EQ(::unlink((path + ".dbf").c_str()), 0);
    // A new table of that name, first without tags, then with.
    const XbaseFieldInfo other[] = {{"B", 'C', 3, 0}, {"M", 'M', 10, 0}, {nullptr, 0, 0, 0}};
    // Field M exists in both tables, so a memo read from the old file would show up as "old memo".
    table = xbase_create(&t.settings, path.c_str(), other, nullptr);
    ASSERT_NE(table, nullptr) << t.lastText;
    EXPECT_EQ(xbase_tagDefault(table), nullptr);
    xbase_appendStart(table, 0);
    xbase_blankRecord(table);
    xbase_assignText(xbase_fieldByName(table, "M"), "new memo");
    ASSERT_EQ(xbase_append(table), 0);
    ASSERT_EQ(xbase_close(table), 0);
    // A reopened table has to work out anew whether the index file lying beside it belongs to it.
    table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xbase_tagDefault(table), nullptr); // the stale index is not this table's
    unsigned length = 0;
    EXPECT_EQ(std::string(xbase_memoText(xbase_fieldByName(table, "M"), &length)), "new memo");
    const XbaseTagInfo tag = {"B", "B", nullptr, 0, 0};
    // The first tag of a table that has none: the index must start afresh. Were the old one
    // extended, tag A would still be there and the count below would be 2.
    ASSERT_EQ(xbase_tagCreate(table, &tag), 0) << t.lastText;
    ASSERT_EQ(xbase_close(table), 0);
    table = xbase_open(&t.settings, path.c_str());
    int count = 0;
    for (XbaseTag *x = xbase_tagNext(table, nullptr); x; x = xbase_tagNext(table, x)) ++count;
    EXPECT_EQ(count, 1);
    EXPECT_NE(xbase_tagByName(table, "B"), nullptr);
    ASSERT_EQ(xbase_close(table), 0);
}

} // namespace
