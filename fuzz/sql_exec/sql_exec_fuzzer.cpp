// Fuzz target: any bytes as SQL text run by the whole server (one flavour
// per target), through the request path the host uses, against a small
// database: T (CHAR, NUMERIC, INTEGER, DATE, LOGICAL columns; its index,
// named in the catalog, has plain tags on K and NAME, a unique one on C, a
// descending one on P and one on D for rows where L is true), M (a memo
// column) and E (empty).
//
// The input is cut at ';' into at most eight statements. A statement that
// starts with SELECT goes through DS_OpenCursor, DS_FetchRow until 1 and
// DS_CloseCursor; any other through DS_ProcessStatement. A leading '@'
// keeps a cursor open over the statements after it (fetched to the end
// and closed last); a leading '!' sends a statement through the other
// request, to see the server refuse it cleanly; a leading '%n' makes the
// n-th host allocation of the statement fail; '?TABLE' and '?TABLE COLUMN'
// send DS_DescribeTable and DS_DescribeColumn instead; '#n' fetches from
// and closes cursor slot n, whatever it holds; '&NAME' locks a table
// (DS_LockTable), '^' and '~' send DS_CommitTransaction and
// DS_RollbackTransaction. Statements that
// name a database are dropped: their paths would reach outside the scratch
// directory.
//
// Checks: nothing crashes; every host block the input's requests took is
// given back; after any input that was not only SELECTs the database is
// closed and, when a file changed, every table the catalog names is
// opened and walked with the engine (records, field contents, memos,
// tags in key order with every record once) and checked against its
// catalog rows, then the database is put back from a pristine copy.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apx_allocator.h"
#include "base/client_channel.h"
#include "base/engine_services.h"
#include "catalog/catalog_change.h"
#include "catalog/catalog_tables.h"
#include "core/flavour.h"
#include "database_client.h"
#include "entry/dispatch.h"
#include "host_control.h"
#include "index/index_walk.h"
#include "sql_index_tag.h"
#include "xbase/xbase.h"

using namespace dbserver;

