// The index layer over both formats: tags, inserts, removals, seeks and
// walks, checked against a sorted model and across reopening.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sys/stat.h>

#include "index/key_encoding.h"
#include "support/index_test_util.h"

namespace xbase::index {
namespace {

using testing::Entry;
using testing::ScratchDir;

// Runs the same index tests over the .cdx and the .mdx format. The fixture owns a scratch
// directory and makes, reopens and measures one index file in it; tests add tags to the file,
// change entries through the tags and read them back through cursors or whole walks. Tags belong
// to their file, so after a file is closed and reopened the tag has to be looked up again. Sizes
// are read from disk, which is why tests flush before measuring. The larger tests compare the
// walks with a sorted list kept beside the index.
class IndexBtree : public ::testing::TestWithParam<IndexFormat> {
public:
    // Public because bulkCheck is a free function and cannot reach the protected members.
    const ScratchDir &dir() const { return dir_; }

protected:
    IndexFormat format() const { return GetParam(); }
    std::string fileName() const { return format() == IndexFormat::cdx ? "t.cdx" : "t.mdx"; }

    std::unique_ptr<IndexFile> create() {
        // Starts at 99 so that a 0 afterwards proves that the call set it.
        int status = 99;
        auto file = createIndexFile(dir_.file(fileName()), format(), &status);
        EXPECT_EQ(status, 0);
        return file;
    }
    std::unique_ptr<IndexFile> reopen(bool readOnly = false) {
        int status = 99;
        auto file = openIndexFile(dir_.file(fileName()), format(), readOnly, &status);
        EXPECT_EQ(status, 0);
        return file;
    }
    IndexTag *addTag(IndexFile &file, const std::string &name, KeyType type, int length, bool unique = false,
                     bool descending = false, const std::string &forExpr = "") {
        TagSpec spec;
        spec.name = name;
        // The expression keeps the case of the given name: a tag added as "name" reads back as
        // NAME, with the expression FIELD_name.
        spec.keyExpression = "FIELD_" + name;
        spec.forExpression = forExpr;
        spec.keyType = type;
        // Numeric and date tags pass 0 and get the length that the format sets for them.
        spec.keyLength = length;
        spec.unique = unique;
        spec.descending = descending;
        IndexTag *tag = nullptr;
        EXPECT_EQ(file.addTag(spec, &tag), 0);
        return tag;
    }
    // Reopened .cdx tags need their key type set again (the file does not say).
    void restoreType(IndexTag *tag, KeyType type) { ASSERT_EQ(tag->setKeyType(type), 0); }

    // Gives the size on disk, so changes count after a flush. The structure starts zeroed, so a
    // failed stat gives 0.
    long fileSize() const {
        struct stat st {};
        ::stat(dir_.file(fileName()).c_str(), &st);
        return static_cast<long>(st.st_size);
    }

