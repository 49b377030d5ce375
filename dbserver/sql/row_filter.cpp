/* The row filter of walks and filtered scans: live rows that satisfy the
 * WHERE condition. A condition that cannot be evaluated on a row does not
 * let the row through; the failure is kept in the filter and stops the
 * walk, so the statement reports it. */
#include "sql/row_filter.h"

#include "apxapi.h"
#include "sql/row_evaluator.h"

int rowPassesWhere(void *user) {
    auto *filter = static_cast<RowFilter *>(user);
    if (!filter || !filter->table) return XBASE_REJECT;
    XbaseTable *table = filter->table;
    if (xbase_eof(table) || xbase_bof(table)) return XBASE_REJECT;
    if (xbase_deleted(table)) return XBASE_REJECT;
    if (!filter->where) return XBASE_ACCEPT;
    int32_t answer = evalCondition(filter->where, RowSource(table, filter->fromList));
    if (answer == STATUS_FAILURE) {
        filter->status = STATUS_FAILURE;
        return STATUS_FAILURE;
    }
    return answer != 0 ? XBASE_ACCEPT : XBASE_REJECT;
}
