/* The host's side of the statement, cursor and describe requests: builds
 * request blocks, attaches statement texts from the host allocator, reads
 * the reply buffers (descriptions, rows, table lists) strictly within the
 * used length the server states, and frees every buffer a reply leaves
 * attached. */
#include "sql_command_session.h"

#include <cstring>

#include "apxapi.h"

namespace host {

namespace {

constexpr int32_t kErrorReplyLength = 516;
constexpr size_t kMessageField = 512;
// The lexer keeps a token's text in a 1,024-byte cell.
constexpr size_t kLongestLiteral = 1023;
// Counts the terminating NUL, so describeTable accepts names of 1 to 31 characters.
constexpr size_t kTableNameField = 32;

// Offsets count from the start of the whole request block, not from its data field. memcpy is used
// so that the field needs no particular alignment.
int32_t intAt(const ServerRequest &request, size_t offset) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t *>(&request) + offset, 4);
    return value;
}

void putInt(ServerRequest &request, size_t offset, int32_t value) {
    std::memcpy(reinterpret_cast<uint8_t *>(&request) + offset, &value, 4);
}

// Does no bounds check: the caller must already know that offset + 2 lies within bytes.
uint16_t wordAt(const std::string &bytes, size_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 2);
    return value;
}

// For failures found on this side of the exchange. They carry a message but no server error code.
SqlOutcome clientFailure(const std::string &why) {
    SqlOutcome outcome;
    outcome.status = STATUS_FAILURE;
    outcome.message = why;
    return outcome;
}

// Attaches a copy of the text from the host allocator, as the host hands
// statement texts to the server.
bool attachText(ServerRequest &request, const std::string &text) {
    // The NUL is counted and sent with the text, so an 8-character statement takes 9 bytes.
    size_t size = text.size() + 1;
    void *buffer = dlmSystem_apxMalloc(size);
    if (!buffer) return false;
    std::memcpy(buffer, text.c_str(), size);
    request.attached = 1;
    request.attachedSize = static_cast<int32_t>(size);
    putInt(request, 24, static_cast<int32_t>(size));
    // The pointer itself goes into the block, not the text. From here the request holds the
    // buffer, and callers run takeAttached after sending to release it.
    std::memcpy(request.data + 4, &buffer, sizeof buffer);
    return true;
}

// Takes the buffer a reply left attached: its used bytes, the buffer freed.
// An error reply (length 516) holds its message where the pointer would be.
bool takeAttached(ServerRequest &request, std::string &bytes) {
    bytes.clear();
    // This test must come before the pointer is read: in an error reply those bytes are message
    // text, and freeing them as an address would corrupt the heap.
    if (request.attached != 1 || request.length == kErrorReplyLength) return false;
    void *buffer;
    std::memcpy(&buffer, request.data + 4, sizeof buffer);
    int32_t used = intAt(request, 24);
    // Copies the used length, which may be less than the buffer's size, and must do so before the
    // buffer is freed. With nothing used, bytes stays empty and the parsers reject it for lack of
    // a header.
    if (buffer && used > 0) bytes.assign(static_cast<const char *>(buffer), static_cast<size_t>(used));
    dlmSystem_apxFree(buffer);
    // Clearing the mark and the pointer makes a second call on the same request return false
    // instead of freeing twice.
    request.attached = 0;
    std::memset(request.data + 4, 0, sizeof buffer);
    return buffer != nullptr;
}

// A reply buffer's header: column count, kind, items; payload from 6.
bool readHeader(const std::string &bytes, uint16_t kind, size_t &n) {
    // The size test comes first because wordAt reads unchecked.
    if (bytes.size() < 6 || wordAt(bytes, 2) != kind) return false;
    n = wordAt(bytes, 0);
    return true;
}

