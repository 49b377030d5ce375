// The sort: insertion alone up to 15 elements (keeping equal ones in
// order), the partition steps from 16 on with the order they leave among
// ties, the bounded nesting checked against a literal recursive
// transcription of the steps in a thread with a small stack, scratch
// buffers for large elements, and the helpers.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/runtime_heap.h"
#include "support/sort.h"

using namespace rescomp;

namespace {

// A directory entry's shape: a key and a tag saying where it came from.
struct Entry {
    int32_t key;
    int32_t tag;
};

// Ties compare as 1, as the resource writer's compare does.
int compareNeverEqual(const void *a, const void *b, void *calls) {
    if (calls) ++*static_cast<long *>(calls);
    return static_cast<const Entry *>(a)->key < static_cast<const Entry *>(b)->key ? -1 : 1;
}

// ---- The steps as written, recursing twice (the reference) ----
unsigned char referencePivot[sizeof(Entry)];

void referenceInsertion(char *lo, char *hi, size_t s, SortCompare compare) {
    unsigned char aside[sizeof(Entry)];
    for (char *e = lo + s; e <= hi; e += s) {
        std::memcpy(aside, e, s);
        char *gap = e;
        while (gap > lo && compare(aside, gap - s, nullptr) < 0) {
            std::memcpy(gap, gap - s, s);
            gap -= s;
        }
        std::memcpy(gap, aside, s);
    }
}

void referenceQuick(char *lo, char *hi, size_t s, SortCompare compare) {
    if (hi - lo < static_cast<ptrdiff_t>(15 * s)) {
        referenceInsertion(lo, hi, s, compare);
        return;
    }
    char *m = lo + s * static_cast<size_t>((hi - lo) / static_cast<ptrdiff_t>(2 * s));
    std::memcpy(referencePivot, m, s);
    std::memcpy(m, hi, s);
    std::memcpy(hi, referencePivot, s);
    // Indexes, so that j may step below lo.
    ptrdiff_t i = 0, j = (hi - lo) / static_cast<ptrdiff_t>(s), h = j;
    auto at = [&](ptrdiff_t k) { return lo + k * static_cast<ptrdiff_t>(s); };
    for (;;) {
        if (j < i) break;
        while (j >= 0 && compare(at(j), referencePivot, nullptr) >= 0) --j;
        if (compare(at(i), referencePivot, nullptr) < 0) {
            while (i < h) {
                ++i;
                if (compare(at(i), referencePivot, nullptr) >= 0) break;
            }
        }
        if (j <= i) continue;
        sort_swap(at(i), at(j), s);
        ++i;
        --j;
    }
    if (i == 0) {
        sort_swap(lo, hi, s);
        ++i;
        ++j;
    }
    --i;
    if (0 < i) referenceQuick(lo, at(i), s, compare);
    if (j + 1 < h) referenceQuick(at(j + 1), hi, s, compare);
}

std::vector<Entry> entriesOf(const std::vector<int32_t> &keys) {
    std::vector<Entry> entries;
    for (size_t k = 0; k < keys.size(); ++k) entries.push_back({keys[k], static_cast<int32_t>(k)});
    return entries;
}

std::vector<int32_t> tags(const std::vector<Entry> &entries) {
    std::vector<int32_t> out;
    for (const Entry &e : entries) out.push_back(e.tag);
    return out;
}

void sortAll(std::vector<Entry> &entries) {
    if (entries.size() > 1)
        sort_quick(&entries.front(), &entries.back(), sizeof(Entry), compareNeverEqual, nullptr);
}

TEST(Sort, UpToFifteenElementsInsertionAloneKeepsEqualOnesInOrder) {
    for (size_t n = 1; n <= 15; ++n) {
        std::vector<int32_t> keys;
        for (size_t k = 0; k < n; ++k) keys.push_back(static_cast<int32_t>((k * 7) % 3));
        std::vector<Entry> entries = entriesOf(keys);
        sortAll(entries);
        std::vector<Entry> stable = entriesOf(keys);
        std::stable_sort(stable.begin(), stable.end(),
                         [](const Entry &a, const Entry &b) { return a.key < b.key; });
        EXPECT_EQ(tags(entries), tags(stable)) << n << " elements";
    }
}

TEST(Sort, TiesAmongSixteenOrMoreAreLeftInTheOrderOfTheSteps) {
    struct Case {
        std::vector<int32_t> keys;
        std::vector<int32_t> order; // tags after the sort
    };
    const Case cases[] = {
        {{3, 1, 3, 2, 1, 3, 2, 2, 1, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2},
         {1, 16, 4, 8, 10, 13, 17, 3, 14, 6, 7, 19, 11, 12, 5, 15, 2, 0, 18, 9}},
        // Sixteen equal keys: the middle one goes first, the first one last,
        // the last one into the middle, and the other fifteen keep their order.
        {std::vector<int32_t>(16, 5), {7, 1, 2, 3, 4, 5, 6, 15, 8, 9, 10, 11, 12, 13, 14, 0}},
    };
    for (const Case &c : cases) {
        std::vector<Entry> entries = entriesOf(c.keys);
        sortAll(entries);
        EXPECT_EQ(tags(entries), c.order);
    }
}

// Sorts the same array with the steps as written and with sort_quick.
void expectSameAsReference(std::vector<int32_t> keys, const char *what) {
    std::vector<Entry> reference = entriesOf(keys), mended = entriesOf(keys);
    referenceQuick(reinterpret_cast<char *>(&reference.front()), reinterpret_cast<char *>(&reference.back()),
                   sizeof(Entry), compareNeverEqual);
    sortAll(mended);
    EXPECT_TRUE(tags(reference) == tags(mended)) << what << ", " << keys.size() << " elements";
    EXPECT_TRUE(std::is_sorted(mended.begin(), mended.end(),
                               [](const Entry &a, const Entry &b) { return a.key < b.key; }));
}

TEST(Sort, LeavesTheOrderOfTheRecursiveStepsOnRandomSortedAndEqualKeys) {
    std::mt19937 random(16);
    for (size_t n : {16u, 17u, 31u, 100u, 1000u, 5000u}) {
        std::vector<int32_t> keys(n);
        for (int32_t &k : keys) k = static_cast<int32_t>(random() % (n / 4 + 1));
        expectSameAsReference(keys, "random with ties");
        for (int32_t &k : keys) k = static_cast<int32_t>(random());
        expectSameAsReference(keys, "random");
        std::vector<int32_t> ascending(n);
        std::iota(ascending.begin(), ascending.end(), 0);
        expectSameAsReference(ascending, "ascending");
        std::vector<int32_t> descending(ascending.rbegin(), ascending.rend());
        expectSameAsReference(descending, "descending");
        expectSameAsReference(std::vector<int32_t>(n, 7), "all equal");
    }
}

struct BigSort {
    std::vector<Entry> entries;
    bool done = false;
};

void *sortInThread(void *argument) {
    auto *job = static_cast<BigSort *>(argument);
    sortAll(job->entries);
    job->done = true;
    return nullptr;
}

TEST(Sort, ManyTiesNeedOnlyAShallowStack) {
    // One nesting per element would need more than a megabyte; 64 KiB must
    // do. (Equal keys take quadratic time through these steps.)
    BigSort job;
    job.entries = entriesOf(std::vector<int32_t>(20000, 1));
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, sortInThread, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_TRUE(job.done);
    // All equal: every step moves the middle element to the end of its range.
    std::vector<Entry> reference = entriesOf(std::vector<int32_t>(3000, 1)), mended = reference;
    referenceQuick(reinterpret_cast<char *>(&reference.front()), reinterpret_cast<char *>(&reference.back()),
                   sizeof(Entry), compareNeverEqual);
    sortAll(mended);
    EXPECT_TRUE(tags(reference) == tags(mended));
}

struct Wide {
    int32_t key;
    char payload[120];
};

int compareWide(const void *a, const void *b, void *) {
    return static_cast<const Wide *>(a)->key - static_cast<const Wide *>(b)->key;
}

TEST(Sort, WideElementsUseAllocatedScratchThatIsFreedAfterwards) {
    std::vector<Wide> items(40);
    for (size_t k = 0; k < items.size(); ++k) {
        items[k].key = static_cast<int32_t>((k * 17) % 40);
        std::snprintf(items[k].payload, sizeof items[k].payload, "item %d", items[k].key);
    }
    size_t baseline = liveRuntimeBlocks();
    unsigned long requests = runtimeRequestCount();
    sort_quick(&items.front(), &items.back(), sizeof(Wide), compareWide, nullptr);
    EXPECT_EQ(runtimeRequestCount() - requests, 2u) << "pivot and swap buffers";
    EXPECT_EQ(liveRuntimeBlocks(), baseline);
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(items[k].key, static_cast<int32_t>(k));
        EXPECT_EQ(std::string(items[k].payload), "item " + std::to_string(k));
    }
    std::vector<Wide> before = items;
    std::reverse(items.begin(), items.end());
    before = items;
    failRuntimeAllocationAfter(2);
    sort_quick(&items.front(), &items.back(), sizeof(Wide), compareWide, nullptr);
    EXPECT_EQ(liveRuntimeBlocks(), baseline);
    EXPECT_EQ(items.front().key, before.front().key) << "no scratch: left unsorted";
}