    ScratchDir dir_;
};

std::vector<uint8_t> text(const std::string &s, int length) { return encodeCharacterKey(s, length); }

TEST_P(IndexBtree, TagDefinitionsSurviveReopening) {
    {
        auto file = create();
        ASSERT_TRUE(file);
        addTag(*file, "name", KeyType::character, 20);
        addTag(*file, "AMOUNT", KeyType::numeric, 0, true);
        addTag(*file, "When_", KeyType::date, 0, false, true, ".NOT. DELETED()");
        // The block ends without a flush: closing the file must be enough to keep the definitions.
        EXPECT_EQ(file->tagCount(), 3);
    }
    auto file = reopen();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->tagCount(), 3);
    EXPECT_EQ(file->tag(0)->spec().name, "AMOUNT"); // name order
    EXPECT_EQ(file->tag(1)->spec().name, "NAME");
    EXPECT_EQ(file->tag(2)->spec().name, "WHEN_");
    // Lookup ignores case, whereas the stored name is in capitals.
    IndexTag *name = file->findTag("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->spec().keyExpression, "FIELD_name");
    EXPECT_EQ(name->spec().forExpression, "");
    EXPECT_EQ(name->spec().keyLength, 20);
    EXPECT_FALSE(name->spec().unique);
    IndexTag *amount = file->findTag("amount");
    EXPECT_TRUE(amount->spec().unique);
    // A numeric key takes 8 bytes in .cdx and 12 in .mdx; a date key takes 8 in both.
    EXPECT_EQ(amount->spec().keyLength, format() == IndexFormat::cdx ? 8 : 12);
    IndexTag *when = file->findTag("WHEN_");
    EXPECT_TRUE(when->spec().descending);
    EXPECT_EQ(when->spec().forExpression, ".NOT. DELETED()");
    EXPECT_EQ(when->spec().keyLength, 8);
    // The .mdx file records the key type itself, so a reopened tag has it at once, and setting a
    // different one is an argument error.
    if (format() == IndexFormat::mdx) {
        EXPECT_EQ(amount->spec().keyType, KeyType::numeric);
        EXPECT_EQ(when->spec().keyType, KeyType::date);
        EXPECT_EQ(when->setKeyType(KeyType::numeric), kIndexErrArgument);
    }
    EXPECT_EQ(file->findTag("missing"), nullptr);
}

TEST_P(IndexBtree, BadTagDefinitionsAreRefused) {
    auto file = create();
    ASSERT_TRUE(file);
    addTag(*file, "ONE", KeyType::character, 10);
    const int maxChar = maxCharacterKeyLength(format());
    struct Case {
        std::string name;
        KeyType type;
        int length;
        std::string expression;
        int status;
    };
    // A name has at most 10 characters (ELEVENCHARS has 11), holds no blank, does not begin with a
    // digit and is unique without regard to case. A numeric tag may not choose its own length of
    // 4, and the key expression can be neither empty nor 600 characters long.
    const std::vector<Case> cases = {
        {"ONE", KeyType::character, 10, "X", kIndexErrExists},
        {"one", KeyType::character, 10, "X", kIndexErrExists},
        {"", KeyType::character, 10, "X", kIndexErrArgument},
        {"ELEVENCHARS", KeyType::character, 10, "X", kIndexErrArgument},
        {"BAD NAME", KeyType::character, 10, "X", kIndexErrArgument},
        {"9LIVES", KeyType::character, 10, "X", kIndexErrArgument},
        {"ZERO", KeyType::character, 0, "X", kIndexErrArgument},
        {"TOOLONG", KeyType::character, maxChar + 1, "X", kIndexErrArgument},
        {"NUMBER", KeyType::numeric, 4, "X", kIndexErrArgument},
        {"NOEXPR", KeyType::character, 10, "", kIndexErrArgument},
        {"HUGEEXPR", KeyType::character, 10, std::string(600, 'x'), kIndexErrArgument},
    };
    for (const auto &c : cases) {
        TagSpec spec;
        spec.name = c.name;
        spec.keyType = c.type;
        spec.keyLength = c.length;
        spec.keyExpression = c.expression;
        EXPECT_EQ(file->addTag(spec, nullptr), c.status) << c.name;
    }
    // The other side of the TOOLONG case: the longest permitted length itself is accepted.
    TagSpec longest;
    longest.name = "LONGEST";
    longest.keyLength = maxChar;
    longest.keyExpression = "X";
    EXPECT_EQ(file->addTag(longest, nullptr), 0);
    // ONE and LONGEST; the refused definitions left nothing behind.
    EXPECT_EQ(file->tagCount(), 2);
}

struct SeekCase {
    std::string key;
    int status;
    std::string foundKey; // "" when at the end
    uint32_t recno;
};

TEST_P(IndexBtree, SeekAnswersFoundNextGreaterAndEnd) {
    auto file = create();
    IndexTag *tag = addTag(*file, "NAME", KeyType::character, 6);
    // Inserted out of order, with BAKER under record 4 before record 3. Entries with equal keys
    // are ordered by record number, so 3 must come first.
    const std::vector<std::pair<std::string, uint32_t>> rows = {{"BAKER", 4}, {"ADAMS", 2}, {"CLARK", 1},
                                                                {"BAKER", 3}, {"DAVIS", 5}, {"BAKERY", 6}};
    for (const auto &[k, r] : rows) ASSERT_EQ(tag->insert(text(k, 6), r), 0);
    const std::vector<SeekCase> cases = {
        {"BAKER", kIndexOk, "BAKER", 3}, // first of equal keys: lowest record
        {"ADAMS", kIndexOk, "ADAMS", 2},
        {"AAA", kIndexNextGreater, "ADAMS", 2},
        {"BAKERS", kIndexNextGreater, "BAKERY", 6},
        {"CA", kIndexNextGreater, "CLARK", 1},
        {"ZULU", kIndexEnd, "", 0},
        {"BAK", kIndexOk, "BAKER", 3}, // shorter key: prefix match
        {"C", kIndexOk, "CLARK", 1},
        {"E", kIndexEnd, "", 0},
    };
    auto cursor = tag->openCursor();
    for (const auto &c : cases) {
        std::vector<uint8_t> key(c.key.begin(), c.key.end());
        // Five-letter keys are filled to the full six, so "BAKER " matches that key alone and not
        // BAKERY. Shorter ones stay as they are and are sought as prefixes.
        if (key.size() == 5) key.push_back(' ');
        EXPECT_EQ(cursor->seek(key), c.status) << c.key;
        if (c.foundKey.empty()) {
            // A seek past the last entry leaves the cursor without a position; there is no current
            // record to read.
            EXPECT_FALSE(cursor->positioned());
        } else {
            ASSERT_TRUE(cursor->positioned()) << c.key;
            EXPECT_EQ(decodeCharacterKey(cursor->currentKey()), decodeCharacterKey(text(c.foundKey, 6)));
            EXPECT_EQ(cursor->currentRecord(), c.recno) << c.key;
        }
    }
    // seekEntry positions on one exact entry.
    EXPECT_EQ(cursor->seekEntry(text("BAKER", 6), 4), kIndexOk);
    EXPECT_EQ(cursor->currentRecord(), 4u);
    // After BAKER with record 4 comes BAKERY with record 6, since record 3 sorts before 4.
    EXPECT_EQ(cursor->next(), kIndexOk);
    EXPECT_EQ(cursor->currentRecord(), 6u);
    // BAKER exists, but not with record 5. The cursor lands on the next entry in key and record
    // order.
    EXPECT_EQ(cursor->seekEntry(text("BAKER", 6), 5), kIndexNextGreater);
    EXPECT_EQ(cursor->currentRecord(), 6u);
    // DAVIS with record 9 would come after DAVIS with record 5, the last entry, so nothing
    // follows.
    EXPECT_EQ(cursor->seekEntry(text("DAVIS", 6), 9), kIndexEnd);
}

TEST_P(IndexBtree, StepsStopAtBothEnds) {
    auto file = create();
    IndexTag *tag = addTag(*file, "K", KeyType::character, 3);
    // Opened while the tag is empty and used again after the inserts: a cursor does not have to be
    // opened anew to see entries.
    auto cursor = tag->openCursor();
    EXPECT_EQ(cursor->first(), kIndexEnd);
    EXPECT_EQ(cursor->last(), kIndexEnd);
    // A step without a position is an error, not the end of the tag.
    EXPECT_EQ(cursor->next(), kIndexErrNotPositioned);
    ASSERT_EQ(tag->insert(text("A", 3), 1), 0);
    ASSERT_EQ(tag->insert(text("B", 3), 2), 0);
    EXPECT_EQ(cursor->first(), kIndexOk);
    // Stepping off either end gives up the position, and the record number is then 0.
    EXPECT_EQ(cursor->previous(), kIndexStart);
    EXPECT_FALSE(cursor->positioned());
    EXPECT_EQ(cursor->last(), kIndexOk);
    EXPECT_EQ(cursor->currentRecord(), 2u);
    EXPECT_EQ(cursor->next(), kIndexEnd);
    EXPECT_EQ(cursor->currentRecord(), 0u);
}

TEST_P(IndexBtree, UniqueTagKeepsTheFirstRecordOfAKey) {
    auto file = create();
    IndexTag *tag = addTag(*file, "U", KeyType::character, 4, true);
    EXPECT_EQ(tag->insert(text("AA", 4), 7), 0);
    // The key is taken, so the insert answers with its own status and record 7 stays the entry.
    EXPECT_EQ(tag->insert(text("AA", 4), 8), kIndexDuplicate);
    EXPECT_EQ(tag->insert(text("AB", 4), 9), 0);
    auto entries = testing::walkForward(*tag);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].recno, 7u);
    // Removal needs the key and the record to match; record 8 never got an entry.
    EXPECT_EQ(tag->remove(text("AA", 4), 8), kIndexErrNoEntry);
    EXPECT_EQ(tag->remove(text("AA", 4), 7), 0);
    // Once record 7 is out, the key is free for another record.
    EXPECT_EQ(tag->insert(text("AA", 4), 8), 0);
}