namespace {

namespace fs = std::filesystem;

// SQL_EXEC_FUZZ_VERBOSE set: each statement's outcome on standard error.
const bool gVerbose = std::getenv("SQL_EXEC_FUZZ_VERBOSE") != nullptr;

[[noreturn]] void fail(const std::string &what) {
    std::fprintf(stderr, "sql_exec_fuzzer: %s\n", what.c_str());
    std::abort();
}

struct Scratch {
    std::string root, work, pristine;
};

Scratch &scratch() {
    static Scratch s = [] {
        char pattern[] = "/tmp/sql-exec-fuzz-XXXXXX";
        const char *made = ::mkdtemp(pattern);
        if (!made) fail("no scratch directory");
        Scratch out;
        out.root = made;
        out.work = out.root + "/db";
        out.pristine = out.root + "/pristine";
        return out;
    }();
    return s;
}

// ---- the client side: the host's client library, bound to the server compiled in ----

// The server traces on through DQ_SQLDEBUG; database "DB" is the scratch
// database.
host::DatabaseClient &client() {
    static host::DatabaseClient *instance = [] {
        auto *made = new host::DatabaseClient;
        made->bindLinkedServer(
            [](ApplicationDescriptor program, ProgramFunctionRef callback) {
                extmain_setClient(program, callback);
                return 0;
            },
            [](ServerRequest *request) {
                extmain_dispatchRequest(request);
                return 0;
            });
        made->setConfigVar("DQ_SQLDEBUG", "1");
        made->setDatabaseDirectory("DB", scratch().work);
        return made;
    }();
    return *instance;
}

using host::makeRequest;

// The host allocation to fail, counted from the next request sent (0: none).
unsigned long gFailNext = 0;

void send(ServerRequest &request) {
    if (gFailNext) host::failAllocationAfter(gFailNext);
    gFailNext = 0;
    client().process(request);
}

// Frees whatever buffer the reply left attached, as the host does.
void releaseAttached(ServerRequest &request) {
    if (request.attached != 1) return;
    void *buffer = requestPointer(&request, OFFSET_BUFFER);
    if (!host::isLiveBlock(buffer)) fail("attached reply buffer is not a live host block");
    dlmSystem_apxFree(buffer);
    request.attached = 0;
}

ServerRequest withText(int32_t code, const std::string &text) {
    ServerRequest request = makeRequest(code);
    auto size = static_cast<int32_t>(text.size() + 1);
    void *buffer = dlmSystem_apxMalloc(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    request.attached = 1;
    request.attachedSize = size;
    setRequestInt(&request, OFFSET_USED_LENGTH, size);
    setRequestPointer(&request, OFFSET_BUFFER, buffer);
    return request;
}

int32_t gLastCode = 0; // the error code of the last reply

int32_t exec(const std::string &text) {
    ServerRequest request = withText(DS_ProcessStatement, text);
    send(request);
    releaseAttached(request);
    gLastCode = requestInt(&request, OFFSET_ERROR_CODE);
    return request.status;
}

// DS_OpenCursor: the slot, or -1 when the status is not 0.
int32_t openCursor(const std::string &text) {
    ServerRequest open = withText(DS_OpenCursor, text);
    send(open);
    releaseAttached(open);
    gLastCode = requestInt(&open, OFFSET_ERROR_CODE);
    return open.status == 0 ? requestInt(&open, OFFSET_CURSOR_SLOT) : -1;
}

// DS_FetchRow up to `limit` times while it answers 0; the rows fetched.
int32_t fetchRows(int32_t slot, int32_t limit) {
    int32_t rows = 0;
    for (; rows < limit; ++rows) {
        ServerRequest fetch = makeRequest(DS_FetchRow);
        setRequestInt(&fetch, OFFSET_CURSOR_SLOT, slot);
        send(fetch);
        releaseAttached(fetch);
        if (fetch.status != 0) break;
    }
    return rows;
}

void closeCursor(int32_t slot) {
    ServerRequest close = makeRequest(DS_CloseCursor);
    setRequestInt(&close, OFFSET_CLOSE_CURSOR_SLOT, slot);
    send(close);
    if (close.status != 0) fail("DS_CloseCursor of an open cursor failed");
}

// Opens a cursor, fetches until 1 (or a bounded number of rows), closes
// it; the rows fetched, or -1 when the cursor did not open.
int32_t query(const std::string &text) {
    int32_t slot = openCursor(text);
    if (slot < 0) return -1;
    int32_t rows = fetchRows(slot, 2000);
    closeCursor(slot);
    return rows;
}

// "?NAME": DS_DescribeTable; "?TABLE COLUMN": DS_DescribeColumn. Each
// name fills its 32-byte field, with no NUL when it is that long.
void describe(const std::string &names) {
    size_t space = names.find(' ');
    std::string table = names.substr(0, space);
    std::string column = space == std::string::npos ? std::string() : names.substr(space + 1);
    bool ofColumn = space != std::string::npos;
    ServerRequest request = makeRequest(ofColumn ? DS_DescribeColumn : DS_DescribeTable);
    size_t tableAt = ofColumn ? OFFSET_COLUMN_TABLE_NAME : OFFSET_DESCRIBE_TABLE_NAME;
    std::memcpy(requestText(&request, tableAt), table.data(),
                std::min<size_t>(table.size(), TABLE_NAME_SIZE));
    if (ofColumn)
        std::memcpy(requestText(&request, OFFSET_COLUMN_NAME), column.data(),
                    std::min<size_t>(column.size(), TABLE_NAME_SIZE));
    send(request);
    releaseAttached(request);
    if (gVerbose) std::fprintf(stderr, "[describe status %d] %s\n", request.status, names.c_str());
}

void openDatabase() {
    ServerRequest request = makeRequest(DS_OpenDatabase);
    std::strcpy(requestText(&request, OFFSET_DATABASE_NAME), "DB");
    send(request);
    if (request.status != 0)
        fail("DS_OpenDatabase failed: " + std::to_string(requestInt(&request, OFFSET_ERROR_CODE)));
}

void closeDatabase() {
    ServerRequest request = makeRequest(DS_CloseDatabase);
    send(request);
    if (request.status != 0)
        fail("DS_CloseDatabase failed: " + std::to_string(requestInt(&request, OFFSET_ERROR_CODE)));
}

void mustExec(const std::string &text) {
    if (exec(text) != 0) fail("setup statement failed: " + text);
}

// ---- the damage check, through the engine alone ----

std::string trimmed(const char *text) {
    std::string s = text ? text : "";
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string fieldText(XbaseTable *table, const char *name) {
    XbaseField *field = xbase_fieldByName(table, name);
    if (!field) fail(std::string("catalog field missing: ") + name);
    return trimmed(xbase_fieldText(field));
}

bool validNumber(const std::string &raw) {
    std::string t = trimmed(raw.c_str());
    size_t start = t.find_first_not_of(' ');
    if (start == std::string::npos) return true; // blank: no value
    t = t.substr(start);
    char *end = nullptr;
    std::strtod(t.c_str(), &end);
    return end && *end == '\0' && end != t.c_str();
}

bool validDate(const std::string &raw) {
    if (raw.find_first_not_of(' ') == std::string::npos) return true;
    if (raw.size() != 8) return false;
    for (char c : raw)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    char back[9] = {};
    xbase_dateFromJulian(xbase_julianFromDate(raw.c_str()), back);
    return raw == back;
}

struct TableCheck {
    std::string what;
    long records = 0;
    long live = 0;
};

// Compares two key values of a tag's expression: <0, 0, >0.
int compareKeys(int type, const std::string &a, double da, const std::string &b, double db) {
    if (type == 'N') return da < db ? -1 : (da > db ? 1 : 0);
    return std::memcmp(a.data(), b.data(), std::min(a.size(), b.size())) != 0
               ? std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()))
               : (a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0));
}

