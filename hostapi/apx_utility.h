/* Utility calls of the host: sorting arrays of fixed-size records. */
#ifndef APX_UTILITY_H
#define APX_UTILITY_H

#include "apx_types.h"

APX_BEGIN_DECLS
/* Compares two records: below 0, 0 or above 0. `argument` is the one given
 * to the sort. */
typedef int (*ApxCompareFunction)(const void *left, const void *right, void *argument);

/* Sorts the records from `first` to `last` (both included, recordSize bytes
 * each) in ascending order of `compare`, in place, in O(m log m) time for m
 * records whatever their order. Not stable. Nothing is done when last is
 * not above first, for a record size of 0 or a null comparison. */
void apxUtil_dlmQuickSort(void *first, void *last, size_t recordSize, ApxCompareFunction compare,
                          void *argument);
APX_END_DECLS

#endif
