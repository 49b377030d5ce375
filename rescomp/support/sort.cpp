/* The sort: scratch buffers shared by nested calls, the partition steps,
 * the insertion sort, the element swap, and the helpers for ints, texts
 * and doubles. */
#include "support/sort.h"

#include <cstdint>
#include <cstring>

#include "support/runtime_heap.h"

namespace rescomp {

namespace {

// Module-wide scratch: a pivot and a swap buffer of one element each.
alignas(8) unsigned char staticPivot[SORT_STATIC_SCRATCH + 4];
alignas(8) unsigned char staticSwap[SORT_STATIC_SCRATCH + 4];
unsigned char *pivotBuffer = nullptr;
unsigned char *swapBuffer = nullptr;
int activeSorts = 0; // nested sort_quick / sort_insertion calls under way

// Sets the scratch up for the outermost call; false when it cannot be had.
bool enterSort(size_t size) {
    if (activeSorts++ > 0) return pivotBuffer != nullptr;
    if (size <= SORT_STATIC_SCRATCH) {
        pivotBuffer = staticPivot;
        swapBuffer = staticSwap;
        return true;
    }
    pivotBuffer = static_cast<unsigned char *>(runtimeAllocate(size));
    swapBuffer = static_cast<unsigned char *>(runtimeAllocate(size));
    if (pivotBuffer && swapBuffer) return true;
    runtimeFree(pivotBuffer);
    runtimeFree(swapBuffer);
    pivotBuffer = swapBuffer = nullptr;
    return false;
}

void leaveSort() {
    if (--activeSorts > 0) return;
    if (pivotBuffer != staticPivot) {
        runtimeFree(pivotBuffer);
        runtimeFree(swapBuffer);
    }
    pivotBuffer = swapBuffer = nullptr;
}

// Element moves of a size known when compiled (the common record sizes),
// or of the size given at run time.
template <size_t Size>
struct FixedSize {
    static size_t of(size_t) { return Size; }
};
struct RuntimeSize {
    static size_t of(size_t size) { return size; }
};

// A range of elements by index from a base, so that an index may step
// below the range without forming an address outside the array.
template <typename Sized>
struct Elements {
    unsigned char *base;
    size_t size;
    SortCompare compare;
    void *userData;
    unsigned char *at(ptrdiff_t index) const { return base + static_cast<size_t>(index) * Sized::of(size); }
    int compareToPivot(ptrdiff_t index) const { return compare(at(index), pivotBuffer, userData); }
    void copy(void *to, const void *from) const { std::memcpy(to, from, Sized::of(size)); }
    void swap(ptrdiff_t a, ptrdiff_t b) const {
        copy(swapBuffer, at(a));
        copy(at(a), at(b));
        copy(at(b), swapBuffer);
    }
};

template <typename Sized>
void insertionSort(const Elements<Sized> &e, ptrdiff_t lo, ptrdiff_t hi) {
    for (ptrdiff_t k = lo + 1; k <= hi; ++k) {
        if (e.compare(e.at(k), e.at(k - 1), e.userData) >= 0) continue; // stays where it is
        e.copy(swapBuffer, e.at(k));
        ptrdiff_t gap = k;
        do {
            e.copy(e.at(gap), e.at(gap - 1));
            --gap;
        } while (gap > lo && e.compare(swapBuffer, e.at(gap - 1), e.userData) < 0);
        e.copy(e.at(gap), swapBuffer);
    }
}

// One partition of lo..hi (at least 16 elements); the parts left to sort
// are lo..*leftEnd and *rightStart..hi (either may be empty).
template <typename Sized>
void partition(const Elements<Sized> &e, ptrdiff_t lo, ptrdiff_t hi, ptrdiff_t &leftEnd,
               ptrdiff_t &rightStart) {
    ptrdiff_t m = lo + (hi - lo) / 2;
    e.copy(pivotBuffer, e.at(m));
    e.copy(e.at(m), e.at(hi));
    e.copy(e.at(hi), pivotBuffer);
    ptrdiff_t i = lo, j = hi;
    for (;;) {
        if (j < i) break;
        ptrdiff_t lastI = i, lastJ = j;
        while (j >= lo && e.compareToPivot(j) >= 0) --j;
        if (e.compareToPivot(i) < 0) {
            while (i < hi) {
                ++i;
                if (e.compareToPivot(i) >= 0) break;
            }
        }
        if (j <= i) {
            // A compare that ranks the pivot below itself would turn here
            // for ever; nothing moves, so the partition ends.
            if (i == lastI && j == lastJ) break;
            continue;
        }
        e.swap(i, j);
        ++i;
        --j;
    }
    if (i == lo) {
        e.swap(lo, hi);
        ++i;
        ++j;
    }
    --i;
    leftEnd = i;
    rightStart = j + 1;
}

template <typename Sized>
void quickSort(const Elements<Sized> &e, ptrdiff_t lo, ptrdiff_t hi) {
    while (hi - lo >= SORT_INSERTION_LIMIT) {
        ptrdiff_t leftEnd = 0, rightStart = 0;
        partition(e, lo, hi, leftEnd, rightStart);
        // The parts are disjoint, so sorting one before the other leaves
        // the same order; the smaller one nests, the larger one loops.
        bool leftSmaller = leftEnd - lo <= hi - rightStart;
        if (leftSmaller) {
            if (lo < leftEnd) quickSort(e, lo, leftEnd);
            if (rightStart >= hi) return;
            lo = rightStart;
        } else {
            if (rightStart < hi) quickSort(e, rightStart, hi);
            if (lo >= leftEnd) return;
            hi = leftEnd;
        }
    }
    insertionSort(e, lo, hi);
}

// Runs `sort` with element moves of a size known when compiled where the
// size is a common one.
template <template <typename> class Sort>
void withSize(unsigned char *base, size_t size, SortCompare compare, void *userData, ptrdiff_t last) {
    switch (size) {
#define SORT_FIXED_SIZE(n)                                                                                   \
    case n:                                                                                                  \
        Sort<FixedSize<n>>::run(Elements<FixedSize<n>>{base, size, compare, userData}, last);                \
        return;
        SORT_FIXED_SIZE(4)
        SORT_FIXED_SIZE(8)
        SORT_FIXED_SIZE(12)
        SORT_FIXED_SIZE(16)
        SORT_FIXED_SIZE(24)
        SORT_FIXED_SIZE(32)
        SORT_FIXED_SIZE(40)
#undef SORT_FIXED_SIZE
    default:
        Sort<RuntimeSize>::run(Elements<RuntimeSize>{base, size, compare, userData}, last);
    }
}

template <typename Sized>
struct QuickRun {
    static void run(const Elements<Sized> &e, ptrdiff_t last) { quickSort(e, 0, last); }
};
template <typename Sized>
struct InsertionRun {
    static void run(const Elements<Sized> &e, ptrdiff_t last) { insertionSort(e, 0, last); }
};

bool validRange(void *first, void *last, size_t size, SortCompare compare) {
    return first && last && size != 0 && compare && last > first &&
           (static_cast<unsigned char *>(last) - static_cast<unsigned char *>(first)) % size == 0;
}

ptrdiff_t lastIndex(void *first, void *last, size_t size) {
    return (static_cast<unsigned char *>(last) - static_cast<unsigned char *>(first)) /
           static_cast<ptrdiff_t>(size);
}

template <typename T>
int compareAscending(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

void sort_quick(void *first, void *last, size_t size, SortCompare compare, void *userData) {
    if (!validRange(first, last, size, compare)) return;
    if (enterSort(size))
        withSize<QuickRun>(static_cast<unsigned char *>(first), size, compare, userData,
                           lastIndex(first, last, size));
    leaveSort();
}

void sort_insertion(void *first, void *last, size_t size, SortCompare compare, void *userData) {
    if (!validRange(first, last, size, compare)) return;
    if (enterSort(size))
        withSize<InsertionRun>(static_cast<unsigned char *>(first), size, compare, userData,
                               lastIndex(first, last, size));
    leaveSort();
}

void sort_swap(void *a, void *b, size_t size) {
    if (a == b) return;
    unsigned char local[SORT_STATIC_SCRATCH + 4];
    unsigned char *through = swapBuffer ? swapBuffer : local;
    if (!swapBuffer && size > sizeof local) {
        // Outside a sort: byte by byte.
        auto *x = static_cast<unsigned char *>(a);
        auto *y = static_cast<unsigned char *>(b);
        for (size_t k = 0; k < size; ++k) {
            unsigned char t = x[k];
            x[k] = y[k];
            y[k] = t;
        }
        return;
    }
    std::memcpy(through, a, size);
    std::memcpy(a, b, size);
    std::memcpy(b, through, size);
}

int sort_compareIntAsc(const void *a, const void *b, void *) {
    int x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return static_cast<int>(static_cast<unsigned>(x) - static_cast<unsigned>(y));
}
int sort_compareIntDesc(const void *a, const void *b, void *) { return sort_compareIntAsc(b, a, nullptr); }

int sort_compareStringAsc(const void *a, const void *b, void *) {
    const char *x, *y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return std::strcmp(x ? x : "", y ? y : ""); // strcmp compares as unsigned char
}
int sort_compareStringDesc(const void *a, const void *b, void *) {
    return sort_compareStringAsc(b, a, nullptr);
}

int sort_compareDoubleAsc(const void *a, const void *b, void *) {
    double x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return compareAscending(x, y);
}
int sort_compareDoubleDesc(const void *a, const void *b, void *) {
    return sort_compareDoubleAsc(b, a, nullptr);
}

int sort_compareIntValuesDesc(int a, int b) { return compareAscending(b, a); }
int sort_compareDoubleValuesDesc(double a, double b) { return compareAscending(b, a); }

int sort_compareIndexByValue(const void *a, const void *b, void *values) {
    int x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    const int *v = static_cast<const int *>(values);
    return compareAscending(v[x], v[y]);
}

void sort_ints(int *array, size_t count, int ascending) {
    if (array && count > 1)
        sort_quick(array, array + count - 1, sizeof *array,
                   ascending == 1 ? sort_compareIntAsc : sort_compareIntDesc, nullptr);
}

void sort_strings(char **array, size_t count, int descending) {
    if (array && count > 1)
        sort_quick(array, array + count - 1, sizeof *array,
                   descending == 1 ? sort_compareStringDesc : sort_compareStringAsc, nullptr);
}

void sort_doubles(double *array, size_t count, int ascending) {
    if (array && count > 1)
        sort_quick(array, array + count - 1, sizeof *array,
                   ascending == 1 ? sort_compareDoubleAsc : sort_compareDoubleDesc, nullptr);
}

int sort_indexByValues(int *indexes, const int *values, size_t count) {
    if (count == 0 || !indexes || !values) return 0x8000;
    for (size_t k = 0; k < count; ++k) indexes[k] = static_cast<int>(k);
    if (count > 1)
        sort_quick(indexes, indexes + count - 1, sizeof *indexes, sort_compareIndexByValue,
                   const_cast<int *>(values));
    return 0;
}

} // namespace rescomp
