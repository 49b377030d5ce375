// apxUtil_dlmQuickSort: correct order for every input shape and size, the
// argument handed through, and a number of comparisons that stays within
// m log m on the inputs that make plain quicksort quadratic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "host_control.h"

namespace {

// A 12-byte record, like a point; sorted by key, then tag.
struct Record {
    int32_t key;
    int32_t tag;
    int32_t padding;
};

struct Counter {
    unsigned long comparisons = 0;
};

// The comparison gives a total order: the tag breaks ties between equal keys, so two records
// compare as 0 only when both key and tag match. That makes the sorted result unique in key and
// tag, and an unstable sort can be checked against std::sort.
int compareRecords(const void *left, const void *right, void *argument) {
    ++static_cast<Counter *>(argument)->comparisons;
    const auto *a = static_cast<const Record *>(left);
    const auto *b = static_cast<const Record *>(right);
    // Keys are compared with < and not subtracted, because random keys span the whole int32_t
    // range and a difference could overflow.
    if (a->key != b->key) return a->key < b->key ? -1 : 1;
    return a->tag < b->tag ? -1 : (b->tag < a->tag ? 1 : 0);
}

enum class Shape { Random, Sorted, Reversed, AllEqual, FewKeys, OrganPipe, SawTooth };

// The same seed gives the same records on every run, so a failing case can be repeated.
std::vector<Record> makeInput(Shape shape, size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Record> records(count);
    for (size_t i = 0; i < count; ++i) {
        int32_t n = static_cast<int32_t>(i), m = static_cast<int32_t>(count);
        int32_t key = 0;
        switch (shape) {
        case Shape::Random:
            key = static_cast<int32_t>(random());
            break;
        case Shape::Sorted:
            key = n;
            break;
        case Shape::Reversed:
            key = m - n;
            break;
        case Shape::AllEqual:
            key = 7;
            break;
        case Shape::FewKeys:
            key = static_cast<int32_t>(random() % 4);
            break;
        case Shape::OrganPipe:
            // The keys climb to the middle and then fall: a count of 5 gives 0, 1, 3, 2, 1.
            key = n < m / 2 ? n : m - n;
            break;
        case Shape::SawTooth:
            key = n % 17;
            break;
        }
        // AllEqual needs a constant tag too, or the tie-break in compareRecords would still tell
        // the records apart.
        records[i] = {key, shape == Shape::AllEqual ? 0 : n % 3, 0};
    }
    return records;
}

struct SortCase {
    Shape shape;
    size_t count;
};

class QuickSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(QuickSort, OrdersLikeTheStandardSortWithinMLogMComparisons) {
    std::vector<Record> records = makeInput(GetParam().shape, GetParam().count, 42);
    std::vector<Record> expected = records;
    Counter counter;
    std::sort(expected.begin(), expected.end(),
              [&](const Record &a, const Record &b) { return compareRecords(&a, &b, &counter) < 0; });
    // std::sort counted its comparisons in the same counter, so it is cleared before the call
    // under test.
    counter.comparisons = 0;
    // The second pointer names the last record itself, not one past it. An empty vector has no
    // such record, and size() - 1 would wrap.
    if (!records.empty())
        apxUtil_dlmQuickSort(records.data(), records.data() + records.size() - 1, sizeof(Record),
                             compareRecords, &counter);
    for (size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(records[i].key, expected[i].key) << i;
        ASSERT_EQ(records[i].tag, expected[i].tag) << i;
    }
    double m = static_cast<double>(records.size());
    // For one record log2(m) is 0, so the strict bound would fail even with no comparisons. At m =
    // 100 the limit is about 3986.
    if (m >= 64) {
        EXPECT_LT(static_cast<double>(counter.comparisons), 6.0 * m * std::log2(m));
    }
}

std::vector<SortCase> sortCases() {
    std::vector<SortCase> cases;
    for (Shape shape : {Shape::Random, Shape::Sorted, Shape::Reversed, Shape::AllEqual, Shape::FewKeys,
                        Shape::OrganPipe, Shape::SawTooth})
        for (size_t count : {0u, 1u, 2u, 3u, 16u, 17u, 100u, 5000u, 40000u}) cases.push_back({shape, count});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Inputs, QuickSort, ::testing::ValuesIn(sortCases()));

TEST(QuickSortArguments, NothingHappensForAnEmptyOrInvalidRange) {
    Record records[2] = {{2, 0, 0}, {1, 0, 0}};
    Counter counter;
    // The last record lies before the first here, which is how an empty range looks to an
    // inclusive interface.
    apxUtil_dlmQuickSort(&records[1], &records[0], sizeof(Record), compareRecords, &counter);
    apxUtil_dlmQuickSort(&records[0], &records[1], 0, compareRecords, &counter);
    apxUtil_dlmQuickSort(&records[0], &records[1], sizeof(Record), nullptr, &counter);
    apxUtil_dlmQuickSort(nullptr, &records[1], sizeof(Record), compareRecords, &counter);
    EXPECT_EQ(records[0].key, 2);
    EXPECT_EQ(counter.comparisons, 0u);
    // The same two records with valid arguments do get sorted, so the zero count above comes from
    // the refused arguments.
    apxUtil_dlmQuickSort(&records[0], &records[1], sizeof(Record), compareRecords, &counter);
    EXPECT_EQ(records[0].key, 1);
}

} // namespace