// Walks one table file; fails on anything damaged.
TableCheck checkTable(XbaseSettings *settings, const std::string &path, const std::string &what) {
    TableCheck out{what};
    XbaseTable *table = xbase_open(settings, path.c_str());
    if (!table)
        fail(what + ": the engine cannot open " + path + " (" + std::to_string(settings->errorCode) + ")");
    out.records = xbase_recordCount(table);
    long seen = 0;
    for (int s = xbase_top(table); s == 0 && !xbase_eof(table); s = xbase_skip(table, 1)) {
        ++seen;
        if (seen > out.records) fail(what + ": more records than the header counts");
        if (xbase_recordNumber(table) != seen) fail(what + ": record order skips a record");
        const char *flag = xbase_recordBuffer(table);
        if (flag[0] != ' ' && flag[0] != '*')
            fail(what + ": bad deletion flag in record " + std::to_string(seen));
        if (!xbase_deleted(table)) ++out.live;
        for (int f = 1; f <= xbase_fieldCount(table); ++f) {
            XbaseField *field = xbase_fieldByNumber(table, f);
            std::string text(xbase_fieldText(field), static_cast<size_t>(xbase_fieldLength(field)));
            std::string where = what + " record " + std::to_string(seen) + " field " + xbase_fieldName(field);
            switch (xbase_fieldType(field)) {
            case 'N':
            case 'F':
                if (!validNumber(text)) fail(where + ": not a number: '" + text + "'");
                break;
            case 'D':
                if (!validDate(text)) fail(where + ": not a date: '" + text + "'");
                break;
            case 'L':
                if (std::strchr("TtFfYyNn? ", text[0]) == nullptr)
                    fail(where + ": not a logical: '" + text + "'");
                break;
            case 'M': {
                unsigned length = 0;
                settings->errorCode = 0;
                const char *memo = xbase_memoText(field, &length);
                if (!memo || settings->errorCode < 0) fail(where + ": memo unreadable");
                break;
            }
            default:
                break;
            }
        }
    }
    if (seen != out.records)
        fail(what + ": the header counts " + std::to_string(out.records) + " records, " +
             std::to_string(seen) + " read");
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag)) {
        std::string tagWhat = what + " tag " + xbase_tagName(tag);
        if (xbase_selectTag(table, tag) != 0) fail(tagWhat + ": cannot select");
        XbaseExpr *expr = xbase_tagKeyExpr(tag);
        int type = expr ? xbase_exprType(expr) : 0;
        bool descending = xbase_tagDescending(tag) != 0;
        std::set<long> visited;
        std::string lastText;
        double lastNumber = 0;
        bool first = true;
        for (int s = xbase_top(table); s == 0 && !xbase_eof(table); s = xbase_skip(table, 1)) {
            long record = xbase_recordNumber(table);
            if (record < 1 || record > out.records)
                fail(tagWhat + ": entry for record " + std::to_string(record));
            if (!visited.insert(record).second)
                fail(tagWhat + ": record " + std::to_string(record) + " twice");
            if (visited.size() > static_cast<size_t>(out.records))
                fail(tagWhat + ": more entries than records");
            if (!expr) continue;
            const char *result = nullptr;
            if (xbase_exprEvaluate(expr, &result) < 0 || !result) fail(tagWhat + ": key not evaluated");
            std::string text(result, static_cast<size_t>(xbase_exprLength(expr)));
            double number = type == 'N' ? xbase_exprDouble(expr) : 0;
            if (!first) {
                int order = compareKeys(type, lastText, lastNumber, text, number);
                if (descending ? order < 0 : order > 0)
                    fail(tagWhat + ": record " + std::to_string(record) + " out of key order ('" + lastText +
                         "' before '" + text + "')");
            }
            first = false;
            lastText = text;
            lastNumber = number;
        }
        std::string filter = xbase_tagFilter(tag);
        size_t expected =
            filter.empty() ? static_cast<size_t>(out.records)
                           : (filter == ".NOT. DELETED()" ? static_cast<size_t>(out.live) : visited.size());
        if (xbase_tagUnique(tag) ? visited.size() > expected : visited.size() != expected)
            fail(tagWhat + ": " + std::to_string(visited.size()) + " entries for " +
                 std::to_string(expected) + " records");
    }
    xbase_selectTag(table, nullptr);
    xbase_close(table);
    return out;
}