TEST_P(IndexBtree, NumericAndDateTagsOrderByValue) {
    auto file = create();
    IndexTag *amounts = addTag(*file, "AMOUNT", KeyType::numeric, 0);
    IndexTag *dates = addTag(*file, "DAY", KeyType::date, 0);
    // Negative, zero, fractional and very large values in mixed order: the encoded keys must sort
    // as the numbers do.
    const std::vector<double> values = {15, -3.25, 0, 1e9, -1e9, 0.001, 10, -0.001, 99.99, 2};
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(amounts->insert(encodeNumericKey(format(), values[i]), static_cast<uint32_t>(i + 1)), 0);
        // Dividing by 1e6 and dropping the fraction leaves 1000 for 1e9, -1000 for -1e9 and 0 for
        // the rest. So eight entries share day 2450000, and the ends are 2449000 and 2451000.
        ASSERT_EQ(dates->insert(encodeDateKey(format(), 2450000 + static_cast<int>(values[i] / 1e6)),
                                static_cast<uint32_t>(i + 1)),
                  0);
    }
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    auto entries = testing::walkForward(*amounts);
    ASSERT_EQ(entries.size(), sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_DOUBLE_EQ(decodeNumericKey(format(), entries[i].key), sorted[i]);
    auto cursor = amounts->openCursor();
    // 5 lies between 2 and 10 in the sorted values, so the cursor stops on 10.
    EXPECT_EQ(cursor->seek(encodeNumericKey(format(), 5)), kIndexNextGreater);
    EXPECT_DOUBLE_EQ(decodeNumericKey(format(), cursor->currentKey()), 10);
    EXPECT_EQ(cursor->seek(encodeNumericKey(format(), -3.25)), kIndexOk);
    auto days = testing::walkForward(*dates);
    ASSERT_EQ(days.size(), values.size());
    EXPECT_EQ(decodeDateKey(format(), days.front().key), 2449000);
    EXPECT_EQ(decodeDateKey(format(), days.back().key), 2451000);
}

