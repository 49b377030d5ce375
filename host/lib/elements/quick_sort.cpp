/* apxUtil_dlmQuickSort: an in-place sort of fixed-size records through a
 * comparison function. Quicksort whose pivot is the median of three records
 * at the quartiles (the ninther of nine spread records for long ranges), so
 * sorted, reversed and nearly sorted input split evenly; insertion sort for
 * short ranges; and, as a guard against inputs built to defeat any fixed
 * pivot rule, heapsort for a range that is still long after twice the
 * expected number of splits, so no input makes it worse than m log m.
 * Records are swapped in 32-bit words (bytes only for a size that is not a
 * multiple of four); the sort needs no memory of its own. */
#include <cstdint>
#include <cstring>

#include "apx_utility.h"

namespace {

constexpr size_t kInsertionLimit = 12;
constexpr size_t kNintherLimit = 128;

// Records of a size fixed at compile time, swapped a word at a time.
template <size_t kBytes>
struct FixedLayout {
    static_assert(kBytes % 4 == 0);
    size_t size() const { return kBytes; }
    void swap(uint8_t *p, uint8_t *q) const {
        for (size_t k = 0; k < kBytes; k += 4) {
            uint32_t a, b;
            std::memcpy(&a, p + k, 4);
            std::memcpy(&b, q + k, 4);
            std::memcpy(p + k, &b, 4);
            std::memcpy(q + k, &a, 4);
        }
    }
};

// Records of any size: swapped in whole words, then the bytes left over.
struct AnyLayout {
    size_t bytes;
    size_t size() const { return bytes; }
    void swap(uint8_t *p, uint8_t *q) const {
        size_t k = 0;
        for (; k + 4 <= bytes; k += 4) {
            uint32_t a, b;
            std::memcpy(&a, p + k, 4);
            std::memcpy(&b, q + k, 4);
            std::memcpy(p + k, &b, 4);
            std::memcpy(q + k, &a, 4);
        }
        for (; k < bytes; ++k) {
            uint8_t t = p[k];
            p[k] = q[k];
            q[k] = t;
        }
    }
};

template <typename Layout>
struct Records {
    uint8_t *base;
    ApxCompareFunction compare;
    void *argument;
    Layout layout;

    uint8_t *at(size_t i) const { return base + i * layout.size(); }
    int compareAt(size_t a, size_t b) const { return compare(at(a), at(b), argument); }
    void swap(size_t a, size_t b) const {
        if (a != b) layout.swap(at(a), at(b));
    }
};

// Insertion by adjacent swaps, stepping by pointer.
template <typename Layout>
void insertionSort(const Records<Layout> &r, size_t low, size_t high) {
    const size_t size = r.layout.size();
    const ApxCompareFunction compare = r.compare;
    void *const argument = r.argument;
    uint8_t *const first = r.at(low);
    uint8_t *const last = r.at(high);
    for (uint8_t *next = first + size; next <= last; next += size)
        for (uint8_t *p = next; p > first && compare(p - size, p, argument) > 0; p -= size)
            r.layout.swap(p - size, p);
}

template <typename Layout>
void siftDown(const Records<Layout> &r, size_t low, size_t root, size_t count) {
    for (;;) {
        size_t child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && r.compareAt(low + child, low + child + 1) < 0) ++child;
        if (r.compareAt(low + root, low + child) >= 0) return;
        r.swap(low + root, low + child);
        root = child;
    }
}

template <typename Layout>
void heapSort(const Records<Layout> &r, size_t low, size_t high) {
    size_t count = high - low + 1;
    for (size_t i = count / 2; i-- > 0;) siftDown(r, low, i, count);
    for (size_t end = count - 1; end > 0; --end) {
        r.swap(low, low + end);
        siftDown(r, low, 0, end);
    }
}

// The index of the median of the records at a, b and c (none moved).
template <typename Layout>
size_t medianOfThree(const Records<Layout> &r, size_t a, size_t b, size_t c) {
    if (r.compareAt(a, b) < 0) {
        if (r.compareAt(b, c) < 0) return b;
        return r.compareAt(a, c) < 0 ? c : a;
    }
    if (r.compareAt(a, c) < 0) return a;
    return r.compareAt(b, c) < 0 ? c : b;
}

