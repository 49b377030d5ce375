// Index files written by other programs: every sample opens, lists its
// tags, and each tag walks in the order index_dump reads it.
#include <gtest/gtest.h>

#include <map>

#include "index/index_walk.h"
#include "index/key_encoding.h"
#include "support/index_test_util.h"

namespace xbase::index {
namespace {

// What one sample must contain. The order of the tags matters, because the listing test compares
// them by position.
struct SampleCase {
    const char *file;
    IndexFormat format;
    // Tags in name order with the key type their expression gives
    // (B: a binary key on an integer field).
    std::vector<std::pair<std::string, KeyType>> tags;
};

constexpr KeyType C = KeyType::character;
constexpr KeyType N = KeyType::numeric;
constexpr KeyType D = KeyType::date;
constexpr KeyType B = KeyType::binary;

// Built on the first call, so the table is ready when the test registration below asks for it
// during static initialization. The reference stays valid for the rest of the run.
const std::vector<SampleCase> &sampleCases() {
    static const std::vector<SampleCase> cases = {
        {"TEST.MDX", IndexFormat::mdx, {{"TEST1", C}, {"TEST2", N}}},
        {"calls.CDX", IndexFormat::cdx, {{"CALL_ID", B}, {"CONTACT_ID", B}}},
        {"contacts.CDX", IndexFormat::cdx, {{"CONTACT_ID", B}, {"TYPE_ID", B}}},
        {"issue115.cdx", IndexFormat::cdx, {{"COD", C}, {"DENUMIRE", C}}},
        {"nw_Customers.CDX",
         IndexFormat::cdx,
         {{"CITY", C}, {"COMPANYNAM", C}, {"CUSTOMERID", C}, {"POSTALCODE", C}, {"REGION", C}}},
        {"nw_orderdetails.cdx", IndexFormat::cdx, {{"ORDERID", B}, {"PRIMARYKEY", C}, {"PRODUCTID", B}}},
        {"nw_orders.cdx",
         IndexFormat::cdx,
         {{"CUSTOMERID", C},
          {"EMPLOYEEID", B},
          {"ORDERDATE", D},
          {"ORDERID", B},
          {"SHIPPEDDAT", D},
          {"SHIPPERID", B}}},
        {"nw_products.cdx",
         IndexFormat::cdx,
         {{"CATEGORYID", B}, {"PRODUCTID", B}, {"PRODUCTNAM", C}, {"SUPPLIERID", B}}},
        {"rooms.cdx",
         IndexFormat::cdx,
         {{"AUDIO", C}, {"FACILITY", C}, {"FILM", C}, {"MAIN", C}, {"ROOMNAME", C}}},
        {"setup.CDX", IndexFormat::cdx, {{"KEY_NAME", C}}},
    };
    return cases;
}

// Tags another program keeps in an order other than byte order (a
// language collation): they walk as stored, but seeks by bytes do not apply.
bool inByteOrder(const std::string &file, const std::string &tag) {
    // Only the test that compares with sorted entries and seeks by key asks this. The comparison
    // with index_dump needs no exception, as both sides give the stored order.
    return !(file == "nw_Customers.CDX" && (tag == "CITY" || tag == "COMPANYNAM"));
}

// Opens the sample of the current case and gives each tag its key type, so the tests start from
// the same state.
class IndexSamples : public ::testing::TestWithParam<SampleCase> {
protected:
    std::unique_ptr<IndexFile> openSample() {
        // A value no successful open reports, so a call that leaves the status untouched fails the
        // check as well.
        int status = 99;
        auto file = openIndexFile(testing::samplePath(GetParam().file), GetParam().format, true, &status);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // Each caller therefore asserts on the returned file itself.
        EXPECT_EQ(status, 0) << GetParam().file;
        if (file) {
            for (const auto &[name, type] : GetParam().tags) {
                IndexTag *tag = file->findTag(name);
                EXPECT_NE(tag, nullptr) << name;
                if (tag != nullptr) {
                    // Set before any test walks or seeks, so that keys are handled by the type in
                    // the table.
                    EXPECT_EQ(tag->setKeyType(type), 0) << name;
                }
            }
        }
        return file;
    }
};

TEST_P(IndexSamples, OpensAndListsItsTags) {
    // The samples are optional: a checkout that lacks them skips these tests and does not fail.
    if (!testing::haveSamples()) GTEST_SKIP() << "no sample folder";
    auto file = openSample();
    ASSERT_TRUE(file);
    // This has to stop the test when it fails, as the loop below indexes the expected tags by the
    // file's own count.
    ASSERT_EQ(file->tagCount(), static_cast<int>(GetParam().tags.size()));
    for (int i = 0; i < file->tagCount(); ++i)
        EXPECT_EQ(file->tag(i)->spec().name, GetParam().tags[static_cast<size_t>(i)].first);
    // An extra check where the program is installed. The comparisons above are worth having
    // without it, so the test is not skipped.
    if (testing::haveIndexDump()) {
        std::string listed;
        for (const auto &t : GetParam().tags) listed += t.first + "\n";
        const bool cdx = GetParam().format == IndexFormat::cdx;
        EXPECT_EQ(testing::runCommand(std::string("index_dump ") + (cdx ? "--type=char '" : "'") +
                                      testing::samplePath(GetParam().file) + "' 2>/dev/null"),
                  listed);
    }
}

TEST_P(IndexSamples, EveryTagWalksLikeIndexDump) {
    if (!testing::haveSamples()) GTEST_SKIP() << "no sample folder";
    if (!testing::haveIndexDump()) GTEST_SKIP() << "index_dump not installed";
    auto file = openSample();
    ASSERT_TRUE(file);
    for (const auto &[name, type] : GetParam().tags) {
        IndexTag *tag = file->findTag(name);
        ASSERT_NE(tag, nullptr);
        auto entries = testing::walkForward(*tag);
        const uint8_t fill = type == KeyType::character ? ' ' : 0;
        const std::string dump = testing::indexDump(testing::samplePath(GetParam().file), name,
                                                    GetParam().format == IndexFormat::cdx);
        // An empty answer is a match. Nothing is sorted first, so an entry out of its stored place
        // counts as a difference.
        EXPECT_EQ(testing::matchIndexDump(dump, entries, fill), "") << name;
    }
}

TEST_P(IndexSamples, EveryTagIsOrderedAndWalksBothWays) {
    if (!testing::haveSamples()) GTEST_SKIP() << "no sample folder";
    auto file = openSample();
    ASSERT_TRUE(file);
    for (int i = 0; i < file->tagCount(); ++i) {
        IndexTag &tag = *file->tag(i);
        // This leaves out the backward walk as well as the sort and the seeks for such a tag.
        if (!inByteOrder(GetParam().file, tag.spec().name)) continue;
        auto forward = testing::walkForward(tag);
        // A sorted copy of the walk. If the tag was in order already, the sort changes nothing and
        // the two lists agree.
        auto sorted = forward;
        testing::sortLikeTag(tag, sorted);
        EXPECT_TRUE(testing::sameEntries(forward, sorted)) << tag.spec().name;
        // Stepping back from the end must meet the same entries, so the reversed list has to equal
        // the forward one.
        auto backward = testing::walkBackward(tag);
        std::reverse(backward.begin(), backward.end());
        EXPECT_TRUE(testing::sameEntries(forward, backward)) << tag.spec().name;
        // Seeking each key finds its first entry.
        auto cursor = tag.openCursor();
        for (size_t k = 0; k < forward.size(); ++k) {
            // A seek lands on the first of several equal keys, so only the first can be checked by
            // record number. If records 4 and 9 share a key, 4 is expected and 9 is passed over.
            if (k > 0 && forward[k].key == forward[k - 1].key) continue;
            ASSERT_EQ(cursor->seek(forward[k].key), kIndexOk) << tag.spec().name;
            ASSERT_EQ(cursor->currentRecord(), forward[k].recno) << tag.spec().name;
        }
    }
    IndexWalkResult result;
    // This goes by path and does not use the file object opened above, so the tag count is reached
    // in two separate ways.
    EXPECT_EQ(walkIndexFile(testing::samplePath(GetParam().file), GetParam().format, 100000, &result), 0);
    EXPECT_EQ(result.tags, file->tagCount());
}

INSTANTIATE_TEST_SUITE_P(Files, IndexSamples, ::testing::ValuesIn(sampleCases()), [](const auto &info) {
    std::string name = info.param.file;
    // Test names allow no dots: "rooms.cdx" becomes "rooms_cdx".
    for (char &ch : name)
        if (ch == '.') ch = '_';
    return name;
});

// What the samples say about expressions and options.
TEST(IndexSampleDetails, ExpressionsAndFiltersAreRead) {
    if (!testing::haveSamples()) GTEST_SKIP() << "no sample folder";
    int status;
    auto rooms = openIndexFile(testing::samplePath("rooms.cdx"), IndexFormat::cdx, true, &status);
    ASSERT_TRUE(rooms);
    EXPECT_EQ(rooms->findTag("AUDIO")->spec().keyExpression, "roomname");
    // Expressions come back as stored, with their case, quotes and spacing. A tag without a filter
    // gives an empty string, as the next check shows.
    EXPECT_EQ(rooms->findTag("AUDIO")->spec().forExpression, "TRIM(UPPER(facility))==\"AUDIO\"");
    EXPECT_EQ(rooms->findTag("ROOMNAME")->spec().forExpression, "");
    auto issue = openIndexFile(testing::samplePath("issue115.cdx"), IndexFormat::cdx, true, &status);
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->findTag("COD")->spec().forExpression, ".NOT.DELETED()");
    EXPECT_EQ(issue->findTag("DENUMIRE")->spec().keyLength, 36);
    auto test = openIndexFile(testing::samplePath("TEST.MDX"), IndexFormat::mdx, true, &status);
    ASSERT_TRUE(test);
    IndexTag *numbers = test->findTag("TEST2");
    // No setKeyType call comes before this, so here the type must be known from opening the file
    // alone.
    EXPECT_EQ(numbers->spec().keyType, KeyType::numeric);
    EXPECT_EQ(numbers->spec().keyExpression, "test2");
    EXPECT_EQ(numbers->spec().forExpression, "");
    std::vector<double> values;
    for (const auto &e : testing::walkForward(*numbers))
        values.push_back(decodeNumericKey(IndexFormat::mdx, e.key));
    EXPECT_EQ(values, (std::vector<double>{10, 15, 20}));
    auto cursor = numbers->openCursor();
    // Values and records run in different orders: 15 belongs to record 3 and 20 to record 2.
    // Seeking 16 finds no such key and stops on 20, hence the other status and record 2.
    EXPECT_EQ(cursor->seek(encodeNumericKey(IndexFormat::mdx, 15)), kIndexOk);
    EXPECT_EQ(cursor->currentRecord(), 3u);
    EXPECT_EQ(cursor->seek(encodeNumericKey(IndexFormat::mdx, 16)), kIndexNextGreater);
    EXPECT_EQ(cursor->currentRecord(), 2u);
    // Nullable date keys: the flag byte, then the date.
    auto orders = openIndexFile(testing::samplePath("nw_orders.cdx"), IndexFormat::cdx, true, &status);
    ASSERT_TRUE(orders);
    IndexTag *dates = orders->findTag("ORDERDATE");
    ASSERT_EQ(dates->setKeyType(KeyType::date), 0);
    // Limited to one entry, as only the layout of the first key is of interest.
    auto first = testing::walkForward(*dates, 1);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].key.size(), 9u);
    EXPECT_EQ(first[0].key[0], 0x80);
    // The flag is no part of the date, so the decoder gets the eight bytes after it.
    EXPECT_EQ(decodeDateKey(IndexFormat::cdx, std::span(first[0].key).subspan(1)), 2450269); // 1996-07-04
}