TEST_P(IndexBtree, DescendingTagWalksAndSeeksInReverse) {
    auto file = create();
    IndexTag *tag = addTag(*file, "D", KeyType::character, 2, false, true);
    // Records 1 to 5 get A, C, E, G and I, which leaves gaps between the keys for seeks that miss.
    for (uint32_t r = 1; r <= 5; ++r)
        ASSERT_EQ(tag->insert(text(std::string(1, static_cast<char>('A' + 2 * (r - 1))), 2), r), 0);
    // Keys A C E G I; descending: I G E C A.
    auto entries = testing::walkForward(*tag);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.front().recno, 5u);
    EXPECT_EQ(entries.back().recno, 1u);
    auto cursor = tag->openCursor();
    // In a descending tag this status means the next entry in tag order, which has a smaller key.
    EXPECT_EQ(cursor->seek(text("F", 2)), kIndexNextGreater); // next in tag order: E
    EXPECT_EQ(cursor->currentRecord(), 3u);
    EXPECT_EQ(cursor->seek(text("G", 2)), kIndexOk);
    EXPECT_EQ(cursor->currentRecord(), 4u);
    EXPECT_EQ(cursor->next(), kIndexOk);
    EXPECT_EQ(cursor->currentRecord(), 3u);
    EXPECT_EQ(cursor->seek(text("0", 2)), kIndexEnd);
    EXPECT_EQ(cursor->seek(text("Z", 2)), kIndexNextGreater);
    EXPECT_EQ(cursor->currentRecord(), 5u);
    EXPECT_EQ(cursor->first(), kIndexOk);
    EXPECT_EQ(cursor->previous(), kIndexStart);
}

