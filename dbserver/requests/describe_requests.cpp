/* The describe requests: the catalog's tables, one table's columns, and the
 * description of a column list through a SELECT. Called by the dispatcher. */

#include <cstdio>
#include <cstring>

#include "apx_dbreply.h"
#include "apxapi.h"
#include "base/client_channel.h"
#include "base/debug.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_records.h"
#include "catalog/catalog_tables.h"
#include "reply/error_reply.h"
#include "reply/reply_buffer.h"
#include "requests/request_handlers.h"
#include "sql/eval/result_set.h"
#include "sql/run/sql_call.h"

namespace dbserver {

/* --- DS_DescribeDatabase: the names of the catalog's live tables in an
 * attached buffer of exactly their byte count. */
int32_t extmain_describeDatabase(ServerRequest *request) {
    if (!catalogIsOpen()) return extmain_setErrorReply(request, ERR_CATALOG_OPEN_FAILED, 1);
    char *list = nullptr;
    int32_t bytes = 0;
    if (listTables(&list, &bytes, nullptr) != STATUS_OK)
        return extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
    void *reply = dlmSystem_apxCalloc(static_cast<size_t>(bytes), 1);
    if (!reply) {
        dlmSystem_apxFree(list);
        return extmain_setErrorReply(request, STATUS_OUT_OF_MEMORY, 1);
    }
    std::memcpy(reply, list, static_cast<size_t>(bytes));
    dlmSystem_apxFree(list);
    request->attached = 1;
    request->attachedSize = bytes;
    setRequestInt(request, OFFSET_USED_LENGTH, bytes);
    setRequestPointer(request, OFFSET_BUFFER, reply);
    return STATUS_OK;
}

/* --- DS_DescribeTable: the column description of a catalog table (owner
 * "PUBLIC"), in catalog position order, as an attached reply buffer. */
namespace {

// Upper-cases the name field in place, never past its 32 bytes, and copies it.
void takeTableName(char *out, size_t size, ServerRequest *request) {
    char *field = requestText(request, OFFSET_DESCRIBE_TABLE_NAME);
    for (size_t i = 0; i < TABLE_NAME_SIZE && field[i]; ++i)
        if (field[i] >= 'a' && field[i] <= 'z') field[i] = static_cast<char>(field[i] - 'a' + 'A');
    copyRequestText(out, size, request, OFFSET_DESCRIBE_TABLE_NAME, TABLE_NAME_SIZE);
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
    char table[TABLE_NAME_SIZE + 1];
    takeTableName(table, sizeof table, request);
    const Attachment before = currentAttachment(request);
    if (!reply_attachNew(request, kDescribeTableLength))
        return extmain_setErrorReply(request, STATUS_OUT_OF_MEMORY, 1);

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

/* --- DS_DescribeColumn: type, width or size, and nullability of one column,
 * found by describing "select COLUMN from TABLE". Both names are taken
 * from their 32-byte fields, bounded, and must be plain (optionally
 * qualified) identifiers, so that neither can add anything to the
 * statement text. */
namespace {

bool identifierByte(unsigned char c, bool first) {
    if (c >= 0x80) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return !first && ((c >= '0' && c <= '9') || c == '_');
}

// An identifier, or two joined by one '.'.
bool isPlainName(const char *name) {
    bool first = true;
    int dots = 0;
    for (const char *p = name; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c == '.' && !first && dots == 0) {
            ++dots;
            first = true;
            continue;
        }
        if (!identifierByte(c, first)) return false;
        first = false;
    }
    return !first;
}

void putWord(ServerRequest *request, size_t offset, int32_t value) {
    auto word = static_cast<uint16_t>(value);
    std::memcpy(requestBytes(request) + offset, &word, 2);
}

// The reply words of the first result column.
void fillColumnReply(ServerRequest *request, const ResultSet *set) {
    int32_t type = 0;
    int32_t nullable = 0;
    unpackTypeNullable(&type, &nullable, set->types[0]);
    int32_t word;
    switch (type) {
    case VALUE_DATE:
        word = 3;
        break;
    case VALUE_DECIMAL:
        word = 2;
        break;
    case VALUE_INTEGER:
    case VALUE_LOGICAL:
        word = 4;
        break;
    default:
        word = 1;
        break;
    }
    putWord(request, OFFSET_COLUMN_TYPE, word);
    if (word == 2 || word == 4) {
        int32_t high = 0;
        int32_t low = 0;
        unpackWidthDecimals(&high, &low, set->sizes[0]);
        putWord(request, OFFSET_COLUMN_WIDTH, 0);
        putWord(request, OFFSET_COLUMN_DECIMALS, low);
        putWord(request, OFFSET_COLUMN_SIZE, high);
    } else {
        putWord(request, OFFSET_COLUMN_WIDTH, set->sizes[0]);
    }
    putWord(request, OFFSET_COLUMN_NULLABLE, nullable ? 1 : 0);
}

} // namespace

int32_t extmain_describeColumn(ServerRequest *request) {
    char table[TABLE_NAME_SIZE + 1];
    char column[TABLE_NAME_SIZE + 1];
    copyRequestText(table, sizeof table, request, OFFSET_COLUMN_TABLE_NAME, TABLE_NAME_SIZE);
    copyRequestText(column, sizeof column, request, OFFSET_COLUMN_NAME, TABLE_NAME_SIZE);
    if (extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) {
        char line[512];
        std::snprintf(line, sizeof line, "EXTSERVER: describe column <%.*s>", 93, column);
        extmain_sendMessage(line, 4);
    }
    request->length = kDescribeColumnLength;
    StmtObj *statement = nullptr;
    if (isPlainName(table) && isPlainName(column)) {
        char text[2 * TABLE_NAME_SIZE + 16];
        std::snprintf(text, sizeof text, "select %s from %s", column, table);
        statement = parseSqlText(text);
    }
    if (!statement) return extmain_setErrorReply(request, ERR_NO_STATEMENT, 1);
    ResultSet *set = selectResultSet(statement);
    if (!set || set->count < 1) {
        freeResultSet(set);
        freeSqlStatement(statement);
        return extmain_setErrorReply(request, ERR_NO_RESULT_DESCRIPTION, 1);
    }
    fillColumnReply(request, set);
    freeResultSet(set);
    freeSqlStatement(statement);
    return STATUS_OK;
}

} // namespace dbserver
