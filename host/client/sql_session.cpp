/* The host's side of the statement, cursor and describe requests: builds
 * request blocks, attaches statement texts from the host allocator, reads
 * the reply buffers (descriptions, rows, table lists) strictly within the
 * used length the server states, and frees every buffer a reply leaves
 * attached. Part of the host's database client library; it knows the
 * server only through the request protocol of hostapi/. */
#include "sql_session.h"

#include <cstring>
#include <new>
#include <string_view>

#include "apx_dbreply.h"
#include "apxapi.h"

namespace host {

namespace {

// The lexer keeps a token's text in a 1,024-byte cell.
constexpr size_t kLongestLiteral = 1023;
uint16_t wordAt(std::string_view bytes, size_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 2);
    return value;
}

SqlOutcome clientFailure(const std::string &why) {
    SqlOutcome outcome;
    outcome.status = STATUS_FAILURE;
    outcome.message = why;
    return outcome;
}

// The server reads a text up to its first NUL: a text holding one would
// reach it cut short, so it is refused whole.
bool holdsNul(const std::string &text) { return text.find('\0') != std::string::npos; }

SqlOutcome nulRefused() {
    return clientFailure("the statement holds a NUL byte, which a statement cannot carry; it was not run");
}

// Attaches a copy of the text from the host allocator, as the host hands
// statement texts to the server.
bool attachText(ServerRequest &request, const std::string &text) {
    size_t size = text.size() + 1;
    void *buffer = dlmSystem_apxMalloc(size);
    if (!buffer) return false;
    std::memcpy(buffer, text.c_str(), size);
    request.attached = 1;
    request.attachedSize = static_cast<int32_t>(size);
    setRequestInt(&request, OFFSET_USED_LENGTH, static_cast<int32_t>(size));
    setRequestPointer(&request, OFFSET_BUFFER, buffer);
    return true;
}

// The buffer a reply left attached, as its used bytes; false when there is
// none. An error reply (length 516) holds its message where the pointer
// would be. The view lasts until releaseAttached.
bool viewAttached(const ServerRequest &request, std::string_view &bytes) {
    bytes = {};
    if (request.attached != 1 || request.length == ERROR_REPLY_LENGTH) return false;
    const void *buffer = requestPointer(&request, OFFSET_BUFFER);
    int32_t used = requestInt(&request, OFFSET_USED_LENGTH);
    if (buffer && used > 0) bytes = {static_cast<const char *>(buffer), static_cast<size_t>(used)};
    return buffer != nullptr;
}

// Frees the buffer a reply left attached, as the host frees it.
void releaseAttached(ServerRequest &request) {
    if (request.attached != 1 || request.length == ERROR_REPLY_LENGTH) return;
    dlmSystem_apxFree(requestPointer(&request, OFFSET_BUFFER));
    request.attached = 0;
    setRequestPointer(&request, OFFSET_BUFFER, nullptr);
}

// Frees the attached buffer when it goes out of scope, even when reading
// it ran out of memory.
struct AttachedRelease {
    ServerRequest &request;
    ~AttachedRelease() { releaseAttached(request); }
};

// Takes the buffer a reply left attached: a copy of its used bytes, the
// buffer freed.
bool takeAttached(ServerRequest &request, std::string &bytes) {
    AttachedRelease release{request};
    std::string_view view;
    bool attached = viewAttached(request, view);
    bytes.assign(view);
    return attached;
}

// A reply buffer's header: column count, kind, items; the payload follows.
bool readHeader(std::string_view bytes, uint16_t kind, size_t &n) {
    ReplyBufferHeader header;
    if (bytes.size() < sizeof header) return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.kind != kind) return false;
    n = header.columnCount;
    return true;
}

// n NUL-terminated texts from pos into texts (whose strings are reused);
// false when one runs past the end.
bool readTexts(std::string_view bytes, size_t &pos, size_t n, std::vector<std::string> &texts) {
    texts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        size_t end = bytes.find('\0', pos);
        if (end == std::string_view::npos) return false;
        texts[i].assign(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    return true;
}

bool parseDescription(std::string_view bytes, std::vector<SqlColumn> &columns) {
    columns.clear();
    size_t n;
    if (!readHeader(bytes, REPLY_DESCRIPTION, n)) return false;
    size_t pos = sizeof(ReplyBufferHeader);
    std::vector<std::string> names;
    if (!readTexts(bytes, pos, n, names)) return false;
    if (pos % 2) ++pos;
    if (pos + 4 * n > bytes.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        SqlColumn column;
        column.name = names[i];
        uint16_t type = wordAt(bytes, pos + 2 * i);
        column.type = type & ~kReplyTypeNullable;
        column.nullable = (type & kReplyTypeNullable) != 0;
        column.size = wordAt(bytes, pos + 2 * n + 2 * i);
        columns.push_back(column);
    }
    return true;
}

bool parseRow(std::string_view bytes, std::vector<std::string> &values) {
    size_t n;
    if (!readHeader(bytes, REPLY_ROW, n)) {
        values.clear();
        return false;
    }
    size_t pos = sizeof(ReplyBufferHeader);
    return readTexts(bytes, pos, n, values);
}

} // namespace

