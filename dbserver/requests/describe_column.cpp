/* DS_DescribeColumn: type, width or size, and nullability of one column,
 * found by describing "select COLUMN from TABLE". Both names are taken
 * from their 32-byte fields, bounded, and must be plain (optionally
 * qualified) identifiers, so that neither can add anything to the
 * statement text. */
#include <cstdio>
#include <cstring>

#include "front/client_channel.h"
#include "front/error_reply.h"
#include "front/front_end.h"
#include "front/request_handlers.h"
#include "sql/result_set.h"
#include "sql/sql_call.h"

namespace {

// Answers what one column looks like by letting the SQL layer describe a one-column select. The
// handler checks both names, parses the statement built from them and obtains its result set, from
// which fillColumnReply writes 16-bit words into the request block. No buffer is attached, and the
// statement and result set are freed before the handler returns.
constexpr size_t kTableNameAt = 24;
constexpr size_t kColumnNameAt = 56;
constexpr size_t kNameField = 32;
// Reaches from offset 24 to the end of the last reply word: 96 + 2 - 24 = 74.
constexpr int32_t kDescribeColumnLength = 74;

enum ColumnReplyOffset : size_t { AT_TYPE = 88, AT_WIDTH = 90, AT_DECIMALS = 92, AT_SIZE = 94, AT_NULLABLE = 96 };

// Bytes from 0x80 up pass in any position, while a digit or underscore may not come first.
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
        // After the dot a new identifier must start, so "A.B" passes. In "A.B.C" the second dot
        // falls through to identifierByte and is refused.
        if (c == '.' && !first && dots == 0) {
            ++dots;
            first = true;
            continue;
        }
        if (!identifierByte(c, first)) return false;
        first = false;
    }
    // Still true for an empty name or one ending in a dot, so both are refused.
    return !first;
}

void putWord(ServerRequest *request, size_t offset, int32_t value) {
    // Keeps the low 16 bits only.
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
    case VALUE_DATE: word = 3; break;
    case VALUE_DECIMAL: word = 2; break;
    case VALUE_INTEGER:
    case VALUE_LOGICAL: word = 4; break;
    default: word = 1; break;
    }
    putWord(request, AT_TYPE, word);
    // Numeric types send size and decimals with a zero width; the others send just the width and
    // leave those two words as they were.
    if (word == 2 || word == 4) {
        int32_t high = 0;
        int32_t low = 0;
        unpackWidthDecimals(&high, &low, set->sizes[0]);
        putWord(request, AT_WIDTH, 0);
        putWord(request, AT_DECIMALS, low);
        putWord(request, AT_SIZE, high);
    } else {
        putWord(request, AT_WIDTH, set->sizes[0]);
    }
    putWord(request, AT_NULLABLE, nullable ? 1 : 0);
}

} // namespace

int32_t extmain_describeColumn(ServerRequest *request) {
    char table[kNameField + 1];
    char column[kNameField + 1];
    copyRequestText(table, sizeof table, request, kTableNameAt, kNameField);
    copyRequestText(column, sizeof column, request, kColumnNameAt, kNameField);
    if (extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) {
        char line[512];
        std::snprintf(line, sizeof line, "EXTSERVER: describe column <%.*s>", 93, column);
        extmain_sendMessage(line, 4);
    }
    request->length = kDescribeColumnLength;
    StmtObj *statement = nullptr;
    if (isPlainName(table) && isPlainName(column)) {
        // Large enough for two full names: 13 fixed characters, 64 of names and the terminator
        // make 78 of 80.
        char text[2 * kNameField + 16];
        std::snprintf(text, sizeof text, "select %s from %s", column, table);
        statement = parseSqlText(text);
    }
    // Covers refused names as well as text that does not parse.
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