// Moves the pivot to low: the median of the records at the quartiles, or,
// for a long range, the median of the medians of three groups of three
// records spread over it. The range's first and last records are avoided,
// since the previous partition leaves a large record first in its left
// part, which would drag a median of the ends upwards on sorted input.
template <typename Layout>
void choosePivot(const Records<Layout> &r, size_t low, size_t high) {
    size_t count = high - low + 1;
    size_t middle = low + count / 2;
    size_t pivot;
    if (count < kNintherLimit) {
        size_t quarter = count / 4;
        pivot = medianOfThree(r, low + quarter, middle, high - quarter);
    } else {
        size_t step = count / 8;
        size_t first = medianOfThree(r, low + step / 2, low + step, low + 2 * step);
        size_t second = medianOfThree(r, middle - step, middle, middle + step);
        size_t third = medianOfThree(r, high - 2 * step, high - step, high - step / 2);
        pivot = medianOfThree(r, first, second, third);
    }
    r.swap(low, pivot);
}

// Hoare partition around the pivot at low, stopping at records equal to
// it so that runs of equal keys split in the middle. Returns j with the
// pivot at j, every record of low..j-1 not above it, every record of
// j+1..high not below it. The scans step by pointer, the hot loop of the
// sort.
template <typename Layout>
size_t partition(const Records<Layout> &r, size_t low, size_t high) {
    const size_t size = r.layout.size();
    const ApxCompareFunction compare = r.compare;
    void *const argument = r.argument;
    uint8_t *const pivot = r.at(low);
    uint8_t *const last = r.at(high);
    uint8_t *left = pivot, *right = last + size;
    for (;;) {
        do left += size;
        while (left <= last && compare(left, pivot, argument) < 0);
        do right -= size;
        while (compare(right, pivot, argument) > 0);
        if (left >= right) break;
        r.layout.swap(left, right);
    }
    if (right != pivot) r.layout.swap(pivot, right);
    return low + static_cast<size_t>(right - pivot) / size;
}

template <typename Layout>
void sortRange(const Records<Layout> &r, size_t low, size_t high, int depthLeft) {
    while (high - low + 1 > kInsertionLimit) {
        if (depthLeft-- == 0) {
            heapSort(r, low, high);
            return;
        }
        choosePivot(r, low, high);
        size_t split = partition(r, low, high);
        // Recurse into the smaller side, loop on the larger; the pivot at
        // split is in its place. Each side is shorter than the range.
        size_t leftCount = split - low, rightCount = high - split;
        if (leftCount < rightCount) {
            if (leftCount > 1) sortRange(r, low, split - 1, depthLeft);
            low = split + 1;
        } else {
            if (rightCount > 1) sortRange(r, split + 1, high, depthLeft);
            if (leftCount == 0) return;
            high = split - 1;
        }
    }
    if (high > low) insertionSort(r, low, high);
}

int depthLimit(size_t count) {
    int depth = 0;
    while (count > 1) {
        count >>= 1;
        depth += 2;
    }
    return depth;
}

template <typename Layout>
void sortRecords(uint8_t *base, size_t count, ApxCompareFunction compare, void *argument, Layout layout) {
    Records<Layout> records{base, compare, argument, layout};
    sortRange(records, 0, count - 1, depthLimit(count));
}

} // namespace

extern "C" APX_EXPORT void apxUtil_dlmQuickSort(void *first, void *last, size_t recordSize,
                                                ApxCompareFunction compare, void *argument) {
    if (!first || !last || recordSize == 0 || !compare) return;
    auto *begin = static_cast<uint8_t *>(first);
    auto *end = static_cast<uint8_t *>(last);
    if (end <= begin) return;
    size_t count = static_cast<size_t>(end - begin) / recordSize + 1;
    // The common record sizes get a layout of fixed size.
    switch (recordSize) {
    case 4:
        return sortRecords(begin, count, compare, argument, FixedLayout<4>{});
    case 8:
        return sortRecords(begin, count, compare, argument, FixedLayout<8>{});
    case 12:
        return sortRecords(begin, count, compare, argument, FixedLayout<12>{});
    case 16:
        return sortRecords(begin, count, compare, argument, FixedLayout<16>{});
    default:
        return sortRecords(begin, count, compare, argument, AnyLayout{recordSize});
    }
}