std::string sqlQuoted(const std::string &text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

std::string describeFailure(const SqlOutcome &outcome) {
    if (outcome.hasError) return "error " + std::to_string(outcome.errorCode) + ": " + outcome.message;
    if (outcome.status == STATUS_NO_FREE_CURSOR) return "error: no free cursor (status 4064)";
    if (!outcome.message.empty()) return "error: " + outcome.message;
    return "error: status " + std::to_string(outcome.status);
}

SqlOutcome SqlSession::send(ServerRequest &request) {
    client_.process(request);
    SqlOutcome outcome;
    outcome.status = request.status;
    if (request.length == ERROR_REPLY_LENGTH && request.status != STATUS_OK) {
        outcome.hasError = true;
        outcome.errorCode = requestInt(&request, OFFSET_ERROR_CODE);
        const char *text = requestText(&request, OFFSET_ERROR_TEXT);
        outcome.message.assign(text, strnlen(text, ERROR_TEXT_SIZE));
    }
    return outcome;
}

SqlOutcome SqlSession::openDatabase(const std::string &directory) {
    ServerRequest request = makeRequest(DS_OpenDatabase);
    // The database name travels in the block (at most 127 characters); the
    // client maps it to the directory.
    const std::string name = "SQL";
    client_.setDatabaseDirectory(name, directory);
    std::memcpy(requestText(&request, OFFSET_DATABASE_NAME), name.c_str(), name.size() + 1);
    return send(request);
}

SqlOutcome SqlSession::closeDatabase() {
    ServerRequest request = makeRequest(DS_CloseDatabase);
    return send(request);
}

SqlOutcome SqlSession::createDatabase(const std::string &directory) {
    std::string literal = sqlQuoted(directory);
    if (literal.size() - 2 > kLongestLiteral) return clientFailure("directory name too long: " + directory);
    return execute("CREATE DATABASE " + literal);
}

SqlOutcome SqlSession::execute(const std::string &statement) {
    if (holdsNul(statement)) return nulRefused();
    ServerRequest request = makeRequest(DS_ProcessStatement);
    if (!attachText(request, statement)) return clientFailure("out of memory");
    SqlOutcome outcome = send(request);
    std::string ignored;
    takeAttached(request, ignored);
    return outcome;
}

SqlOutcome SqlSession::openCursor(const std::string &select, int32_t &slot, std::vector<SqlColumn> &columns) {
    columns.clear();
    slot = -1;
    if (holdsNul(select)) return nulRefused();
    ServerRequest request = makeRequest(DS_OpenCursor);
    if (!attachText(request, select)) return clientFailure("out of memory");
    SqlOutcome outcome = send(request);
    std::string bytes;
    bool attached = takeAttached(request, bytes);
    if (outcome.status != STATUS_OK) return outcome;
    slot = requestInt(&request, OFFSET_CURSOR_SLOT);
    if (!attached || !parseDescription(bytes, columns)) {
        closeCursor(slot);
        slot = -1;
        return clientFailure("the server's column description is malformed");
    }
    return outcome;
}

SqlOutcome SqlSession::fetchRow(int32_t slot, std::vector<std::string> &values) {
    ServerRequest request = makeRequest(DS_FetchRow);
    setRequestInt(&request, OFFSET_CURSOR_SLOT, slot);
    SqlOutcome outcome = send(request);
    // The values are read straight from the reply's buffer into the
    // caller's strings, then the buffer is freed.
    bool parsed = false;
    {
        AttachedRelease release{request};
        std::string_view bytes;
        bool attached = viewAttached(request, bytes);
        parsed = outcome.status == STATUS_OK && attached && parseRow(bytes, values);
    }
    if (outcome.status != STATUS_OK) {
        values.clear();
        return outcome;
    }
    if (!parsed) {
        values.clear();
        return clientFailure("the server's row reply is malformed");
    }
    return outcome;
}

SqlOutcome SqlSession::closeCursor(int32_t slot) {
    ServerRequest request = makeRequest(DS_CloseCursor);
    setRequestInt(&request, OFFSET_CLOSE_CURSOR_SLOT, slot);
    return send(request);
}

SqlOutcome SqlSession::fetchDescribedRow(int32_t slot, size_t columnCount, std::vector<std::string> &values) {
    SqlOutcome fetched = fetchRow(slot, values);
    if (fetched.status == STATUS_OK && values.size() != columnCount)
        return clientFailure("a row's value count differs from its description");
    return fetched;
}

SqlRows SqlSession::query(const std::string &select, size_t rowLimit) {
    SqlRows result;
    int32_t slot;
    result.outcome = openCursor(select, slot, result.columns);
    if (result.outcome.status != STATUS_OK) return result;
    std::vector<std::string> values;
    try {
        while (result.rows.size() < rowLimit) {
            SqlOutcome fetched = fetchDescribedRow(slot, result.columns.size(), values);
            if (fetched.status == STATUS_NO_MORE_ROWS) break;
            if (fetched.status != STATUS_OK) {
                result.outcome = fetched;
                break;
            }
            result.rows.push_back(values);
        }
    } catch (const std::bad_alloc &) {
        // The rows do not fit in memory: give them back and fail the query,
        // the cursor closed as always.
        size_t kept = result.rows.size();
        std::vector<std::vector<std::string>>().swap(result.rows);
        result.outcome = clientFailure("out of memory after " + std::to_string(kept) +
                                       " rows: the result does not fit in memory");
    }
    SqlOutcome closed = closeCursor(slot);
    if (result.outcome.status == STATUS_OK && closed.status != STATUS_OK) result.outcome = closed;
    return result;
}

SqlOutcome SqlSession::stream(const std::string &select, SqlRowSink &sink) {
    int32_t slot;
    std::vector<SqlColumn> columns;
    SqlOutcome outcome = openCursor(select, slot, columns);
    if (outcome.status != STATUS_OK) return outcome;
    std::vector<std::string> values;
    long taken = 0;
    try {
        sink.described(columns);
        for (;;) {
            SqlOutcome fetched = fetchDescribedRow(slot, columns.size(), values);
            if (fetched.status == STATUS_NO_MORE_ROWS) break;
            if (fetched.status != STATUS_OK) {
                outcome = fetched;
                break;
            }
            ++taken;
            if (!sink.row(values)) break;
        }
    } catch (const std::bad_alloc &) {
        outcome = clientFailure("out of memory after " + std::to_string(taken) + " rows of the result");
    }
    SqlOutcome closed = closeCursor(slot);
    if (outcome.status == STATUS_OK && closed.status != STATUS_OK) outcome = closed;
    return outcome;
}

SqlOutcome SqlSession::countRows(const std::string &select, long &rows) {
    rows = 0;
    int32_t slot;
    std::vector<SqlColumn> columns;
    SqlOutcome outcome = openCursor(select, slot, columns);
    if (outcome.status != STATUS_OK) return outcome;
    std::vector<std::string> values;
    for (;;) {
        SqlOutcome fetched = fetchRow(slot, values);
        if (fetched.status == STATUS_NO_MORE_ROWS) break;
        if (fetched.status != STATUS_OK) {
            outcome = fetched;
            break;
        }
        ++rows;
    }
    SqlOutcome closed = closeCursor(slot);
    if (outcome.status == STATUS_OK && closed.status != STATUS_OK) outcome = closed;
    return outcome;
}

SqlOutcome SqlSession::tables(std::vector<std::string> &names) {
    names.clear();
    ServerRequest request = makeRequest(DS_DescribeDatabase);
    SqlOutcome outcome = send(request);
    std::string bytes;
    bool attached = takeAttached(request, bytes);
    if (outcome.status != STATUS_OK) return outcome;
    if (!attached) return clientFailure("the server sent no table list");
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\0', pos);
        if (end == std::string::npos) return clientFailure("the server's table list is malformed");
        if (end == pos) break;
        names.push_back(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    return outcome;
}

SqlOutcome SqlSession::describeTable(const std::string &table, std::vector<SqlColumn> &columns) {
    columns.clear();
    if (table.empty() || table.size() >= TABLE_NAME_SIZE || holdsNul(table))
        return clientFailure("bad table name: " + table);
    ServerRequest request = makeRequest(DS_DescribeTable);
    std::memcpy(requestText(&request, OFFSET_DESCRIBE_TABLE_NAME), table.c_str(), table.size() + 1);
    SqlOutcome outcome = send(request);
    std::string bytes;
    bool attached = takeAttached(request, bytes);
    if (outcome.status != STATUS_OK) return outcome;
    if (!attached || !parseDescription(bytes, columns))
        return clientFailure("the server's column description is malformed");
    return outcome;
}

} // namespace host