// n NUL-terminated texts from pos; false when one runs past the end.
bool readTexts(const std::string &bytes, size_t &pos, size_t n, std::vector<std::string> &texts) {
    for (size_t i = 0; i < n; ++i) {
        // A pos at or past the end also yields npos, so a count larger than the texts present
        // fails here. Texts read before the failure stay in the vector.
        size_t end = bytes.find('\0', pos);
        if (end == std::string::npos) return false;
        texts.push_back(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    return true;
}

bool parseDescription(const std::string &bytes, std::vector<SqlColumn> &columns) {
    columns.clear();
    size_t n;
    if (!readHeader(bytes, 0, n)) return false;
    size_t pos = 6;
    std::vector<std::string> names;
    if (!readTexts(bytes, pos, n, names)) return false;
    // The word arrays start at an even offset. One column named ID ends its name at 9, so its type
    // is at 10, its size at 12, and 14 bytes are needed.
    if (pos % 2) ++pos;
    // One test covers both arrays, n type words followed by n size words, so the loop can read
    // without checks. n comes from a 16-bit word, so 4 * n cannot overflow.
    if (pos + 4 * n > bytes.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        SqlColumn column;
        column.name = names[i];
        // The top bit flags a nullable column and the rest is the type: 0x8002 is type 2,
        // nullable.
        uint16_t type = wordAt(bytes, pos + 2 * i);
        column.type = type & 0x7FFF;
        column.nullable = (type & 0x8000) != 0;
        column.size = wordAt(bytes, pos + 2 * n + 2 * i);
        columns.push_back(column);
    }
    return true;
}

bool parseRow(const std::string &bytes, std::vector<std::string> &values) {
    values.clear();
    size_t n;
    if (!readHeader(bytes, 1, n)) return false;
    size_t pos = 6;
    return readTexts(bytes, pos, n, values);
}

} // namespace

// Doubles each quote inside the text so that it cannot end the literal early: it's becomes
// 'it''s'.
std::string sqlQuoted(const std::string &text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

// The most specific text wins: the server's own error, then the cursor shortage, then a message
// made on this side, then the bare status.
std::string describeFailure(const SqlOutcome &outcome) {
    if (outcome.hasError) return "error " + std::to_string(outcome.errorCode) + ": " + outcome.message;
    if (outcome.status == STATUS_NO_FREE_CURSOR) return "error: no free cursor (status 4064)";
    if (!outcome.message.empty()) return "error: " + outcome.message;
    return "error: status " + std::to_string(outcome.status);
}

SqlOutcome SqlSession::send(ServerRequest &request) {
    // The reply comes back in the same block, so callers read their results from request after
    // this returns.
    client_.process(request);
    SqlOutcome outcome;
    outcome.status = request.status;
    if (request.length == kErrorReplyLength && request.status != STATUS_OK) {
        outcome.hasError = true;
        outcome.errorCode = intAt(request, 24);
        const char *text = reinterpret_cast<const char *>(request.data + 4);
        // The length is bounded because a message filling the whole field may have no NUL.
        outcome.message.assign(text, strnlen(text, kMessageField));
    }
    return outcome;
}

SqlOutcome SqlSession::openDatabase(const std::string &directory) {
    ServerRequest request = makeRequest(DS_OpenDatabase);
    // The database name travels in the block (at most 127 characters); the
    // client maps it to the directory.
    const std::string name = "SQL";
    // The mapping has to be in place before the request that uses the name is sent.
    client_.setDatabaseDirectory(name, directory);
    std::memcpy(request.data, name.c_str(), name.size() + 1);
    return send(request);
}

SqlOutcome SqlSession::closeDatabase() {
    ServerRequest request = makeRequest(DS_CloseDatabase);
    return send(request);
}

SqlOutcome SqlSession::createDatabase(const std::string &directory) {
    std::string literal = sqlQuoted(directory);
    // Takes off the two outer quotes but counts doubled inner ones: a 1,022-character path with
    // two apostrophes comes to 1,024 and is refused.
    if (literal.size() - 2 > kLongestLiteral) return clientFailure("directory name too long: " + directory);
    return execute("CREATE DATABASE " + literal);
}

SqlOutcome SqlSession::execute(const std::string &statement) {
    ServerRequest request = makeRequest(DS_ProcessStatement);
    if (!attachText(request, statement)) return clientFailure("out of memory");
    SqlOutcome outcome = send(request);
    std::string ignored;
    // Called just to free what is still attached; a statement's outcome is already in the status.
    takeAttached(request, ignored);
    return outcome;
}

SqlOutcome SqlSession::openCursor(const std::string &select, int32_t &slot, std::vector<SqlColumn> &columns) {
    columns.clear();
    slot = -1;
    ServerRequest request = makeRequest(DS_OpenCursor);
    if (!attachText(request, select)) return clientFailure("out of memory");
    SqlOutcome outcome = send(request);
    std::string bytes;
    // Runs before the status test so that a buffer attached to a failed reply is freed too.
    bool attached = takeAttached(request, bytes);
    if (outcome.status != STATUS_OK) return outcome;
    slot = intAt(request, 32);
    if (!attached || !parseDescription(bytes, columns)) {
        // The server has opened the cursor by now, and the caller gets -1 instead of the slot, so
        // it must be closed here or it would stay open.
        closeCursor(slot);
        slot = -1;
        return clientFailure("the server's column description is malformed");
    }
    return outcome;
}

SqlOutcome SqlSession::fetchRow(int32_t slot, std::vector<std::string> &values) {
    values.clear();
    ServerRequest request = makeRequest(DS_FetchRow);
    // The slot goes at offset 32 here, where openCursor found it, but closeCursor sends it at 24.
    putInt(request, 32, slot);
    SqlOutcome outcome = send(request);
    std::string bytes;
    bool attached = takeAttached(request, bytes);
    // The end of the rows also leaves here as a status other than STATUS_OK, so callers test for
    // STATUS_NO_MORE_ROWS before treating it as a failure.
    if (outcome.status != STATUS_OK) return outcome;
    if (!attached || !parseRow(bytes, values)) return clientFailure("the server's row reply is malformed");
    return outcome;
}

SqlOutcome SqlSession::closeCursor(int32_t slot) {
    ServerRequest request = makeRequest(DS_CloseCursor);
    putInt(request, 24, slot);
    return send(request);
}

SqlRows SqlSession::query(const std::string &select, size_t rowLimit) {
    SqlRows result;
    int32_t slot;
    result.outcome = openCursor(select, slot, result.columns);
    if (result.outcome.status != STATUS_OK) return result;
    std::vector<std::string> values;
    // A limit of 0 gives the columns alone. Stopping at the limit looks the same as reaching the
    // end, and rows fetched before a failure stay in the result.
    while (result.rows.size() < rowLimit) {
        SqlOutcome fetched = fetchRow(slot, values);
        if (fetched.status == STATUS_NO_MORE_ROWS) break;
        if (fetched.status != STATUS_OK) {
            result.outcome = fetched;
            break;
        }
        if (values.size() != result.columns.size()) {
            result.outcome = clientFailure("a row's value count differs from its description");
            break;
        }
        result.rows.push_back(values);
    }
    // Every way out of the loop reaches this close. Its failure is reported just when nothing
    // failed earlier, so the first cause is kept.
    SqlOutcome closed = closeCursor(slot);
    if (result.outcome.status == STATUS_OK && closed.status != STATUS_OK) result.outcome = closed;
    return result;
}

SqlOutcome SqlSession::countRows(const std::string &select, long &rows) {
    rows = 0;
    int32_t slot;
    std::vector<SqlColumn> columns;
    SqlOutcome outcome = openCursor(select, slot, columns);
    if (outcome.status != STATUS_OK) return outcome;
    std::vector<std::string> values;
    // Counts by fetching each row, so the cost grows with the result. After a failure, rows holds
    // the count reached so far.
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
        // An empty name ends the list, as does the end of the bytes: A, NUL, BC, NUL, NUL gives A
        // and BC.
        if (end == pos) break;
        names.push_back(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    return outcome;
}

SqlOutcome SqlSession::describeTable(const std::string &table, std::vector<SqlColumn> &columns) {
    columns.clear();
    // Checked before the copy below, which has no bound of its own.
    if (table.empty() || table.size() >= kTableNameField) return clientFailure("bad table name: " + table);
    ServerRequest request = makeRequest(DS_DescribeTable);
    std::memcpy(request.data + 8, table.c_str(), table.size() + 1);
    SqlOutcome outcome = send(request);
    std::string bytes;
    bool attached = takeAttached(request, bytes);
    if (outcome.status != STATUS_OK) return outcome;
    if (!attached || !parseDescription(bytes, columns))
        return clientFailure("the server's column description is malformed");
    return outcome;
}

} // namespace host