using IndexEntries = std::map<std::string, std::vector<std::pair<std::vector<uint8_t>, uint32_t>>>;

// Every tag's entries (raw key bytes, record number) in stored order.
IndexEntries indexEntries(const std::string &path, const std::string &what) {
    int status = 0;
    auto file = xbase::index::openIndexFile(path, xbase::kIndexFormat, true, &status);
    if (!file) fail(what + ": index does not open (" + std::to_string(status) + ")");
    IndexEntries out;
    for (int i = 0; i < file->tagCount(); ++i) {
        xbase::index::IndexTag *tag = file->tag(i);
        if (!tag) fail(what + ": tag " + std::to_string(i) + " missing");
        auto &entries = out[tag->spec().name];
        auto cursor = tag->openCursor();
        for (status = cursor->first(); status == 0; status = cursor->next()) {
            auto key = cursor->currentKey();
            entries.emplace_back(std::vector<uint8_t>(key.begin(), key.end()), cursor->currentRecord());
            if (entries.size() > 1000000) fail(what + ": endless tag " + tag->spec().name);
        }
        if (status < 0) fail(what + ": tag " + tag->spec().name + " walk status " + std::to_string(status));
    }
    return out;
}

// The index of the table at `base` (no extension) holds exactly the
// entries a rebuild from the records makes: a copy of the files is
// reindexed and both walked.
void checkIndexAgainstRebuild(const std::string &base, const std::string &what) {
    std::string index = base + "." + xbase::kIndexExtension;
    int status = xbase::index::walkIndexFile(index, xbase::kIndexFormat, 1000000, nullptr);
    if (status != 0) fail(what + ": index walk status " + std::to_string(status));
    std::string copyDir = scratch().root + "/rebuild";
    std::error_code ignored;
    fs::remove_all(copyDir, ignored);
    fs::create_directories(copyDir);
    std::string name = fs::path(base).filename();
    for (std::string ext :
         {std::string("dbf"), std::string(xbase::kNewMemoExtension), std::string(xbase::kIndexExtension)})
        if (fs::exists(base + "." + ext)) fs::copy_file(base + "." + ext, copyDir + "/" + name + "." + ext);
    XbaseSettings settings;
    xbase_init(&settings);
    XbaseTable *copy = xbase_open(&settings, (copyDir + "/" + name).c_str());
    if (!copy) fail(what + ": copy does not open");
    std::set<std::string> uniqueTags;
    for (XbaseTag *tag = xbase_tagNext(copy, nullptr); tag; tag = xbase_tagNext(copy, tag))
        if (xbase_tagUnique(tag)) uniqueTags.insert(xbase_tagName(tag));
    if (xbase_reindex(copy) != 0) fail(what + ": copy does not reindex");
    xbase_close(copy);
    IndexEntries stored = indexEntries(index, what);
    IndexEntries rebuilt =
        indexEntries(copyDir + "/" + name + "." + xbase::kIndexExtension, what + " rebuilt");
    for (const auto &[tag, entries] : rebuilt) {
        auto it = stored.find(tag);
        if (it == stored.end()) fail(what + ": tag " + tag + " missing");
        if (uniqueTags.count(tag)) {
            // A unique tag keeps the first record that brought a key, so
            // after changes it may name another record of the key than a
            // rebuild does, or lose a key a later record still has; it
            // never holds a key twice or more keys than a rebuild.
            for (size_t i = 1; i < it->second.size(); ++i)
                if (it->second[i].first == it->second[i - 1].first)
                    fail(what + ": unique tag " + tag + " holds a key twice");
            if (it->second.size() > entries.size())
                fail(what + ": unique tag " + tag + " holds more keys than a rebuild");
            continue;
        }
        if (it->second.size() != entries.size())
            fail(what + ": tag " + tag + " holds " + std::to_string(it->second.size()) +
                 " entries, a rebuild " + std::to_string(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            if (it->second[i] != entries[i])
                fail(what + ": tag " + tag + " entry " + std::to_string(i) + " (record " +
                     std::to_string(it->second[i].second) + ") differs from a rebuild (record " +
                     std::to_string(entries[i].second) + ")");
    }
    if (stored.size() != rebuilt.size()) fail(what + ": tags differ from a rebuild");
}

// Every table the catalog names: its file opens and walks cleanly, its
// columns are the file's fields, and the catalog tables themselves walk.
void checkDatabase(const std::string &dir) {
    XbaseSettings settings;
    xbase_init(&settings);
    settings.lockAttempts = 1;
    std::string index = std::string(".") + xbase::kIndexExtension;
    for (const char *name : {"sqltable", "sqlcolmn", "sqlindex"}) {
        checkTable(&settings, dir + "/" + name, name);
        checkIndexAgainstRebuild(dir + "/" + name, name);
    }
    XbaseTable *tables = xbase_open(&settings, (dir + "/sqltable").c_str());
    XbaseTable *columns = xbase_open(&settings, (dir + "/sqlcolmn").c_str());
    if (!tables || !columns) fail("catalog does not open");
    // Columns by owner and table: name -> (type letter, width).
    std::map<std::pair<std::string, std::string>, std::map<std::string, std::pair<int, int>>> columnRows;
    for (int s = xbase_top(columns); s == 0 && !xbase_eof(columns); s = xbase_skip(columns, 1)) {
        if (xbase_deleted(columns)) continue;
        auto key = std::make_pair(fieldText(columns, "CREATOR"), fieldText(columns, "TABLE"));
        std::string column = fieldText(columns, "COLUMN");
        std::string type = fieldText(columns, "TYPE");
        std::pair<int, int> described{type.empty() ? 0 : type[0],
                                      std::atoi(fieldText(columns, "WIDTH").c_str())};
        if (!columnRows[key].emplace(column, described).second)
            fail("sqlcolmn: column " + column + " of " + key.second + " twice");
    }
    std::set<std::pair<std::string, std::string>> named;
    std::set<std::string> tableFiles = {dir + "/sqltable.dbf", dir + "/sqlcolmn.dbf", dir + "/sqlindex.dbf"};
    for (int s = xbase_top(tables); s == 0 && !xbase_eof(tables); s = xbase_skip(tables, 1)) {
        if (xbase_deleted(tables)) continue;
        auto key = std::make_pair(fieldText(tables, "CREATOR"), fieldText(tables, "TABLE"));
        if (!named.insert(key).second) fail("sqltable: table " + key.second + " twice");
        std::string file = fieldText(tables, "FILENAME");
        std::string path = !file.empty() && file[0] == '/' ? file : dir + "/" + file;
        TableCheck check = checkTable(&settings, path, "table " + key.second);
        tableFiles.insert(path.size() > 4 && path.compare(path.size() - 4, 4, ".dbf") == 0 ? path
                                                                                           : path + ".dbf");
        (void)check;
        std::string mdx = fieldText(tables, "MDXFILE");
        std::string base = path.size() > 4 && path.compare(path.size() - 4, 4, ".dbf") == 0
                               ? path.substr(0, path.size() - 4)
                               : path;
        if (!mdx.empty() || fs::exists(base + index)) checkIndexAgainstRebuild(base, "table " + key.second);
        XbaseTable *data = xbase_open(&settings, path.c_str());
        if (!data) fail("table " + key.second + " does not open twice");
        const auto &rows = columnRows[key];
        int count = xbase_fieldCount(data);
        if (std::atoi(fieldText(tables, "COLCOUNT").c_str()) != count)
            fail("table " + key.second + ": COLCOUNT is not the file's field count");
        if (static_cast<int>(rows.size()) != count)
            fail("table " + key.second + ": " + std::to_string(rows.size()) + " column rows for " +
                 std::to_string(count) + " fields");
        for (int f = 1; f <= count; ++f) {
            XbaseField *field = xbase_fieldByNumber(data, f);
            auto it = rows.find(xbase_fieldName(field));
            if (it == rows.end())
                fail("table " + key.second + ": no column row for " + xbase_fieldName(field));
            if (it->second.first != xbase_fieldType(field))
                fail("table " + key.second + ": column " + it->first + " has the wrong type");
            if (it->second.first != 'M' && it->second.second != xbase_fieldLength(field))
                fail("table " + key.second + ": column " + it->first + " has the wrong width");
        }
        xbase_close(data);
    }
    for (const auto &[key, rows] : columnRows)
        if (!named.count(key)) fail("sqlcolmn: rows for " + key.second + ", which sqltable does not name");
    // No table file is left behind that no catalog row names.
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".dbf" && !tableFiles.count(entry.path().string()))
            fail("table file " + entry.path().string() + " that no catalog row names");
    xbase_close(columns);
    xbase_close(tables);
}

// ---- the pristine copy ----

struct FileStamp {
    off_t size;
    long long mtime;
    bool operator==(const FileStamp &) const = default;
};

std::map<std::string, FileStamp> stamps(const std::string &dir) {
    std::map<std::string, FileStamp> out;
    for (const auto &entry : fs::directory_iterator(dir)) {
        struct stat st;
        if (::stat(entry.path().c_str(), &st) != 0) continue;
        out[entry.path().filename()] = {st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return out;
}

std::map<std::string, FileStamp> &pristineStamps() {
    static std::map<std::string, FileStamp> s;
    return s;
}

void restoreWork() {
    const Scratch &s = scratch();
    std::error_code ignored;
    fs::remove_all(s.work, ignored);
    fs::copy(s.pristine, s.work, fs::copy_options::recursive);
    pristineStamps() = stamps(s.work);
}

void setUpDatabase() {
    const Scratch &s = scratch();
    fs::create_directories(s.work);
    mustExec("CREATE DATABASE '" + s.work + "'");
    openDatabase();
    mustExec(
        "CREATE TABLE T (K INTEGER NOT NULL, NAME CHAR(10), P NUMERIC(7,2), D DATE, L LOGICAL, C CHAR(3))");
    mustExec("CREATE TABLE E (K INTEGER, NAME CHAR(10))");
    const char *rows[] = {
        "INSERT INTO T VALUES (1, 'ONE', 1.5, DATE('01/02/95'), TRUE, 'A')",
        "INSERT INTO T VALUES (2, 'TWO', -2.25, DATE('12/31/99'), FALSE, 'B')",
        "INSERT INTO T VALUES (3, 'THREE', 300, DATE('02/29/96'), TRUE, NULL)",
        "INSERT INTO T VALUES (4, NULL, NULL, NULL, NULL, 'D')",
        "INSERT INTO T VALUES (5, 'FIVE', 0, DATE('07/04/76'), FALSE, 'A')",
        "INSERT INTO T VALUES (6, 'ONE', 9999.99, DATE('01/01/00'), TRUE, 'C')",
    };
    for (const char *row : rows) mustExec(row);
    mustExec("DELETE FROM T WHERE K = 5");
    mustExec("INSERT INTO T VALUES (5, 'FIVE', 5, DATE('07/04/76'), FALSE, 'E')");
    closeDatabase();

    // M: a memo column, which no SQL statement makes, written with the
    // engine and registered through the catalog code.
    setDatabaseDir((s.work + "/").c_str());
    if (openCatalog() != 0) fail("catalog does not open for the memo table");
    XbaseSettings settings;
    xbase_init(&settings);
    const XbaseFieldInfo fields[] = {
        {"K", 'N', 11, 0}, {"NOTE", 'M', 10, 0}, {"TAG", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    std::string path = s.work + "/m";
    XbaseTable *memo = xbase_create(&settings, path.c_str(), fields, nullptr);
    if (!memo) fail("memo table not created");
    const char *notes[] = {"first note", "", "a longer note that spans more than one line\r\nof text",
                           "last"};
    for (int i = 0; i < 4; ++i) {
        if (xbase_appendStart(memo, 0) != 0) fail("memo append");
        xbase_blankRecord(memo);
        xbase_assignLong(xbase_fieldByName(memo, "K"), i + 1);
        xbase_assignMemo(xbase_fieldByName(memo, "NOTE"), notes[i],
                         static_cast<unsigned>(std::strlen(notes[i])));
        xbase_assignText(xbase_fieldByName(memo, "TAG"), i % 2 ? "ODD" : "EVEN");
        if (xbase_append(memo) != 0) fail("memo append");
    }
    xbase_close(memo);
    ColumnInfo infos[3] = {};
    std::strcpy(infos[0].name, "K");
    infos[0].type = 4;
    infos[0].width = 11;
    infos[0].nullsOk = 1;
    std::strcpy(infos[1].name, "NOTE");
    infos[1].type = 6;
    infos[1].width = 10;
    infos[1].nullsOk = 1;
    std::strcpy(infos[2].name, "TAG");
    infos[2].type = 1;
    infos[2].width = 4;
    infos[2].nullsOk = 1;
    if (registerTable("M", "m", path.c_str(), "PUBLIC", 3, infos) != 0) fail("memo table not registered");
    closeCatalog();

    // Index tags on T, made through the engine and named in the catalog.
    if (sqlIndexTag_add(s.work.c_str(), "T", "NAME", "NAME") != 0) fail("tag NAME not made");
    if (sqlIndexTag_add(s.work.c_str(), "T", "K", "K") != 0) fail("tag K not made");
    // More tags of the other kinds: unique, descending, with a FOR condition.
    XbaseTable *tagged = xbase_open(&settings, (s.work + "/t").c_str());
    if (!tagged) fail("T does not open for its tags");
    const XbaseTagInfo moreTags[] = {
        {"CU", "C", nullptr, 1, 0}, {"PD", "P", nullptr, 0, 1}, {"DL", "D", "L", 0, 0}};
    for (const XbaseTagInfo &tag : moreTags)
        if (xbase_tagCreate(tagged, &tag) != 0) fail(std::string("tag ") + tag.name + " not made");
    xbase_close(tagged);

    checkDatabase(s.work);
    fs::copy(s.work, s.pristine, fs::copy_options::recursive);
    pristineStamps() = stamps(s.work);
    openDatabase();
    query("SELECT NOTE FROM M");
}

std::string gOutput; // the host's printf output of the current input
size_t gBaselineBlocks = 0;
unsigned long gBaselineBadFrees = 0;

bool startsWithSelect(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return text.size() - i >= 6 && strncasecmp(text.c_str() + i, "SELECT", 6) == 0;
}

bool namesDatabase(const std::string &text) {
    std::string upper(text);
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("DATABASE") != std::string::npos;
}

// Closes the database, checks and restores it when a file changed, opens it again.
void checkAndRestore(bool always) {
    closeDatabase();
    const Scratch &s = scratch();
    if (always || stamps(s.work) != pristineStamps()) {
        checkDatabase(s.work);
        restoreWork();
    }
    openDatabase();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    extmain_moduleInit(nullptr);
    client().registerClient();
    // Both request traces on (their texts carry the statement), and the
    // host's printf output kept in memory.
    host::captureOutput(&gOutput);
    ServerRequest debug = makeRequest(DS_DebugMode);
    int32_t flags = DEBUG_EXTSERVER_TRACE | DEBUG_REQUEST_TRACE;
    setRequestInt(&debug, OFFSET_DEBUG_FLAGS, flags);
    send(debug);
    setUpDatabase();
    gBaselineBlocks = host::liveBlockCount();
    gBaselineBadFrees = host::invalidFreeCount();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(scratch().root, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static unsigned long inputs = 0;
    gOutput.clear();
    client().clearTraces();
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> statements;
    for (size_t at = 0; at <= text.size() && statements.size() < 8;) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        statements.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    bool changing = false;
    std::vector<int32_t> held;
    bool locked = false;
    for (std::string statement : statements) {
        if (statement.find_first_not_of(" \t\r\n") == std::string::npos || namesDatabase(statement)) continue;
        // A leading '@': the cursor stays open after its first row while
        // the later statements run. A leading '!': the other request (a
        // SELECT through DS_ProcessStatement, anything else as a cursor).
        size_t first = statement.find_first_not_of(" \t\r\n");
        // A leading '%' and a number n: the n-th host allocation of this
        // statement fails.
        unsigned long failAt = 0;
        if (statement[first] == '%') {
            size_t digits = first + 1;
            while (digits < statement.size() && std::isdigit(static_cast<unsigned char>(statement[digits])) &&
                   digits - first < 6)
                failAt = failAt * 10 + static_cast<unsigned long>(statement[digits++] - '0');
            statement.erase(0, digits);
            first = statement.find_first_not_of(" \t\r\n");
            if (first == std::string::npos) continue;
        }
        if (statement[first] == '#') {
            // "#n": DS_FetchRow on slot n, then DS_CloseCursor on it unless
            // it is a cursor held here.
            int32_t slot = static_cast<int32_t>(std::strtol(statement.c_str() + first + 1, nullptr, 10));
            fetchRows(slot, 1);
            if (std::find(held.begin(), held.end(), slot) == held.end()) {
                ServerRequest close = makeRequest(DS_CloseCursor);
                setRequestInt(&close, OFFSET_CLOSE_CURSOR_SLOT, slot);
                send(close);
            }
            continue;
        }
        if (statement[first] == '&' || statement[first] == '^' || statement[first] == '~') {
            // "&NAME": DS_LockTable; "^": DS_CommitTransaction; "~": DS_RollbackTransaction.
            int32_t code = statement[first] == '&'   ? DS_LockTable
                           : statement[first] == '^' ? DS_CommitTransaction
                                                     : DS_RollbackTransaction;
            ServerRequest request = makeRequest(code);
            if (code == DS_LockTable) {
                std::string name = statement.substr(first + 1);
                name = name.substr(0, name.find_last_not_of(" \t\r\n") + 1);
                std::memcpy(requestText(&request, OFFSET_LOCK_TABLE_NAME), name.data(),
                            std::min<size_t>(name.size(), LOCK_TABLE_NAME_SIZE));
                changing = locked = true;
            }
            send(request);
            releaseAttached(request);
            if (gVerbose)
                std::fprintf(stderr, "[request %d status %d] %s\n", code, request.status, statement.c_str());
            continue;
        }
        if (statement[first] == '?') {
            describe(statement.substr(first + 1));
            continue;
        }
        char mark = statement[first] == '@' || statement[first] == '!' ? statement[first] : 0;
        if (mark) statement.erase(0, first + 1);
        gFailNext = failAt;
        bool select = startsWithSelect(statement);
        if (mark == '!') select = !select;
        if (select && mark == '@') {
            int32_t slot = openCursor(statement);
            if (slot >= 0) {
                fetchRows(slot, 1);
                held.push_back(slot);
            }
            if (gVerbose)
                std::fprintf(stderr, "[held cursor %d, code %d] %s\n", slot, gLastCode, statement.c_str());
        } else if (select) {
            int32_t rows = query(statement);
            if (gVerbose)
                std::fprintf(stderr, "[cursor %d rows, code %d] %s\n", rows, gLastCode, statement.c_str());
        } else {
            changing = true;
            int32_t status = exec(statement);
            if (gVerbose)
                std::fprintf(stderr, "[status %d, code %d] %s\n", status, gLastCode, statement.c_str());
        }
        gFailNext = 0;
        host::failAllocationAfter(0);
    }
    for (int32_t slot : held) {
        fetchRows(slot, 2000);
        closeCursor(slot);
    }
    // Locks end with the input.
    if (locked) {
        ServerRequest commit = makeRequest(DS_CommitTransaction);
        send(commit);
        releaseAttached(commit);
    }
    if (host::liveBlockCount() != gBaselineBlocks)
        fail("host blocks: " + std::to_string(host::liveBlockCount()) + " live, " +
             std::to_string(gBaselineBlocks) + " before");
    if (host::invalidFreeCount() != gBaselineBadFrees)
        fail("a block was freed that the host did not hand out");
    if (changing || ++inputs % 64 == 0) checkAndRestore(!changing);
    return 0;
}
