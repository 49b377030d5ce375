/* One SQL session with a database server module, as the host drives it:
 * statements through DS_ProcessStatement, SELECT through a cursor
 * (DS_OpenCursor, DS_FetchRow until status 1, DS_CloseCursor), and the
 * catalog through DS_DescribeDatabase and DS_DescribeTable. Every buffer
 * the server attaches to a reply is read within its used length and freed
 * here, as the host frees it. The host's client library for the database
 * protocol: the shell, the demo database maker, the differential test
 * against SQLite and the SQL benchmark share it. */
#ifndef HOST_CLIENT_SQL_SESSION_H
#define HOST_CLIENT_SQL_SESSION_H

#include <cstdint>
#include <string>
#include <vector>

#include "database_client.h"

namespace host {

// The outcome of one request: its status and, when the block carries an
// error reply (length 516), the error code and message.
struct SqlOutcome {
    int32_t status = 0;
    bool hasError = false;
    int32_t errorCode = 0;
    std::string message;
    bool ok() const { return status == STATUS_OK || status == STATUS_NO_ROWS_TOUCHED; }
};

// A column of a description reply (kind 0).
struct SqlColumn {
    std::string name;
    uint16_t type = 0; // 1 text, 2 decimal, 3 date, 4 integer
    bool nullable = false;
    uint16_t size = 0; // width x 256 + decimals for types 2 and 4, else the width
    int width() const { return (type == 2 || type == 4) ? size >> 8 : size; }
    int decimals() const { return (type == 2 || type == 4) ? size & 0xFF : 0; }
};

struct SqlRows {
    SqlOutcome outcome;
    std::vector<SqlColumn> columns;
    std::vector<std::vector<std::string>> rows;
};

// Takes a streamed SELECT: its description once, then each row as it is
// fetched. The values may be moved from; row returns false to stop early.
class SqlRowSink {
public:
    virtual ~SqlRowSink() = default;
    virtual void described(const std::vector<SqlColumn> &columns) = 0;
    virtual bool row(std::vector<std::string> &values) = 0;
};

class SqlSession {
public:
    explicit SqlSession(DatabaseClient &client) : client_(client) {}

    // DS_OpenDatabase of the directory (the client answers it as the
    // database directory); DS_CloseDatabase.
    SqlOutcome openDatabase(const std::string &directory);
    SqlOutcome closeDatabase();
    // CREATE DATABASE for a directory, its text quoted as an SQL string.
    SqlOutcome createDatabase(const std::string &directory);
    // DS_ProcessStatement: status 0, 4081 (no rows touched) or an error.
    // A statement text holding a NUL byte is refused without a request
    // (the server would read it cut short); so are such SELECT texts and
    // table names below.
    SqlOutcome execute(const std::string &statement);
    // A SELECT: the description and every row, the cursor closed again.
    // When rowLimit is reached the cursor is closed early. Rows that do not
    // fit in memory fail the query (no rows kept) instead of throwing.
    SqlRows query(const std::string &select, size_t rowLimit = SIZE_MAX);
    // A SELECT row by row into the sink, which keeps what it wants; the
    // cursor is closed at the end, on a failure or when the sink stops it.
    // Memory running out while a row is taken fails the query, rows
    // already taken staying with the sink.
    SqlOutcome stream(const std::string &select, SqlRowSink &sink);
    // Counts the rows of a SELECT without keeping them.
    SqlOutcome countRows(const std::string &select, long &rows);
    // DS_DescribeDatabase: the names of the catalog's tables.
    SqlOutcome tables(std::vector<std::string> &names);
    // DS_DescribeTable: the columns of a table.
    SqlOutcome describeTable(const std::string &table, std::vector<SqlColumn> &columns);

    // Cursor requests one by one (the benchmark times them).
    SqlOutcome openCursor(const std::string &select, int32_t &slot, std::vector<SqlColumn> &columns);
    // Status 0 with the row's values, 1 at the end, else the error.
    SqlOutcome fetchRow(int32_t slot, std::vector<std::string> &values);
    SqlOutcome closeCursor(int32_t slot);

private:
    SqlOutcome send(ServerRequest &request);
    // fetchRow, with a row whose value count differs from the description's
    // failing the query.
    SqlOutcome fetchDescribedRow(int32_t slot, size_t columnCount, std::vector<std::string> &values);
    DatabaseClient &client_;
};

// The SQL text of a string literal: quoted, inner quotes doubled.
std::string sqlQuoted(const std::string &text);

// "error CODE: MESSAGE" (or the status alone) for an outcome that failed.
std::string describeFailure(const SqlOutcome &outcome);

} // namespace host

#endif
