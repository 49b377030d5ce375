/* The compiler's in-place sort of an array of fixed-size elements with a
 * caller's compare function and user argument: a quicksort over ranges of
 * 16 elements or more and an insertion sort below. The resource writer
 * sorts each type's directory entries with it and its compare never reports
 * two entries equal, so the order in which these exact steps leave entries
 * with equal keys is part of the file: never replace it by another sort.
 * The smaller part of a partition is sorted by a nested call and the larger
 * one by the same call, so the depth stays logarithmic (also when many keys
 * tie); the order left is that of the plain two-call recursion. The int,
 * text and double helpers have no caller in the compiler. */
#ifndef RESCOMP_SUPPORT_SORT_H
#define RESCOMP_SUPPORT_SORT_H

#include <cstddef>

namespace rescomp {

enum { SORT_INSERTION_LIMIT = 15, SORT_STATIC_SCRATCH = 100 };

// Below 0 when a must come before b.
typedef int (*SortCompare)(const void *a, const void *b, void *userData);

// Sorts the elements from first to last inclusive (element addresses).
// Elements above 100 bytes use scratch buffers from the C-runtime heap for
// the outermost call; if they cannot be had the range stays as it is.
void sort_quick(void *first, void *last, size_t size, SortCompare compare, void *userData);
// Equal elements keep their order.
void sort_insertion(void *first, void *last, size_t size, SortCompare compare, void *userData);
void sort_swap(void *a, void *b, size_t size);

// ---- Helpers without a caller in the compiler -------------------------------
void sort_ints(int *array, size_t count, int ascending);                  // 1 ascending, else descending
void sort_strings(char **array, size_t count, int descending);            // byte-wise unsigned; 1 descending
void sort_doubles(double *array, size_t count, int ascending);            // 1 ascending
int sort_compareIntAsc(const void *a, const void *b, void *);             // by subtraction
int sort_compareIntDesc(const void *a, const void *b, void *);            //
int sort_compareStringAsc(const void *a, const void *b, void *);          // elements are char *
int sort_compareStringDesc(const void *a, const void *b, void *);         //
int sort_compareDoubleAsc(const void *a, const void *b, void *);          //
int sort_compareDoubleDesc(const void *a, const void *b, void *);         //
int sort_compareIntValuesDesc(int a, int b);                              //
int sort_compareDoubleValuesDesc(double a, double b);                     //
int sort_compareIndexByValue(const void *a, const void *b, void *values); // int indexes into int values
// Fills indexes with 0 .. count-1 sorted ascending by values[index]; 0, or
// 0x8000 for a count of 0.
int sort_indexByValues(int *indexes, const int *values, size_t count);

} // namespace rescomp

#endif
