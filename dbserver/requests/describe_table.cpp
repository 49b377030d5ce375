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

// What the block held before the reply buffer was attached.
struct Attachment {
    int32_t attached;
    int32_t size;
    int32_t used;
    void *buffer;
};

Attachment currentAttachment(ServerRequest *request) {
    return {request->attached, request->attachedSize, requestInt(request, OFFSET_USED_LENGTH),
            requestPointer(request, OFFSET_BUFFER)};
}

// A failure drops the reply buffer of this request and puts back what the
// block held, so that the error reply deals with the host's buffer as it
// does for every request of this code.
int32_t failWith(ServerRequest *request, const Attachment &before, int32_t code) {
    dlmSystem_apxFree(requestPointer(request, OFFSET_BUFFER));
    request->attached = before.attached;
    request->attachedSize = before.size;
    setRequestInt(request, OFFSET_USED_LENGTH, before.used);
    setRequestPointer(request, OFFSET_BUFFER, before.buffer);
    return extmain_setErrorReply(request, code, 1);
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
    const Attachment before = currentAttachment(request);
    if (!reply_attachNew(request, kDescribeTableLength)) return extmain_setErrorReply(request, STATUS_OUT_OF_MEMORY, 1);

    TableInfo info;
    if (lookupTableInfo(&info, kDefaultOwner, table) != STATUS_OK) {
        failWith(request, before, ERR_TABLE_NOT_IN_CATALOG);
        return ERR_TABLE_NOT_IN_CATALOG;
    }
    ResultSet *set = newResultSet(info.colCount);
    if (!set) return failWith(request, before, STATUS_OUT_OF_MEMORY);
    int32_t result = describeColumns(set, table);
    if (result == STATUS_OK) result = reply_fillDescription(request, set);
    freeResultSet(set);
    if (result == STATUS_OUT_OF_MEMORY) return failWith(request, before, STATUS_OUT_OF_MEMORY);
    if (result != STATUS_OK) {
        failWith(request, before, STATUS_ERROR_REPLY);
        return result;
    }
    return STATUS_OK;
}
