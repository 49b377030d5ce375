// apxUtil_dlmQuickSort on inputs that break naive quicksorts, for record
// sizes from 1 to 27 bytes, whole words and odd sizes alike, on aligned
// and misaligned arrays: the result is in order, holds exactly the records
// it was given (every byte of every record), every comparison is handed
// two records of the array, and the comparisons stay within 1.5 m log2 m
// (a heapsort of the whole takes about twice m log2 m, a quadratic case
// far more).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host_control.h"

namespace {

enum class Order { ManyEqual, TwoKeys, AllEqual, Ascending, Descending, UpThenDown, Interleaved };

const char *orderName(Order order) {
    switch (order) {
    case Order::ManyEqual:
        return "ManyEqual";
    case Order::TwoKeys:
        return "TwoKeys";
    case Order::AllEqual:
        return "AllEqual";
    case Order::Ascending:
        return "Ascending";
    case Order::Descending:
        return "Descending";
    case Order::UpThenDown:
        return "UpThenDown";
    case Order::Interleaved:
        return "Interleaved";
    }
    return "";
}

// The sort key of record i of m, before it is cut to the key's width.
uint32_t keyOf(Order order, size_t i, size_t m) {
    switch (order) {
    case Order::ManyEqual:
        return static_cast<uint32_t>((i * 2654435761u) % 8);
    case Order::TwoKeys:
        return static_cast<uint32_t>(i % 2);
    case Order::AllEqual:
        return 5;
    case Order::Ascending:
        return static_cast<uint32_t>(i);
    case Order::Descending:
        return static_cast<uint32_t>(m - i);
    case Order::UpThenDown:
        return static_cast<uint32_t>(i < m / 2 ? i : m - i);
    case Order::Interleaved: // the evens ascending, then the odds descending
        return static_cast<uint32_t>(i % 2 == 0 ? i : 2 * m - i);
    }
    return 0;
}

// Records of `size` bytes: the key, little-endian, in the first
// min(size, 4) bytes (keys scaled to fit a narrower key in order), then
// bytes that tell the record's origin, so a swap that moves only part of a
// record shows.
struct RecordArray {
    size_t size;
    size_t count;
    std::vector<uint8_t> storage; // the array between zero guard bytes
    size_t offset;                // the array's start in storage

    uint8_t *base() { return storage.data() + offset; }
    uint8_t *at(size_t i) { return base() + i * size; }
    std::vector<uint8_t> record(size_t i) { return std::vector<uint8_t>(at(i), at(i) + size); }
};

size_t keyBytes(size_t size) { return std::min<size_t>(size, 4); }

uint32_t readKey(const uint8_t *record, size_t size) {
    uint32_t key = 0;
    std::memcpy(&key, record, keyBytes(size));
    return key;
}

RecordArray makeRecords(Order order, size_t size, size_t count, size_t offset) {
    RecordArray array{size, count, std::vector<uint8_t>(offset + size * count + 1), offset};
    uint64_t keyLimit = size >= 4 ? (uint64_t{1} << 32) : (uint64_t{1} << (8 * size));
    uint64_t largest = 2 * count + 8; // above every key keyOf gives
    for (size_t i = 0; i < count; ++i) {
        uint64_t key = keyOf(order, i, count);
        if (largest > keyLimit) key = key * (keyLimit - 1) / largest;
        uint32_t narrow = static_cast<uint32_t>(key);
        std::memcpy(array.at(i), &narrow, keyBytes(size));
        for (size_t b = keyBytes(size); b < size; ++b)
            array.at(i)[b] = static_cast<uint8_t>((i >> (8 * ((b - 4) % 4))) + 31 * b);
    }
    return array;
}

struct CompareContext {
    const uint8_t *base;
    size_t size;
    size_t count;
    unsigned long comparisons = 0;
    unsigned long strayPointers = 0;
};

bool isRecordOf(const CompareContext &context, const void *pointer) {
    const auto *p = static_cast<const uint8_t *>(pointer);
    if (p < context.base) return false;
    size_t distance = static_cast<size_t>(p - context.base);
    return distance % context.size == 0 && distance / context.size < context.count;
}

int compareKeys(const void *left, const void *right, void *argument) {
    auto *context = static_cast<CompareContext *>(argument);
    ++context->comparisons;
    if (!isRecordOf(*context, left) || !isRecordOf(*context, right)) {
        ++context->strayPointers;
        return 0;
    }
    uint32_t a = readKey(static_cast<const uint8_t *>(left), context->size);
    uint32_t b = readKey(static_cast<const uint8_t *>(right), context->size);
    return a < b ? -1 : (b < a ? 1 : 0);
}

struct AdversarialCase {
    Order order;
    size_t size;
    size_t count;
    size_t offset; // 4 keeps records on 4-byte boundaries, 1 moves them off
};

std::string caseName(const ::testing::TestParamInfo<AdversarialCase> &info) {
    const AdversarialCase &c = info.param;
    return std::string(orderName(c.order)) + "_Size" + std::to_string(c.size) + "_Count" +
           std::to_string(c.count) + (c.offset % 4 ? "_Misaligned" : "");
}

class QuickSortAdversarial : public ::testing::TestWithParam<AdversarialCase> {};

TEST_P(QuickSortAdversarial, SortedPermutationWithinMLogMComparisons) {
    const AdversarialCase &c = GetParam();
    RecordArray array = makeRecords(c.order, c.size, c.count, c.offset);
    std::vector<std::vector<uint8_t>> before;
    for (size_t i = 0; i < c.count; ++i) before.push_back(array.record(i));

    CompareContext context{array.base(), c.size, c.count};
    apxUtil_dlmQuickSort(array.base(), array.at(c.count - 1), c.size, compareKeys, &context);

    EXPECT_EQ(context.strayPointers, 0u);
    for (size_t i = 1; i < c.count; ++i)
        ASSERT_LE(readKey(array.at(i - 1), c.size), readKey(array.at(i), c.size)) << "at " << i;
    std::vector<std::vector<uint8_t>> after;
    for (size_t i = 0; i < c.count; ++i) after.push_back(array.record(i));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_TRUE(before == after) << "the records are not the ones given";
    for (size_t b = 0; b < array.offset; ++b) EXPECT_EQ(array.storage[b], 0) << "a byte before the array";
    EXPECT_EQ(array.storage.back(), 0) << "the byte after the array";

    double m = static_cast<double>(c.count);
    EXPECT_LE(static_cast<double>(context.comparisons), 1.5 * m * std::log2(m))
        << context.comparisons << " comparisons";
}

std::vector<AdversarialCase> adversarialCases() {
    std::vector<AdversarialCase> cases;
    for (Order order : {Order::ManyEqual, Order::TwoKeys, Order::AllEqual, Order::Ascending,
                        Order::Descending, Order::UpThenDown, Order::Interleaved}) {
        for (size_t size : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 12u, 13u, 24u, 27u})
            for (size_t offset : {4u, 1u}) cases.push_back({order, size, 3000, offset});
        for (size_t size : {1u, 8u, 12u, 27u}) cases.push_back({order, size, 100000, 4});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Inputs, QuickSortAdversarial, ::testing::ValuesIn(adversarialCases()), caseName);

} // namespace