TEST_P(IndexBtree, CursorFindsItsPlaceAfterOthersChangeTheTag) {
    auto file = create();
    IndexTag *tag = addTag(*file, "K", KeyType::character, 4);
    // The keys run from 1001 to 1600, so key 1300 belongs to record 300.
    for (uint32_t r = 1; r <= 600; ++r) ASSERT_EQ(tag->insert(text(std::to_string(1000 + r), 4), r), 0);
    auto a = tag->openCursor();
    auto b = tag->openCursor();
    ASSERT_EQ(a->seek(text("1300", 4)), kIndexOk);
    ASSERT_EQ(b->seek(text("1300", 4)), kIndexOk);
    // b's entry goes: b moves on to the entry after it.
    ASSERT_EQ(tag->remove(text("1300", 4), 300), 0);
    EXPECT_EQ(b->next(), kIndexOk);
    EXPECT_EQ(b->currentRecord(), 301u);
    // The cursor a stood on the removed entry as well; stepping back from that place gives 1299.
    EXPECT_EQ(a->previous(), kIndexOk);
    EXPECT_EQ(a->currentRecord(), 299u);
    // Many inserts before a's entry: a still steps from where it was.
    for (uint32_t r = 601; r <= 900; ++r) ASSERT_EQ(tag->insert(text("0" + std::to_string(r), 4), r), 0);
    // The added keys 0601 to 0900 sort before everything else. From 1299 the step passes over the
    // removed 1300 and arrives at 1301.
    EXPECT_EQ(a->next(), kIndexOk);
    EXPECT_EQ(a->currentRecord(), 301u);
}

// Builds a large tag with duplicates, checks it against the model, then
// removes most entries and checks again, before and after reopening.
void bulkCheck(IndexBtree &test, IndexFormat format, int keyLength, int count, uint32_t seed) {
    std::vector<Entry> model;
    // A fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    {
        auto file =
            createIndexFile(test.dir().file(format == IndexFormat::cdx ? "b.cdx" : "b.mdx"), format, nullptr);
        // A fatal check ends this helper and not the calling test, so its callers do nothing after
        // the call.
        ASSERT_TRUE(file);
        TagSpec spec;
        spec.name = "BULK";
        spec.keyExpression = "K";
        spec.keyLength = keyLength;
        IndexTag *tag = nullptr;
        ASSERT_EQ(file->addTag(spec, &tag), 0);
        for (int i = 0; i < count; ++i) {
            // Keys share prefixes and repeat, to exercise compression and duplicates.
            std::string k = "K" + std::to_string(random() % (count / 3 + 1));
            // Cuts keys that are longer than the tag allows. Numbers come from count / 3 + 1
            // values, so 10000 rows share at most 3334 keys, about three records to a key.
            k.resize(std::min<size_t>(k.size(), static_cast<size_t>(keyLength)));
            Entry e{encodeCharacterKey(k, keyLength), static_cast<uint32_t>(i + 1)};
            ASSERT_EQ(tag->insert(e.key, e.recno), 0);
            model.push_back(e);
        }
        // The rows were collected in insertion order and need the tag's own order before they can
        // be compared with a walk.
        testing::sortLikeTag(*tag, model);
        ASSERT_TRUE(testing::sameEntries(testing::walkForward(*tag), model));
    }
    auto file = openIndexFile(test.dir().file(format == IndexFormat::cdx ? "b.cdx" : "b.mdx"), format, false,
                              nullptr);
    ASSERT_TRUE(file);
    IndexTag *tag = file->findTag("BULK");
    ASSERT_NE(tag, nullptr);
    // The block above closed the file without a flush, so this also shows that closing wrote all
    // the entries.
    ASSERT_TRUE(testing::sameEntries(testing::walkForward(*tag), model));
    auto backward = testing::walkBackward(*tag);
    // A backward walk, turned round, must equal the forward order, equal keys included.
    std::reverse(backward.begin(), backward.end());
    ASSERT_TRUE(testing::sameEntries(backward, model));

    // Remove all but about one in twenty, in random order.
    std::vector<size_t> order(model.size());
    // Holds positions in the sorted list, so shuffling it changes the order of removal and leaves
    // the list itself alone.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<bool> keep(model.size(), false);
    for (size_t i = 0; i < order.size(); ++i) {
        // Positions 0, 20, 40 and so on of the shuffled order are kept: 500 of 10000 rows, or 150
        // of 3000.
        if (i % 20 == 0) {
            keep[order[i]] = true;
            continue;
        }
        ASSERT_EQ(tag->remove(model[order[i]].key, model[order[i]].recno), 0) << i;
    }
    // Collected by walking the sorted list, not the shuffled order, so the kept entries are
    // already in tag order.
    std::vector<Entry> kept;
    for (size_t i = 0; i < model.size(); ++i)
        if (keep[i]) kept.push_back(model[i]);
    ASSERT_TRUE(testing::sameEntries(testing::walkForward(*tag), kept));
    // The explicit flush returns a status that can be checked, which destroying the file does not.
    ASSERT_EQ(file->flush(), 0);
    file.reset();
    file = openIndexFile(test.dir().file(format == IndexFormat::cdx ? "b.cdx" : "b.mdx"), format, false,
                         nullptr);
    ASSERT_TRUE(file);
    tag = file->findTag("BULK");
    ASSERT_TRUE(testing::sameEntries(testing::walkForward(*tag), kept));
    // Every remaining entry is found by seekEntry; removed ones are not.
    auto cursor = tag->openCursor();
    for (const auto &e : kept) ASSERT_EQ(cursor->seekEntry(e.key, e.recno), kIndexOk);
    // Samples every 97th row; one that was removed earlier must not be removable again.
    for (size_t i = 0; i < model.size(); i += 97) {
        if (!keep[i]) {
            EXPECT_EQ(tag->remove(model[i].key, model[i].recno), kIndexErrNoEntry);
        }
    }
    // Emptying the tag entirely leaves a usable, empty tag.
    for (const auto &e : kept) ASSERT_EQ(tag->remove(e.key, e.recno), 0);
    // This cursor was opened while the entries were still there and has to notice that the tag is
    // now empty.
    EXPECT_EQ(cursor->first(), kIndexEnd);
    ASSERT_EQ(tag->insert(encodeCharacterKey("again", keyLength), 1), 0);
    EXPECT_EQ(testing::walkForward(*tag).size(), 1u);
}

