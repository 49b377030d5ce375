/* DS_AdditionalRequest: the linkage and simple-query service. Offset 28 of
 * the request block points to a sub-request block whose first int32 is
 * the sub-code; after the sub-request offset 24 holds the length of the
 * sub-code's reply part and the length field 8 (0 for sub-codes 3 and 7).
 * A sub-request that ends in an error reply keeps the error reply's shape
 * instead, and nothing is written into the sub-request block after it:
 * the error reply may free a block that travels attached. */
#include <cstdio>
#include <cstring>

#include "base/engine_services.h"
#include "linkage/link_query.h"
#include "linkage/linkage_records.h"
#include "linkage/links.h"
#include "reply/error_reply.h"
#include "requests/request_handlers.h"

namespace dbserver {

namespace {

constexpr const char kLinkColumn[] = "DQLINK";

struct SubResult {
    int32_t status;                         // the request's status
    int32_t replyLength;                    // N
    bool errorReply;                        // an error reply goes out, with replyCode
    int32_t replyCode = STATUS_ERROR_REPLY; // -100, or a pending code to report
};

void clearErrors() {
    extmain_setPendingError(0);
    clearEngineError();
}

SubResult highest(void *block) {
    auto *r = static_cast<HighestLinkRequest *>(block);
    clearErrors();
    int32_t value = 0;
    int32_t status = extmain_getHighestLink(&value, r->tableName, sizeof r->tableName);
    if (status != STATUS_OK) return {status, 0, true};
    r->highest = value;
    return {STATUS_OK, LINK_HIGHEST_REPLY, false};
}

SubResult rowToWorkFile(void *block) {
    auto *r = static_cast<RowToWorkFileRequest *>(block);
    clearErrors();
    int32_t status = copyLinkedRow(r->linkOut, r->query, r->workFile, r->sourceTable, r->keyColumn,
                                   r->keyText, r->clearLink, 1, COPY_TO_WORK_FILE);
    if (status == STATUS_OK || status == STATUS_NO_MORE_ROWS)
        return {status, LINK_ROW_TO_WORK_FILE_REPLY, false};
    bool internalCode = status <= -2000 && status >= -2999;
    return {STATUS_ERROR_REPLY, 0, true, internalCode ? status : STATUS_ERROR_REPLY};
}

SubResult appendRowCopy(void *block) {
    auto *r = static_cast<AppendRowCopyRequest *>(block);
    char key[16];
    std::snprintf(key, sizeof key, "%ld", static_cast<long>(r->link));
    int32_t status = copyLinkedRow(nullptr, nullptr, r->destinationTable, r->sourceTable, kLinkColumn, key, 0,
                                   0, COPY_TO_TABLE);
    return {status, 0, false};
}

SubResult oneRowQuery(void *block) {
    auto *r = static_cast<OneRowQueryRequest *>(block);
    int32_t status =
        selectOneRow(r->values, r->buffer, &r->totalLength, &r->columnCount, r->query, r->asArray);
    return {status, LINK_ONE_ROW_QUERY_REPLY, false};
}

SubResult openQuery(void *block) {
    auto *r = static_cast<OpenQueryRequest *>(block);
    return {openLinkQuery(r->query, 1, r->withColumns), LINK_OPEN_QUERY_REPLY, false};
}

SubResult fetchRow(void *block) {
    auto *r = static_cast<FetchRowRequest *>(block);
    return {fetchLinkQuery(r->header), LINK_FETCH_ROW_REPLY, false};
}

SubResult closeQuery(void *) { return {closeLinkQuery(), 0, false}; }

} // namespace

int32_t extmain_additionalRequest(ServerRequest *request) {
    void *block = requestPointer(request, OFFSET_SUB_REQUEST);
    if (!block) return extmain_setErrorReply(request, STATUS_FAILURE, 1);
    int32_t subCode;
    std::memcpy(&subCode, block, sizeof subCode);
    SubResult result{STATUS_OK, 0, false};
    switch (subCode) {
    case LINK_HIGHEST:
        result = highest(block);
        break;
    case LINK_ROW_TO_WORK_FILE:
        result = rowToWorkFile(block);
        break;
    case LINK_APPEND_ROW_COPY:
        result = appendRowCopy(block);
        break;
    case LINK_ONE_ROW_QUERY:
        result = oneRowQuery(block);
        break;
    case LINK_OPEN_QUERY:
        result = openQuery(block);
        break;
    case LINK_FETCH_ROW:
        result = fetchRow(block);
        break;
    case LINK_CLOSE_QUERY:
        result = closeQuery(block);
        break;
    default:
        return STATUS_OK;
    }
    if (result.errorReply) {
        // Sub-request 1 keeps its own failure as the status under the reply.
        int32_t replied = extmain_setErrorReply(request, result.replyCode, 1);
        return subCode == LINK_HIGHEST ? result.status : replied;
    }
    setRequestInt(request, OFFSET_SUB_REPLY_LENGTH, result.replyLength);
    request->length = result.replyLength > 0 ? kLinkReplyBlockLength : 0;
    return result.status;
}

} // namespace dbserver
