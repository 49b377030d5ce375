/* Row filter (being written). */
#include "sql/row_filter.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

int rowPassesWhere(void *filter) { return 0x8000; }