TEST_P(IndexBtree, TenThousandKeysThenMostRemoved) { bulkCheck(*this, format(), 12, 10000, 7); }

TEST_P(IndexBtree, LongestKeysMakeDeepTrees) {
    // The longest keys leave room for few entries in a node, so 3000 rows need more levels than
    // short keys would.
    bulkCheck(*this, format(), maxCharacterKeyLength(format()), 3000, 11);
}

TEST_P(IndexBtree, FreedNodesAreReused) {
    auto file = create();
    IndexTag *tag = addTag(*file, "K", KeyType::character, 20);
    // A failed ASSERT inside this lambda leaves the lambda alone; the test goes on after it.
    auto fill = [&](uint32_t base) {
        for (uint32_t r = 1; r <= 5000; ++r)
            ASSERT_EQ(tag->insert(text("key" + std::to_string(base + r), 20), r), 0);
    };
    auto empty = [&](uint32_t base) {
        for (uint32_t r = 1; r <= 5000; ++r)
            ASSERT_EQ(tag->remove(text("key" + std::to_string(base + r), 20), r), 0);
    };
    fill(100000);
    ASSERT_EQ(file->flush(), 0);
    // Taken after a flush, as the measure of what 5000 entries need on disk.
    const long full = fileSize();
    empty(100000);
    ASSERT_EQ(file->flush(), 0);
    // The new keys differ from the removed ones (key200001 instead of key100001), and yet the file
    // may grow by 4096 bytes at most.
    fill(200000);
    ASSERT_EQ(file->flush(), 0);
    EXPECT_LE(fileSize(), full + 4096);
    // And across reopening, from the free chain in the file.
    empty(200000);
    file.reset();
    file = reopen();
    // The old tag pointer went with the closed file, so it must be fetched again before the next
    // fill.
    tag = file->findTag("K");
    fill(300000);
    ASSERT_EQ(file->flush(), 0);
    EXPECT_LE(fileSize(), full + 4096);
    EXPECT_EQ(testing::walkForward(*tag).size(), 5000u);
}

TEST_P(IndexBtree, KeysInOrderFillNodes) {
    auto file = create();
    IndexTag *tag = addTag(*file, "ID", KeyType::character, 10);
    char buffer[16];
    for (uint32_t r = 1; r <= 20000; ++r) {
        // Right-justified numbers sort as text the way they do by value: "         9" comes before
        // "        10".
        std::snprintf(buffer, sizeof buffer, "%10u", r);
        ASSERT_EQ(tag->insert(text(buffer, 10), r), 0);
    }
    ASSERT_EQ(file->flush(), 0);
    // Appending in key order packs nodes nearly full: well under twice the
    // space of the raw entries.
    const long raw = 20000L * (format() == IndexFormat::cdx ? 6 : 16);
    // The raw size is 120,000 bytes for .cdx and 320,000 for .mdx, so the limits are 240,000 and
    // 640,000.
    EXPECT_LT(fileSize(), 2 * raw);
    auto entries = testing::walkForward(*tag);
    ASSERT_EQ(entries.size(), 20000u);
    for (uint32_t r = 1; r <= 20000; ++r) ASSERT_EQ(entries[r - 1].recno, r);
}

