/* DS_DescribeTable: the column description of a catalog table (owner
 * "PUBLIC"), in catalog position order, as an attached reply buffer. */
#include "apxapi.h"
#include "catalog/catalog_records.h"
#include "front/error_reply.h"
#include "front/request_handlers.h"
#include "reply/reply_buffer.h"
#include "sql/result_set.h"

namespace {

constexpr size_t kTableNameAt = 32;
constexpr size_t kTableNameField = 32;

// Upper-cases the name field in place, never past its 32 bytes, and copies it.
void takeTableName(char *out, size_t size, ServerRequest *request) {
    char *field = requestText(request, kTableNameAt);
    for (size_t i = 0; i < kTableNameField && field[i]; ++i)
        if (field[i] >= 'a' && field[i] <= 'z') field[i] = static_cast<char>(field[i] - 'a' + 'A');
    copyRequestText(out, size, request, kTableNameAt, kTableNameField);
}

int32_t describeColumns(ResultSet *set, const char *table) {
    for (int32_t position = 1; position <= set->count; ++position) {
        ColumnInfo column;
        int32_t result = lookupColumnAt(&column, kDefaultOwner, table, position);
        if (result == STATUS_OK) result = setResultColumn(set, position - 1, &column, 1);
        if (result != STATUS_OK) return result;
    }
    return STATUS_OK;
}

} // namespace

int32_t extmain_describeTable(ServerRequest *request) {
    char table[kTableNameField + 1];
    takeTableName(table, sizeof table, request);
    if (!reply_attachNew(request, kDescribeTableLength)) return extmain_setErrorReply(request, STATUS_OUT_OF_MEMORY, 1);

    TableInfo info;
    if (lookupTableInfo(&info, kDefaultOwner, table) != STATUS_OK) {
        extmain_setErrorReply(request, ERR_TABLE_NOT_IN_CATALOG, 1);
        return ERR_TABLE_NOT_IN_CATALOG;
    }
    ResultSet *set = newResultSet(info.colCount);
    if (!set) return extmain_setErrorReply(request, STATUS_OUT_OF_MEMORY, 1);
    int32_t result = describeColumns(set, table);
    if (result == STATUS_OK) result = reply_fillDescription(request, set);
    freeResultSet(set);
    if (result == STATUS_OUT_OF_MEMORY) return extmain_setErrorReply(request, STATUS_OUT_OF_MEMORY, 1);
    if (result != STATUS_OK) {
        extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
        return result;
    }
    return STATUS_OK;
}
