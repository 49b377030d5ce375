/* UPDATE and DELETE: open the statement's table, apply to the rows its
 * WHERE condition accepts, close. DELETE without WHERE removes every
 * record physically and counts the live rows it removed. */
#include "apxapi.h"
#include "front/error_reply.h"
#include "sql/apply_rows.h"
#include "sql/data_change.h"
#include "table/open_table.h"

namespace {

int32_t closedWith(int32_t status, TableRef *tables) {
    int32_t closed = closeTableList(tables);
    return status != STATUS_OK ? status : closed;
}

// The rows of the table that are not marked deleted, in record order.
int32_t countLiveRows(XbaseTable *table, int32_t *count) {
    *count = 0;
    if (xbase_selectTag(table, nullptr) != 0) return STATUS_FAILURE;
    int answer = xbase_top(table);
    while (answer == 0 && !xbase_eof(table)) {
        if (!xbase_deleted(table)) ++*count;
        answer = xbase_skip(table, 1);
    }
    return answer == 0 || answer == XBASE_EOF ? STATUS_OK : answer;
}

int32_t removeAllRows(XbaseTable *table) {
    setRowsTouched(0);
    if (!table) return STATUS_FAILURE;
    if (xbase_readOnly(table)) {
        extmain_setPendingError(ERR_TABLE_READ_ONLY);
        return STATUS_FAILURE;
    }
    int32_t live = 0;
    int32_t status = countLiveRows(table, &live);
    if (status != STATUS_OK) return status;
    int answer = xbase_removeRecords(table, 1, 0x7FFFFFFF);
    if (answer != 0) return answer;
    setRowsTouched(live);
    return STATUS_OK;
}

} // namespace

int32_t executeUpdate(UpdateStmt *statement) {
    setRowsTouched(0);
    if (!statement || !statement->table) return STATUS_FAILURE;
    if (openTableList(statement->table, 1) != STATUS_OK) return STATUS_FAILURE;
    int32_t status = applyToRows(APPLY_UPDATE, statement->table->dataFile, statement->setItems,
                                 statement->setItemCount, statement->where, statement->table);
    return closedWith(status, statement->table);
}

int32_t executeDelete(DeleteStmt *statement) {
    setRowsTouched(0);
    if (!statement || !statement->table) return STATUS_FAILURE;
    if (openTableList(statement->table, 1) != STATUS_OK) return STATUS_FAILURE;
    XbaseTable *table = statement->table->dataFile;
    int32_t status = statement->where
                         ? applyToRows(APPLY_DELETE, table, nullptr, 0, statement->where, statement->table)
                         : removeAllRows(table);
    return closedWith(status, statement->table);
}