// A sample copied aside takes our changes and stays readable by index_dump.
TEST(IndexSampleDetails, ChangedSampleStaysReadable) {
    if (!testing::haveSamples()) GTEST_SKIP() << "no sample folder";
    testing::ScratchDir dir;
    const std::string copy = dir.file("rooms.cdx");
    // The changes go to a copy in the scratch folder, so the sample stays as it is for the other
    // tests. The quotes keep a path with blanks in one piece.
    ASSERT_EQ(std::system(("cp '" + testing::samplePath("rooms.cdx") + "' '" + copy + "'").c_str()), 0);
    std::vector<testing::Entry> expected;
    {
        int status;
        auto file = openIndexFile(copy, IndexFormat::cdx, false, &status);
        ASSERT_TRUE(file);
        IndexTag *tag = file->findTag("ROOMNAME");
        // Two new entries, far apart in key order and with the later name first, so they do not
        // simply arrive in sequence.
        ASSERT_EQ(tag->insert(encodeCharacterKey("Zebra", 10), 43), 0);
        ASSERT_EQ(tag->insert(encodeCharacterKey("Apple", 10), 44), 0);
        auto before = testing::walkForward(*tag);
        // The walk was taken after both inserts. The test relies on at least six entries, and
        // removes by key and record number together, since a key alone may not be unique.
        ASSERT_EQ(tag->remove(before[5].key, before[5].recno), 0);
        // Walked again after the removal, while the file is still open. index_dump must later find
        // on disk exactly what was seen here.
        expected = testing::walkForward(*tag);
        EXPECT_EQ(expected.size(), before.size() - 1);
    }
    // A plain return and not a skip, because the insert and remove checks have already run.
    if (!testing::haveIndexDump()) return;
    EXPECT_EQ(testing::matchIndexDump(testing::indexDump(copy, "ROOMNAME", true), expected, ' '), "");
    // All five tags must still be listed, though only one of them was changed.
    EXPECT_EQ(testing::runCommand("index_dump --type=char '" + copy + "' 2>/dev/null"),
              "AUDIO\nFACILITY\nFILM\nMAIN\nROOMNAME\n");
}

} // namespace
} // namespace xbase::index

