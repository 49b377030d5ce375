/* apxUtil_dlmQuickSort: an in-place sort of fixed-size records through a
 * comparison function. Quicksort with a median-of-three pivot, insertion
 * sort for short ranges, and heapsort for a range whose partitions keep
 * coming out lopsided, so no input order makes it quadratic. Records are
 * swapped byte by byte: the sort needs no memory of its own. */
#include <cstdint>

#include "apx_utility.h"

namespace {

constexpr size_t kInsertionLimit = 16;

struct Records {
    uint8_t *base;
    size_t size;
    ApxCompareFunction compare;
    void *argument;

    uint8_t *at(size_t i) const { return base + i * size; }
    int compareAt(size_t a, size_t b) const { return compare(at(a), at(b), argument); }
    void swap(size_t a, size_t b) const {
        if (a == b) return;
        uint8_t *p = at(a), *q = at(b);
        for (size_t k = 0; k < size; ++k) {
            uint8_t t = p[k];
            p[k] = q[k];
            q[k] = t;
        }
    }
};

void insertionSort(const Records &r, size_t low, size_t high) {
    for (size_t i = low + 1; i <= high; ++i)
        for (size_t j = i; j > low && r.compareAt(j - 1, j) > 0; --j) r.swap(j - 1, j);
}

void siftDown(const Records &r, size_t low, size_t root, size_t count) {
    for (;;) {
        size_t child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && r.compareAt(low + child, low + child + 1) < 0) ++child;
        if (r.compareAt(low + root, low + child) >= 0) return;
        r.swap(low + root, low + child);
        root = child;
    }
}

void heapSort(const Records &r, size_t low, size_t high) {
    size_t count = high - low + 1;
    for (size_t i = count / 2; i-- > 0;) siftDown(r, low, i, count);
    for (size_t end = count - 1; end > 0; --end) {
        r.swap(low, low + end);
        siftDown(r, low, 0, end);
    }
}

// Puts the median of low, middle and high at low, as the pivot.
void choosePivot(const Records &r, size_t low, size_t high) {
    size_t middle = low + (high - low) / 2;
    if (r.compareAt(middle, low) < 0) r.swap(middle, low);
    if (r.compareAt(high, low) < 0) r.swap(high, low);
    if (r.compareAt(high, middle) < 0) r.swap(high, middle);
    r.swap(low, middle);
}

// Hoare partition around the pivot at low; returns j with every record of
// low..j not above every record of j+1..high, and low <= j < high.
size_t partition(const Records &r, size_t low, size_t high) {
    size_t i = low, j = high + 1;
    for (;;) {
        do ++i;
        while (i <= high && r.compareAt(i, low) < 0);
        do --j;
        while (r.compareAt(j, low) > 0);
        if (i >= j) break;
        r.swap(i, j);
    }
    r.swap(low, j);
    // The pivot sits at j; the larger side starts after it.
    return j == high ? j - 1 : j;
}

void sortRange(const Records &r, size_t low, size_t high, int depthLeft) {
    while (high - low + 1 > kInsertionLimit) {
        if (depthLeft-- == 0) {
            heapSort(r, low, high);
            return;
        }
        choosePivot(r, low, high);
        size_t split = partition(r, low, high);
        // Recurse into the smaller side, loop on the larger.
        if (split - low < high - split) {
            sortRange(r, low, split, depthLeft);
            low = split + 1;
        } else {
            sortRange(r, split + 1, high, depthLeft);
            high = split;
        }
    }
    insertionSort(r, low, high);
}

int depthLimit(size_t count) {
    int depth = 0;
    while (count > 1) {
        count >>= 1;
        depth += 2;
    }
    return depth;
}

} // namespace

extern "C" APX_EXPORT void apxUtil_dlmQuickSort(void *first, void *last, size_t recordSize,
                                                ApxCompareFunction compare, void *argument) {
    if (!first || !last || recordSize == 0 || !compare) return;
    auto *begin = static_cast<uint8_t *>(first);
    auto *end = static_cast<uint8_t *>(last);
    if (end <= begin) return;
    size_t count = static_cast<size_t>(end - begin) / recordSize + 1;
    Records records{begin, recordSize, compare, argument};
    sortRange(records, 0, count - 1, depthLimit(count));
}