TEST(Sort, NothingHappensForEmptyOrBadRanges) {
    Entry one[2] = {{2, 0}, {1, 1}};
    sort_quick(&one[0], &one[0], sizeof(Entry), compareNeverEqual, nullptr);
    sort_quick(&one[1], &one[0], sizeof(Entry), compareNeverEqual, nullptr);
    sort_quick(&one[0], &one[1], 0, compareNeverEqual, nullptr);
    sort_quick(&one[0], &one[1], sizeof(Entry), nullptr, nullptr);
    EXPECT_EQ(one[0].key, 2);
}

int selfBelowItself(const void *, const void *, void *) { return -1; }

TEST(Sort, ACompareThatRanksEverythingBelowEverythingEnds) {
    std::vector<Entry> entries = entriesOf(std::vector<int32_t>(64, 0));
    sort_quick(&entries.front(), &entries.back(), sizeof(Entry), selfBelowItself, nullptr);
    std::vector<int32_t> sortedTags = tags(entries);
    std::sort(sortedTags.begin(), sortedTags.end());
    std::vector<int32_t> all(64);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sortedTags, all) << "a permutation";
}

TEST(SortHelpers, IntsTextsDoublesAndIndexes) {
    int ints[] = {5, -3, 9, 0, -3, 100, 42, 7, 8, 1, 2, 3, 4, 6, 10, 11, 12};
    sort_ints(ints, 17, 1);
    EXPECT_TRUE(std::is_sorted(std::begin(ints), std::end(ints)));
    sort_ints(ints, 17, 0);
    EXPECT_TRUE(std::is_sorted(std::begin(ints), std::end(ints), std::greater<int>()));
    char a[] = "beta", b[] = "alpha", c[] = "\xe9t\xe9", d[] = "Zulu";
    char *texts[] = {a, b, c, d};
    sort_strings(texts, 4, 0);
    EXPECT_STREQ(texts[0], "Zulu");
    EXPECT_STREQ(texts[3], "\xe9t\xe9") << "bytes compare unsigned";
    sort_strings(texts, 4, 1);
    EXPECT_STREQ(texts[0], "\xe9t\xe9");
    double doubles[] = {2.5, -1.0, 3.25, 0.0};
    sort_doubles(doubles, 4, 1);
    EXPECT_EQ(doubles[0], -1.0);
    EXPECT_EQ(doubles[3], 3.25);
    sort_doubles(doubles, 4, 0);
    EXPECT_EQ(doubles[0], 3.25);
    EXPECT_LT(sort_compareIntValuesDesc(5, 3), 0);
    EXPECT_GT(sort_compareDoubleValuesDesc(1.0, 2.0), 0);
    int values[] = {30, 10, 20};
    int indexes[3];
    EXPECT_EQ(sort_indexByValues(indexes, values, 3), 0);
    EXPECT_EQ(std::vector<int>(indexes, indexes + 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(sort_indexByValues(indexes, values, 0), 0x8000);
}

} // namespace