TEST_P(IndexBtree, ClearEmptiesATag) {
    auto file = create();
    IndexTag *tag = addTag(*file, "K", KeyType::character, 8);
    for (uint32_t r = 1; r <= 3000; ++r) ASSERT_EQ(tag->insert(text(std::to_string(r), 8), r), 0);
    ASSERT_EQ(tag->clear(), 0);
    EXPECT_TRUE(testing::walkForward(*tag).empty());
    // A cleared tag keeps its definition and takes new entries. After reopening just this one may
    // be left, so the old entries must not come back from the file.
    ASSERT_EQ(tag->insert(text("x", 8), 1), 0);
    file.reset();
    file = reopen();
    EXPECT_EQ(testing::walkForward(*file->findTag("K")).size(), 1u);
}

TEST_P(IndexBtree, ReadOnlyFilesRefuseChanges) {
    {
        auto file = create();
        IndexTag *tag = addTag(*file, "K", KeyType::character, 8);
        ASSERT_EQ(tag->insert(text("a", 8), 1), 0);
    }
    // The file was closed at the end of the block above; this handle may read but not write.
    auto file = reopen(true);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->readOnly());
    IndexTag *tag = file->findTag("K");
    EXPECT_EQ(tag->insert(text("b", 8), 2), kIndexErrReadOnly);
    EXPECT_EQ(tag->remove(text("a", 8), 1), kIndexErrReadOnly);
    TagSpec spec;
    spec.name = "NEW";
    spec.keyExpression = "X";
    spec.keyLength = 4;
    EXPECT_EQ(file->addTag(spec, nullptr), kIndexErrReadOnly);
    // The refused insert and removal changed nothing, and reading still works.
    EXPECT_EQ(testing::walkForward(*tag).size(), 1u);
}

TEST_P(IndexBtree, CreateRefusesAnExistingFile) {
    auto file = create();
    ASSERT_TRUE(file);
    // Starts at 0, so the error codes below must have been set by the calls.
    int status = 0;
    EXPECT_EQ(createIndexFile(dir_.file(fileName()), format(), &status), nullptr);
    EXPECT_EQ(status, kIndexErrExists);
    // Opening does not create: a missing file is an open error and gives null.
    EXPECT_EQ(openIndexFile(dir_.file("none"), format(), false, &status), nullptr);
    EXPECT_EQ(status, kIndexErrOpen);
}

TEST_P(IndexBtree, KeysOfTheWrongLengthAreRefused) {
    auto file = create();
    IndexTag *tag = addTag(*file, "K", KeyType::character, 4);
    IndexTag *number = addTag(*file, "N", KeyType::numeric, 0);
    // A character key that is too long is refused, not cut. One that is too short is filled with
    // blanks, as the last seek shows, while a numeric key must have its exact length.
    EXPECT_EQ(tag->insert(text("abcde", 5), 1), kIndexErrArgument);
    EXPECT_EQ(tag->insert(std::vector<uint8_t>{'a', 'b'}, 1), 0); // padded
    EXPECT_EQ(number->insert(std::vector<uint8_t>{1, 2, 3}, 1), kIndexErrArgument);
    auto cursor = tag->openCursor();
    EXPECT_EQ(cursor->seek(text("abcde", 5)), kIndexErrArgument);
    EXPECT_EQ(cursor->seek(std::vector<uint8_t>{'a', 'b', ' ', ' '}), kIndexOk);
}

TEST_P(IndexBtree, ChangesReachOtherHandlesAfterFlushAndRefresh) {
    auto writer = create();
    IndexTag *tag = addTag(*writer, "K", KeyType::character, 6);
    // The second handle finds the tag K although the writer has not flushed: adding a tag reaches
    // the file at once.
    auto reader = reopen(true);
    ASSERT_TRUE(reader);
    IndexTag *seen = reader->findTag("K");
    EXPECT_TRUE(testing::walkForward(*seen).empty());
    for (uint32_t r = 1; r <= 2000; ++r) ASSERT_EQ(tag->insert(text(std::to_string(r), 6), r), 0);
    ASSERT_EQ(writer->flush(), 0);
    // The reader takes up the writer's changes on refresh, and the tag pointer fetched before
    // stays usable after it.
    ASSERT_EQ(reader->refresh(), 0);
    EXPECT_EQ(testing::walkForward(*seen).size(), 2000u);
    // Again no flush before the refresh, this time for a tag the reader has not seen yet.
    addTag(*writer, "L", KeyType::character, 3);
    ASSERT_EQ(reader->refresh(), 0);
    EXPECT_NE(reader->findTag("L"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, IndexBtree, ::testing::Values(IndexFormat::cdx, IndexFormat::mdx),
                         [](const auto &info) { return info.param == IndexFormat::cdx ? "cdx" : "mdx"; });

} // namespace
} // namespace xbase::index

