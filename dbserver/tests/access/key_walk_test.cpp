// Key walks: seeking past deleted records, the tag of an expression, the
// highest link value, and the index file a catalog row names.
#include "access/fields.h"
#include "access/key_walk.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_lookup.h"
#include "catalog_setup.h"
#include "linkage/links.h"
#include "table/open_table.h"

using namespace dbserver;

namespace {

// Appends one record per text to a table whose first field is C.
void appendRows(XbaseTable *table, const std::vector<std::pair<std::string, bool>> &rows) {
    for (const auto &[text, deleted] : rows) {
        ASSERT_EQ(xbase_appendStart(table, 0), 0);
        xbase_blankRecord(table);
        // The rows are told apart by their first field alone, so the key order of a test depends
        // on these texts and not on the order of appending.
        ASSERT_EQ(xbase_assignText(xbase_fieldByNumber(table, 1), text.c_str()), 0);
        ASSERT_EQ(xbase_append(table), 0);
        // A record has to be in the file before it can be marked deleted. The mark leaves its key
        // in the tag, which is what the seeks below must step over.
        if (deleted) {
            ASSERT_EQ(xbase_delete(table), 0);
        }
    }
    // Written out before the tests start to seek.
    ASSERT_EQ(xbase_flush(table), 0);
}

// Changes the index file named in a table's catalog row, so that a later open finds it. The row
// must already exist, and the catalog handle is shared, so it is not closed here.
void setMdxFile(const char *table, const char *mdxFile) {
    XbaseTable *catalog = tableCatalog();
    XbaseTag *tag = xbase_tagByName(catalog, kTagTable);
    // The seek works in the selected tag, so the table-name tag is chosen first; the write then
    // goes to the row the seek stopped on.
    xbase_selectTag(catalog, tag);
    ASSERT_EQ(seekLiveKey(catalog, tag, nullptr, table), 0);
    ASSERT_EQ(writeFieldText(catalog, kFieldMdxFile, mdxFile), 0);
    ASSERT_EQ(xbase_flush(catalog), 0);
}

class KeyWalkTest : public CatalogTest {};

TEST_F(KeyWalkTest, SeekStepsOverDeletedRecordsOfItsKey) {
    // The field, and so the key, is 4 characters wide; the over-long keys below are measured
    // against that.
    const XbaseFieldInfo fields[] = {{"NAME", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    XbaseTable *table = xbase_create(engineSettings(), dir.file("walk").c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    appendRows(
        table,
        {{"A", false}, {"B", true}, {"B", true}, {"C", false}, {"E", true}, {"E", false}, {"D", true}});
    XbaseTag *tag = xbase_tagByName(table, "NAME");
    ASSERT_EQ(xbase_selectTag(table, tag), 0);
    struct Case {
        const char *key;
        int32_t answer;
        const char *reached;
    };
    // In key order the rows are A, two deleted B, C, a deleted D, a deleted E and a live E. "AA"
    // falls between A and B and is not found, "Z" lies behind the last key and gives end of file,
    // and "TOOLONG" has 7 characters for a key of 4.
    const Case cases[] = {
        {"A", 0, "A"},
        {"B", STATUS_FAILURE, nullptr}, // only deleted records, then another key
        {"D", STATUS_FAILURE, nullptr}, // deleted, followed by E
        {"E", 0, "E"},                  // a deleted E, then a live one
        {"AA", XBASE_NOT_FOUND, nullptr},
        {"Z", XBASE_EOF, nullptr},
        {"TOOLONG", STATUS_FAILURE, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(seekLiveKey(table, tag, nullptr, c.key), c.answer) << c.key;
        if (c.reached) {
            EXPECT_FALSE(xbase_deleted(table)) << c.key;
            char text[8];
            // The final true drops the field's trailing blanks; otherwise "A" would come back as
            // "A   ".
            readFieldText(table, "NAME", text, sizeof text, true);
            EXPECT_STREQ(text, c.reached);
        }
    }
    // Without a tag the key length is the field's width.
    EXPECT_EQ(seekLiveKey(table, nullptr, "NAME", "C"), 0);
    // Five characters exceed the field's width of 4, so the length check holds without a tag too.
    EXPECT_EQ(seekLiveKey(table, nullptr, "NAME", "CCCCC"), STATUS_FAILURE);
    xbase_close(table);
}

TEST_F(KeyWalkTest, DeletedRecordsAtTheEndOfTheFileAnswerEndOfFile) {
    const XbaseFieldInfo fields[] = {{"NAME", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    XbaseTable *table = xbase_create(engineSettings(), dir.file("tail").c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    // The deleted Z rows are last in key order, so no other key follows them.
    appendRows(table, {{"A", false}, {"Z", true}, {"Z", true}});
    XbaseTag *tag = xbase_tagByName(table, "NAME");
    ASSERT_EQ(xbase_selectTag(table, tag), 0);
    // Stepping over both rows runs off the file. The deleted B rows of the test before gave
    // STATUS_FAILURE instead, because C came after them.
    EXPECT_EQ(seekLiveKey(table, tag, nullptr, "Z"), XBASE_EOF);
    xbase_close(table);
}

TEST_F(KeyWalkTest, TagsAreFoundByTheirExpressionWithoutBlanks) {
    const XbaseFieldInfo fields[] = {{"A", 'C', 4, 0}, {"B", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"FIRST", "A", nullptr, 0, 0},
                                 {"BOTH", "A + B", nullptr, 0, 0},
                                 {"QUOTED", "A+\"x y\"", nullptr, 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
    XbaseTable *table = xbase_create(engineSettings(), dir.file("tags").c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    // A tag is selected beforehand so that the check after the search can show that the search
    // cleared it.
    xbase_selectTag(table, xbase_tagByName(table, "BOTH"));
    // Letter case and the blanks around the plus sign do not count, so "a+b" finds "A + B".
    EXPECT_EQ(findTagByExpression(table, "a+b"), xbase_tagByName(table, "BOTH"));
    EXPECT_EQ(xbase_selectedTag(table), nullptr) << "record order is selected";
    EXPECT_EQ(findTagByExpression(table, "A"), xbase_tagByName(table, "FIRST"));
    EXPECT_EQ(findTagByExpression(table, "A+\"x y\""), xbase_tagByName(table, "QUOTED"));
    // Blanks inside quotes do count: "xy" is a different text from "x y".
    EXPECT_EQ(findTagByExpression(table, "A+\"xy\""), nullptr);
    // B is part of the BOTH expression, but no tag has it as its whole expression.
    EXPECT_EQ(findTagByExpression(table, "B"), nullptr);
    xbase_close(table);
}

// One record on, plainly or through a filtered scan, and the tag's key
// compared with the text (trailing blanks aside).
TEST_F(KeyWalkTest, SkipSameKeyStepsOnAndComparesTheKey) {
    const XbaseFieldInfo fields[] = {{"NAME", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    XbaseTable *table = xbase_create(engineSettings(), dir.file("same").c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    // The B rows are records 2, 3 and 4, with 3 deleted; the record numbers checked below rest on
    // this order.
    appendRows(table, {{"A", false}, {"B", false}, {"B", true}, {"B", false}, {"C", false}});
    XbaseTag *tag = xbase_tagByName(table, "NAME");
    ASSERT_EQ(xbase_selectTag(table, tag), 0);

    ASSERT_EQ(seekLiveKey(table, tag, nullptr, "B"), 0);
    // The plain skip does not look at the deleted mark, so it stops on record 3. The padded "B   "
    // matches as well as "B".
    EXPECT_EQ(skipSameKey(table, tag, "B   "), 0) << "the deleted B";
    EXPECT_EQ(skipSameKey(table, tag, "B"), 0) << "the second live B";
    EXPECT_EQ(skipSameKey(table, tag, "B"), STATUS_FAILURE) << "C follows";
    // The skip before moved on to C although its key did not match, so this one starts from C and
    // finds nothing behind it.
    EXPECT_EQ(skipSameKey(table, tag, "C"), XBASE_EOF) << "the skip's own answer";

    // Through a scan that passes live rows only, the deleted B is stepped over.
    XbaseFilter scan;
    // The filter callback gets the table through the user pointer, since a lambda passed as a
    // plain function pointer cannot capture it.
    ASSERT_EQ(xbase_filterInit(
                  &scan, table,
                  [](void *user) -> int {
                      return xbase_deleted(static_cast<XbaseTable *>(user)) ? XBASE_REJECT : XBASE_ACCEPT;
                  },
                  table),
              0);
    ASSERT_EQ(seekLiveKey(table, tag, nullptr, "B"), 0);
    const long first = xbase_recordNumber(table);
    EXPECT_EQ(filterSkipSameKey(table, tag, "B", &scan), 0);
    // From record 2 the scan passes the deleted record 3 and stops on 4, hence two further on and
    // not one.
    EXPECT_EQ(xbase_recordNumber(table), first + 2);
    EXPECT_FALSE(xbase_deleted(table));
    // The next live row after record 4 is C, so the key no longer matches.
    EXPECT_EQ(filterSkipSameKey(table, tag, "B", &scan), STATUS_FAILURE);
    xbase_close(table);
}

const XbaseTagInfo kLinkTags[] = {{"DQLINK", "DQLINK", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

TEST_F(KeyWalkTest, HighestLinkReadsTheLastLiveRecord) {
    addTable("PUBLIC", "LINKS", "links", {{"DQLINK", 4, 8, 0, 0}, {"NAME", 1, 4, 0, 1}}, kLinkTags);
    // highestLink works through the tag, so the catalog row must name the index file that holds
    // it.
    setMdxFile("LINKS", "links");
    // Starts at -1 so that the 0 expected for an empty table can only come from the call.
    int32_t value = -1;
    ASSERT_EQ(highestLink(&value, "LINKS"), 0);
    EXPECT_EQ(value, 0) << "empty table";

    XbaseTable *table = xbase_open(engineSettings(), dir.file("links").c_str());
    ASSERT_NE(table, nullptr);
    // The index is opened along with the table so that the new records are entered in the DQLINK
    // tag.
    ASSERT_NE(i4open(table, dir.file("links").c_str()), nullptr);
    // Neither the order nor the maximum gives the answer away: 3 is appended last, and 12 is the
    // highest but deleted, so only a walk back through the tag arrives at 9.
    for (int link : {5, 12, 9, 3}) {
        ASSERT_EQ(xbase_appendStart(table, 0), 0);
        xbase_blankRecord(table);
        ASSERT_EQ(xbase_assignLong(xbase_fieldByName(table, "DQLINK"), link), 0);
        ASSERT_EQ(xbase_append(table), 0);
        if (link == 12) {
            ASSERT_EQ(xbase_delete(table), 0);
        }
    }
    // Closed before highestLink opens the table for itself.
    xbase_close(table);
    ASSERT_EQ(highestLink(&value, "LINKS"), 0);
    EXPECT_EQ(value, 9) << "the deleted 12 is stepped over";

    addTable("PUBLIC", "NOLINKS", "nolinks", {{"DQLINK", 4, 8, 0, 0}});
    EXPECT_EQ(highestLink(&value, "NOLINKS"), STATUS_FAILURE) << "no tag";
    // This name is not in the catalog at all, while NOLINKS is there but has no tag; both give the
    // same answer.
    EXPECT_EQ(highestLink(&value, "MISSING"), STATUS_FAILURE);
}

TEST_F(KeyWalkTest, TheCatalogRowNamesTheIndexToOpen) {
    addTable("PUBLIC", "LINKS", "links", {{"DQLINK", 4, 8, 0, 0}}, kLinkTags);
    // The index exists on disk from addTable, yet it is not opened, because the catalog row does
    // not name it.
    XbaseTable *plain = openTable(nullptr, "LINKS", 1, 0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(xbase_tagByName(plain, "DQLINK"), nullptr) << "MDXFILE is blank";
    closeTable(plain);

    setMdxFile("LINKS", "links");
    XbaseTable *indexed = openTable(nullptr, "LINKS", 1, 0, 0);
    ASSERT_NE(indexed, nullptr);
    EXPECT_NE(xbase_tagByName(indexed, "DQLINK"), nullptr);
    closeTable(indexed);

    setMdxFile("LINKS", "nosuchix");
    XbaseTable *table = openTable(nullptr, "LINKS", 1, 0, 0);
    ASSERT_NE(table, nullptr) << "a missing index file does not fail the open";
    // The open above passed over the missing index; asking for the index directly reports it.
    EXPECT_EQ(openTableIndex(table, "PUBLIC", "LINKS"), STATUS_FAILURE);
    // "AAA" sorts before a table name in the catalog and "ZZZ" after the last one, so the two
    // calls bring out the seek's two different answers.
    EXPECT_EQ(openTableIndex(table, "PUBLIC", "AAA"), XBASE_NOT_FOUND) << "the seek's own answer";
    EXPECT_EQ(openTableIndex(table, "PUBLIC", "ZZZ"), XBASE_EOF);
    closeTable(table);

    // With full paths a full MDXFILE is used as it is, a bare one stays in
    // the database directory.
    setFullPathsFlag(1);
    // Both spellings have to lead to the same index file, one with the directory written out and
    // one without.
    for (const std::string &mdxFile : {dir.path + "\\links", std::string("links")}) {
        setMdxFile("LINKS", mdxFile.c_str());
        XbaseTable *withFullPaths = openTable(nullptr, "LINKS", 1, 0, 0);
        ASSERT_NE(withFullPaths, nullptr) << mdxFile;
        EXPECT_NE(xbase_tagByName(withFullPaths, "DQLINK"), nullptr) << mdxFile;
        closeTable(withFullPaths);
    }
    // Set back so that the flag does not carry over into later tests.
    setFullPathsFlag(0);
}

} // namespace