namespace xbase::index {
namespace {

// Opening for writing, reading and closing leaves a file byte for byte.
TEST(IndexSampleDetails, ReadingDoesNotRewrite) {
    if (!testing::haveSamples()) GTEST_SKIP() << "no sample folder";
    for (const char *name : {"rooms.cdx", "nw_orders.cdx", "TEST.MDX"}) {
        testing::ScratchDir dir;
        const std::string copy = dir.file(name);
        ASSERT_EQ(std::system(("cp '" + testing::samplePath(name) + "' '" + copy + "'").c_str()), 0);
        // The file comes in through standard input, so the output holds no path and the two
        // results can be compared as text.
        const std::string before = testing::runCommand("md5sum < '" + copy + "'");
        {
            // The search is case-sensitive: a name added to the list above counts as .mdx only
            // with the ending in capitals.
            const IndexFormat format =
                std::string(name).find(".MDX") != std::string::npos ? IndexFormat::mdx : IndexFormat::cdx;
            auto file = openIndexFile(copy, format, false, nullptr);
            ASSERT_TRUE(file) << name;
            for (int i = 0; i < file->tagCount(); ++i) {
                auto entries = testing::walkForward(*file->tag(i));
                auto cursor = file->tag(i)->openCursor();
                // An empty tag has no last entry, and back() on an empty vector is undefined.
                if (!entries.empty()) cursor->seek(entries.back().key);
            }
            // Both calls run on a writable file with nothing changed, and must find nothing to
            // write.
            ASSERT_EQ(file->refresh(), 0);
            ASSERT_EQ(file->flush(), 0);
        }
        // Taken after the file object is gone, so a write made while closing would show up too.
        EXPECT_EQ(testing::runCommand("md5sum < '" + copy + "'"), before) << name;
    }
}

} // namespace
} // namespace xbase::index
