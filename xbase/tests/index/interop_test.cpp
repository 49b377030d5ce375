// Files this layer writes, read back by an independent reader (index_dump
// from the Debian package libdbd-xbase-perl): same keys, same order.
#include <gtest/gtest.h>

#include <random>

#include "index/key_encoding.h"
#include "support/index_test_util.h"

namespace xbase::index {
namespace {

using testing::Entry;
using testing::ScratchDir;

// One row of the table below. The single test body takes each choice from it, so a new situation
// needs only a new row. The last two fields have defaults and can be left off a row's end.
struct InteropCase {
    const char *label;
    IndexFormat format;
    KeyType type;
    int keyLength; // 0: the format's fixed length
    int count;
    bool inOrder;            // keys arrive sorted (as when a tag is built)
    bool removeMost = false; // then remove nine in ten (merges, freed nodes)
    uint32_t distinct = 0;   // keys from n % distinct: thousands of records per key; 0: n
};

class IndexInterop : public ::testing::TestWithParam<InteropCase> {};

// The same n gives the same key each time, so a test can recompute a key when it needs it. The
// length counts for character keys only; the other encoders take the format alone.
std::vector<uint8_t> keyFor(const InteropCase &c, int length, uint32_t n) {
    // Folding comes before the switch, so it works for every key type. With distinct = 3, the
    // numbers 1 to 12000 share three keys, 4000 records each.
    if (c.distinct != 0) n %= c.distinct;
    switch (c.type) {
    case KeyType::numeric:
        // The cast comes before the subtraction, so small n goes below zero and does not wrap as
        // unsigned: n = 1 gives -124.75, n = 500 gives 0, n = 502 gives 0.5. Quarters are exact in
        // a double.
        return encodeNumericKey(c.format, (static_cast<double>(n) - 500.0) / 4.0);
    case KeyType::date:
        return encodeDateKey(c.format, 2440000 + static_cast<int32_t>(n));
    default: {
        // The remainder in front mixes the order: n = 998 gives "Name 1/998", which lands near
        // "Name 1/1" and far from 997. The full n behind the slash keeps keys distinct unless the
        // length cuts it off.
        std::string text = "Name " + std::to_string(n % 997) + "/" + std::to_string(n);
        return encodeCharacterKey(text, length);
    }
    }
}

TEST_P(IndexInterop, IndexDumpReadsOurTagsInOrder) {
    // The other reader is the whole point of this test; without it there is nothing to compare
    // with.
    if (!testing::haveIndexDump()) GTEST_SKIP() << "index_dump not installed";
    const InteropCase &c = GetParam();
    ScratchDir dir;
    const std::string path = dir.file(c.format == IndexFormat::cdx ? "people.cdx" : "people.mdx");
    // What the tag should hold, changed step by step along with it.
    std::vector<Entry> model;
    {
        // The file object lives only in this block. Nothing here calls flush, so the test relies
        // on the object's end to have everything on disk before index_dump opens the path.
        auto file = createIndexFile(path, c.format, nullptr);
        ASSERT_TRUE(file);
        TagSpec spec;
        spec.name = "WHO";
        spec.keyExpression = "NAME";
        spec.keyType = c.type;
        spec.keyLength = c.keyLength;
        IndexTag *tag = nullptr;
        ASSERT_EQ(file->addTag(spec, &tag), 0);
        // A second tag with a filter that never gets an entry. It must be listed and come out
        // empty, whatever happens in its neighbour.
        TagSpec other = spec;
        other.name = "ALSO";
        other.forExpression = ".NOT. DELETED()";
        ASSERT_EQ(file->addTag(other, nullptr), 0);
        // Taken from the tag and not from the case, where 0 stands for a fixed length.
        const int length = tag->spec().keyLength;
        std::vector<uint32_t> numbers(static_cast<size_t>(c.count));
        for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<uint32_t>(i + 1);
        // The fixed seed repeats the same order on every run, so a failure can be reproduced.
        // Unshuffled, the numbers go in as 1, 2, 3 and so on.
        if (!c.inOrder) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(5));
        for (uint32_t n : numbers) {
            // The record number is n itself, so each entry is unique even where keys are equal.
            Entry e{keyFor(c, length, n), n};
            ASSERT_EQ(tag->insert(e.key, e.recno), 0);
            model.push_back(e);
        }
        if (c.removeMost) {
            std::vector<Entry> kept;
            for (size_t i = 0; i < model.size(); ++i) {
                // The model is still in insertion order here, so the survivors are positions 3,
                // 13, 23 and so on: 1200 of 12000.
                if (i % 10 == 3) {
                    kept.push_back(model[i]);
                } else {
                    ASSERT_EQ(tag->remove(model[i].key, model[i].recno), 0) << i;
                }
            }
            model = kept;
            // New entries go into the freed nodes.
            for (uint32_t n = 1; n <= 500; ++n) {
                // Numbers from 100001 up are beyond every count in the table, so no new record
                // number meets one that was kept. With folded keys they join the existing groups:
                // 100001 % 3 is 2.
                Entry e{keyFor(c, length, 100000 + n), 100000 + n};
                ASSERT_EQ(tag->insert(e.key, e.recno), 0);
                model.push_back(e);
            }
        }
        // The model is in insertion order until now. The sort needs the live tag, so it has to
        // happen before the block ends.
        testing::sortLikeTag(*tag, model);
    }
    const bool cdx = c.format == IndexFormat::cdx;
    std::string tags = testing::runCommand(std::string("index_dump ") + (cdx ? "--type=char " : "") + "'" +
                                           path + "' 2>/dev/null");
    // ALSO was added second but is listed first: tags come in name order, not in the order they
    // were added.
    EXPECT_EQ(tags, "ALSO\nWHO\n");
    const std::string dump = testing::indexDump(path, "WHO", cdx);
    const uint8_t fill = c.type == KeyType::character ? ' ' : 0;
    // An empty answer means that all entries matched. Only the start of the dump goes into the
    // failure message, as a whole one can run to thousands of lines.
    EXPECT_EQ(testing::matchIndexDump(dump, model, fill), "") << dump.substr(0, 400);
    EXPECT_EQ(testing::indexDump(path, "ALSO", cdx), "");
}

// Lengths 240 and 100 are the longest character keys of the two formats. Numeric and date rows
// give 0, as their length is not a choice. The rows with a distinct count put thousands of records
// under each key before removal.
const InteropCase kInteropCases[] = {
    {"cdx_char_small", IndexFormat::cdx, KeyType::character, 20, 50, false},
    {"cdx_char_multilevel", IndexFormat::cdx, KeyType::character, 20, 12000, false},
    {"cdx_char_in_order", IndexFormat::cdx, KeyType::character, 16, 12000, true},
    {"cdx_char_longest", IndexFormat::cdx, KeyType::character, 240, 800, false},
    {"cdx_numeric", IndexFormat::cdx, KeyType::numeric, 0, 3000, false},
    {"cdx_date", IndexFormat::cdx, KeyType::date, 0, 3000, false},
    {"mdx_char_small", IndexFormat::mdx, KeyType::character, 20, 50, false},
    {"mdx_char_multilevel", IndexFormat::mdx, KeyType::character, 20, 12000, false},
    {"mdx_char_in_order", IndexFormat::mdx, KeyType::character, 16, 12000, true},
    {"mdx_char_longest", IndexFormat::mdx, KeyType::character, 100, 3000, false},
    {"mdx_numeric", IndexFormat::mdx, KeyType::numeric, 0, 3000, false},
    {"mdx_date", IndexFormat::mdx, KeyType::date, 0, 3000, false},
    {"cdx_char_removed", IndexFormat::cdx, KeyType::character, 20, 12000, false, true},
    {"cdx_longest_removed", IndexFormat::cdx, KeyType::character, 240, 1500, false, true},
    {"mdx_char_removed", IndexFormat::mdx, KeyType::character, 20, 12000, false, true},
    {"mdx_numeric_removed", IndexFormat::mdx, KeyType::numeric, 0, 12000, false, true},
    {"cdx_char_equal_keys", IndexFormat::cdx, KeyType::character, 20, 12000, true, true, 3},
    {"mdx_char_equal_keys", IndexFormat::mdx, KeyType::character, 20, 12000, true, true, 3},
    {"mdx_numeric_equal_keys", IndexFormat::mdx, KeyType::numeric, 0, 12000, false, true, 4},
};

// Labels become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, IndexInterop, ::testing::ValuesIn(kInteropCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace xbase::index

namespace xbase::index {
namespace {

// index_dump --start descends through the interior nodes: where it starts
// must be where our seek lands, also among equal keys spread over leaves.
TEST(IndexInteropSeek, IndexDumpStartsWhereWeSeek) {
    if (!testing::haveIndexDump()) GTEST_SKIP() << "index_dump not installed";
    for (IndexFormat format : {IndexFormat::cdx, IndexFormat::mdx}) {
        ScratchDir dir;
        const std::string path = dir.file(format == IndexFormat::cdx ? "s.cdx" : "s.mdx");
        auto file = createIndexFile(path, format, nullptr);
        ASSERT_TRUE(file);
        TagSpec spec;
        spec.name = "K";
        spec.keyExpression = "K";
        spec.keyLength = 8;
        IndexTag *tag = nullptr;
        ASSERT_EQ(file->addTag(spec, &tag), 0);
        uint32_t recno = 0;
        for (int group = 0; group < 40; ++group) {
            const std::string key = "G" + std::to_string(100 + group);
            // Groups 0, 3, 6 and so on get 400 records, the others 7. Records run on through the
            // groups: G100 has 1 to 400, G101 401 to 407, G102 408 to 414, and G103 starts at 415.
            const int copies = group % 3 == 0 ? 400 : 7; // some keys fill several leaves
            for (int i = 0; i < copies; ++i) ASSERT_EQ(tag->insert(encodeCharacterKey(key, 8), ++recno), 0);
        }
        // The file stays open while index_dump reads it from another process, so the nodes must be
        // written out first.
        ASSERT_EQ(file->flush(), 0);
        auto cursor = tag->openCursor();
        // Exact keys, and starts that are no key: "G1035" falls between G103 and G104 and lands on
        // record 815, "G13" lands on G130, "A" on the very first entry, and "G2" is past the end.
        for (const char *start : {"G100", "G103", "G1035", "G111", "G120", "G13", "G139", "A", "G2"}) {
            const std::string command = std::string("index_dump ") +
                                        (format == IndexFormat::cdx ? "--type=char " : "") +
                                        "--start=" + start + " '" + path + "' K 2>/dev/null | head -1";
            const std::string first = testing::runCommand(command);
            std::string start8(start);
            // The text goes in as it is, not padded to the key length, so both sides get the same
            // start.
            int status = cursor->seek(std::vector<uint8_t>(start8.begin(), start8.end()));
            if (status == kIndexEnd) {
                EXPECT_EQ(first, "") << start;
                continue;
            }
            // The decoded key keeps its padding. It is stripped so that it can be compared with
            // the beginning of the dumped line.
            std::string key = decodeCharacterKey(cursor->currentKey());
            while (!key.empty() && key.back() == ' ') key.pop_back();
            EXPECT_EQ(first.substr(0, key.size()), key) << start;
            // The record number is what follows the last blank, with the line's newline still on
            // it. A line with no blank is compared whole and fails without throwing, since npos +
            // 1 is 0.
            EXPECT_EQ(first.substr(first.rfind(' ') + 1), std::to_string(cursor->currentRecord()) + "\n")
                << start;
        }
    }
}

} // namespace
} // namespace xbase::index