namespace xbase::index {
namespace {

TEST(IndexTagTable, MdxHoldsFortySevenTags) {
    testing::ScratchDir dir;
    const std::string path = dir.file("many.mdx");
    {
        auto file = createIndexFile(path, IndexFormat::mdx, nullptr);
        ASSERT_TRUE(file);
        // 101 is prime, so i * 37 % 101 gives 47 different numbers, beginning 37, 74, 10, and the
        // names never collide.
        for (int i = 1; i <= 47; ++i) {
            TagSpec spec;
            // Names in no particular order, to grow the name tree both ways.
            spec.name = "T" + std::to_string((i * 37) % 101);
            spec.keyExpression = "F" + std::to_string(i);
            spec.keyLength = 4;
            ASSERT_EQ(file->addTag(spec, nullptr), 0) << i;
        }
        TagSpec extra;
        extra.name = "EXTRA";
        extra.keyExpression = "X";
        extra.keyLength = 4;
        // The 48th tag is refused with a status of its own, and the 47 already added must still be
        // there after reopening.
        EXPECT_EQ(file->addTag(extra, nullptr), kIndexErrFull);
    }
    auto file = openIndexFile(path, IndexFormat::mdx, true, nullptr);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->tagCount(), 47);
    // Tags are listed in strictly ascending text order, whatever order they were added in.
    for (int i = 1; i < 47; ++i) EXPECT_LT(file->tag(i - 1)->spec().name, file->tag(i)->spec().name);
    // Where the index_dump tool is present, it must list the same names in the same order, one to
    // a line.
    if (testing::haveIndexDump()) {
        std::string expected;
        for (int i = 0; i < 47; ++i) expected += file->tag(i)->spec().name + "\n";
        EXPECT_EQ(testing::runCommand("index_dump '" + path + "' 2>/dev/null"), expected);
    }
}

TEST(IndexTagTable, CdxDirectoryGrowsPastOneNode) {
    testing::ScratchDir dir;
    const std::string path = dir.file("many.cdx");
    {
        auto file = createIndexFile(path, IndexFormat::cdx, nullptr);
        ASSERT_TRUE(file);
        for (int i = 1; i <= 150; ++i) {
            TagSpec spec;
            // 1009 is prime, so the 150 names are all different, in a scattered order.
            spec.name = "TAG" + std::to_string((i * 53) % 1009);
            spec.keyExpression = "F" + std::to_string(i);
            spec.keyLength = 6;
            IndexTag *tag = nullptr;
            ASSERT_EQ(file->addTag(spec, &tag), 0) << i;
            // Each tag gets one entry made from its own name, which shows later that no tag reads
            // another's tree.
            ASSERT_EQ(tag->insert(encodeCharacterKey(spec.name, 6), static_cast<uint32_t>(i)), 0);
        }
    }
    auto file = openIndexFile(path, IndexFormat::cdx, true, nullptr);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->tagCount(), 150);
    std::string expected;
    for (int i = 0; i < 150; ++i) {
        IndexTag *tag = file->tag(i);
        expected += tag->spec().name + "\n";
        if (i > 0) {
            EXPECT_LT(file->tag(i - 1)->spec().name, tag->spec().name);
        }
        auto entries = testing::walkForward(*tag);
        ASSERT_EQ(entries.size(), 1u);
        // The key holds 6 characters, so for i = 19 the name TAG1007 is stored as TAG100. Shorter
        // names are compared without the blanks that may fill the key.
        EXPECT_EQ(decodeCharacterKey(entries[0].key).substr(0, tag->spec().name.size()),
                  tag->spec().name.substr(0, 6));
    }
    if (testing::haveIndexDump()) {
        EXPECT_EQ(testing::runCommand("index_dump --type=char '" + path + "' 2>/dev/null"), expected);
    }
}

} // namespace
} // namespace xbase::index
