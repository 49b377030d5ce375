// The string hash table: the signed byte-sum hash, lookups with creation
// at the chain's head, back-links repaired by unlinking, walks that unlink
// as they go, and the case-blind lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "support/hash_table.h"

using namespace rescomp;

namespace {

struct Entry {
    StrHashNode link;
    int value;
    std::string nameText;
};

std::deque<Entry> made;

StrHashNode *makeEntry(const char *name, void *argument) {
    made.emplace_back();
    Entry &entry = made.back();
    entry.nameText = name;
    entry.link.name = entry.nameText.data();
    entry.value = argument ? *static_cast<int *>(argument) : 0;
    return &entry.link;
}

StrHashNode *refuse(const char *, void *) { return nullptr; }

void *allocate(size_t bytes) { return std::malloc(bytes); }

class HashTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        made.clear();
        table_ = hash_create(7, makeEntry, allocate);
        ASSERT_NE(table_, nullptr);
    }
    void TearDown() override { std::free(table_); }
    StrHashNode *add(const char *name) { return hash_lookup(table_, name, 1, nullptr); }
    std::vector<std::string> chain(uint32_t bucket) {
        std::vector<std::string> names;
        for (StrHashNode *node = hash_buckets(table_)[bucket]; node; node = node->next)
            names.push_back(node->name);
        return names;
    }
    StrHashTable *table_ = nullptr;
};

TEST(HashOfName, SignedByteSumReducedAsUnsigned) {
    struct Case {
        const char *name;
        uint32_t count;
        uint32_t bucket;
    };
    const Case cases[] = {
        {"", 7, 0},
        {"a", 7, 97 % 7},
        {"ab", 13, (97 + 98) % 13},
        {"\xff", 7, 0xFFFFFFFFu % 7},                      // -1
        {"\x80\x80", 1000, (0x100000000ull - 256) % 1000}, // -256
        {"A\x90", 11, static_cast<uint32_t>(65 - 112) % 11},
    };
    for (const Case &c : cases) EXPECT_EQ(hash_bucketOf(c.name, c.count), c.bucket) << c.name;
}

TEST_F(HashTableTest, NamesOfTheSameBytesShareABucketAndAreBothFound) {
    StrHashNode *ab = add("ab");
    StrHashNode *ba = add("ba");
    ASSERT_NE(ab, ba);
    uint32_t bucket = hash_bucketOf("ab", 7);
    EXPECT_EQ(chain(bucket), (std::vector<std::string>{"ba", "ab"})) << "new nodes go to the chain's head";
    EXPECT_EQ(hash_lookup(table_, "ab", 0, nullptr), ab);
    EXPECT_EQ(hash_lookup(table_, "ba", 0, nullptr), ba);
    EXPECT_EQ(hash_lookup(table_, "ab", 1, nullptr), ab) << "found, not made again";
    EXPECT_EQ(made.size(), 2u);
}

TEST_F(HashTableTest, LookupWithoutCreateOrWithARefusingConstructorGivesNull) {
    EXPECT_EQ(hash_lookup(table_, "missing", 0, nullptr), nullptr);
    table_->constructor = refuse;
    EXPECT_EQ(hash_lookup(table_, "missing", 1, nullptr), nullptr);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_TRUE(chain(i).empty());
}

TEST_F(HashTableTest, TheArgumentReachesTheConstructor) {
    int value = 42;
    auto *entry = reinterpret_cast<Entry *>(hash_lookup(table_, "x", 1, &value));
    EXPECT_EQ(entry->value, 42);
}

TEST_F(HashTableTest, UnlinkingTheFirstNodeRepairsTheSecondsBackLink) {
    StrHashNode *first = add("ab");
    StrHashNode *second = add("ba"); // the head now
    uint32_t bucket = hash_bucketOf("ab", 7);
    EXPECT_EQ(hash_unlink(table_, "ba", nullptr), second);
    EXPECT_EQ(hash_buckets(table_)[bucket], first);
    EXPECT_EQ(first->backLink, &hash_buckets(table_)[bucket]);
    EXPECT_EQ(hash_unlink(table_, "ba", nullptr), nullptr) << "gone";
    EXPECT_EQ(hash_unlink(table_, nullptr, first), first);
    EXPECT_TRUE(chain(bucket).empty());
}

TEST_F(HashTableTest, UnlinkingAMiddleNodeKeepsTheChain) {
    add("abc");
    StrHashNode *middle = add("bca");
    add("cab");
    uint32_t bucket = hash_bucketOf("abc", 7);
    hash_remove(table_, nullptr, middle);
    EXPECT_EQ(chain(bucket), (std::vector<std::string>{"cab", "abc"}));
    StrHashNode *last = hash_lookup(table_, "abc", 0, nullptr);
    EXPECT_EQ(last->backLink, &hash_lookup(table_, "cab", 0, nullptr)->next);
}

int unlinkVisited(StrHashNode *node, void *argument) {
    auto *table = static_cast<StrHashTable *>(argument);
    hash_unlink(table, nullptr, node);
    return 0;
}

TEST_F(HashTableTest, AWalkThatUnlinksEveryNodeLeavesTheTableEmpty) {
    for (const char *name : {"a", "b", "ab", "ba", "zz", "q"}) add(name);
    EXPECT_EQ(hash_traverse(table_, unlinkVisited, table_), 0);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_TRUE(chain(i).empty());
}

int collectUntilStop(StrHashNode *node, void *argument) {
    auto *names = static_cast<std::vector<std::string> *>(argument);
    names->push_back(node->name);
    return std::strcmp(node->name, "stop") == 0 ? 9 : 0;
}

TEST_F(HashTableTest, AWalkGoesBucketByBucketAndStopsAtANonzeroResult) {
    for (const char *name : {"\x01", "\x02", "\x08", "stop", "\x03"}) add(name);
    std::vector<std::string> names;
    // Buckets 1, 1 (\x08 after \x01 at its head), 2, 3 ... "stop" sums to 454 = 6 mod 7.
    EXPECT_EQ(hash_traverse(table_, collectUntilStop, &names), 9);
    EXPECT_EQ(names, (std::vector<std::string>{"\x08", "\x01", "\x02", "\x03", "stop"}));
    EXPECT_EQ(hash_traverse(table_, nullptr, nullptr), 0);
}

void countReleased(StrHashNode *, void *argument) { ++*static_cast<int *>(argument); }

TEST_F(HashTableTest, ClearUnlinksEveryNodeAndHandsEachOn) {
    for (const char *name : {"a", "b", "ab", "ba"}) add(name);
    int released = 0;
    hash_clear(table_, countReleased, &released);
    EXPECT_EQ(released, 4);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_TRUE(chain(i).empty());
}

TEST_F(HashTableTest, TheCaseBlindLookupFindsAndInsertsByLoweredBytes) {
    StrHashNode *node = hash_lookupNoCase(table_, "Resource", 1, nullptr);
    EXPECT_EQ(hash_lookupNoCase(table_, "RESOURCE", 0, nullptr), node);
    EXPECT_EQ(hash_lookupNoCase(table_, "resource", 1, nullptr), node);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(chain(hash_bucketOf("resource", 7)), std::vector<std::string>{"Resource"})
        << "inserted in the lowered name's bucket";
}

TEST(HashCreate, RefusesAZeroCountAndAFailedAllocation) {
    EXPECT_EQ(hash_create(0, makeEntry, allocate), nullptr);
    EXPECT_EQ(hash_create(5, makeEntry, [](size_t) -> void * { return nullptr; }), nullptr);
}

} // namespace
