// The SQL server end to end (through the module's exports, as the host
// drives it) against SQLite doing the same work in the same run, each side
// in a process of its own so that its peak memory is its own:
//   1. INSERT statements, one request each (SQLite: one sqlite3_exec each,
//      autocommit, at the server's durability: journal_mode=OFF and
//      synchronous=OFF, since the server keeps no log and never syncs);
//   2. SELECT * over the whole table, one DS_FetchRow per row (SQLite: one
//      step per row, every value read as text);
//   3. the same with WHERE on an unindexed integer column (1% of the rows);
//   4. equality queries on an indexed column (a tag made through the engine
//      and named in the catalog; SQLite: an index), each query prepared,
//      every row fetched, closed.
// The table beyond the timed INSERTs is appended through the engine, since
// a million INSERT statements would take most of the run.
// Prints each rate, the ratio of the times server / SQLite (above 1: the
// server is slower) and each side's peak resident set.
//   sql_bench_fp [--full | --rows N] [--inserts N] [--probes N] [--dir DIRECTORY]
// Default 50,000 rows and 5,000 indexed queries; --full: 1,000,000 rows.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host_control.h"
#include "run_apart.h"
#include "sql_index_tag.h"
#include "sql_session.h"
#include "xbase/xbase.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs one workload on the SQL server and on SQLite and compares their times, row counts and peak
// memory. The options and probe ids are fixed in main, which then hands them to runServer and
// runSqlite, one after the other, through runApart. Each side creates the table, times the INSERT
// statements, loads the remaining rows untimed, indexes ID and times three kinds of query. Row i
// is computed from i alone, so both tables hold the same data. The rates are printed only once the
// row counts of the two sides agree.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Options {
    // The size of the finished table, including the rows that the timed INSERT statements add.
    long rows = 50000;
    long inserts = 2000;
    long probes = 5000;
    std::string dir;
};

const char kCreate[] = "CREATE TABLE BENCH (ID INTEGER, GRP INTEGER, NAME CHAR(16), PRICE NUMERIC(9,2))";
const char kScanAll[] = "SELECT * FROM BENCH";
// Groups are (i * 37) % 100, so GRP = 7 matches rows 11, 111, 211 and so on: 500 of the default
// 50,000.
const char kScanWhere[] = "SELECT * FROM BENCH WHERE GRP = 7";
// The server's durability: no log, no sync.
const char kSqliteDurability[] = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF";

// Row i (from 1): its values, the same for both sides.
struct RowValues {
    long id, group;
    // Room for the 16 characters of the NAME column and the terminating null. The longest
    // generated name, such as part 99999, takes 10 characters.
    char name[17];
    double price;
};

// Everything derives from i, with no state or random numbers, so rows can be made in any order and
// in separate processes. Row 1 is group 37, name part 7919 and price 47.29, from 104729 % 100000 =
// 4729 hundredths.
RowValues rowValues(long i) {
    RowValues r;
    r.id = i;
    r.group = (i * 37) % 100;
    std::snprintf(r.name, sizeof r.name, "part %ld", (i * 7919) % 100000);
    r.price = double((i * 104729) % 100000) / 100.0;
    return r;
}

// The name goes between quotes without escaping, which works because names consist of the word
// part, a space and digits. A change to rowValues that allows quotes would break the statement.
std::string insertText(long i) {
    RowValues r = rowValues(i);
    char text[160];
    std::snprintf(text, sizeof text, "INSERT INTO BENCH VALUES (%ld, %ld, '%s', %.2f)", r.id, r.group, r.name,
                  r.price);
    return text;
}

std::string probeText(long id) { return "SELECT * FROM BENCH WHERE ID = " + std::to_string(id); }

struct Times {
    double inserts = 0, scanAll = 0, scanWhere = 0, probes = 0;
    // These counts let main check that both sides did equal work; they are sums over all probes in
    // the case of rowsProbed.
    long rowsAll = 0, rowsWhere = 0, rowsProbed = 0;
};

[[noreturn]] void die(const std::string &what) {
    std::fprintf(stderr, "sql_bench: %s\n", what.c_str());
    std::exit(1);
}

void check(const host::SqlOutcome &outcome, const std::string &what) {
    if (!outcome.ok()) die(what + ": " + host::describeFailure(outcome));
}

// Appends rows first..last to the server's table file through the engine.
void appendThroughEngine(const std::string &dir, long first, long last) {
    // Works on the table file directly, so the server session must have closed the database first;
    // the table is opened for exclusive use. When all rows were already inserted, first is greater
    // than last and the loop adds nothing.
    XbaseSettings settings;
    xbase_init(&settings);
    settings.exclusive = 1;
    XbaseTable *table = xbase_open(&settings, (dir + "/bench").c_str());
    if (!table) die("engine cannot open " + dir + "/bench.dbf: " + std::to_string(settings.errorCode));
    XbaseField *id = xbase_fieldByName(table, "ID"), *group = xbase_fieldByName(table, "GRP");
    XbaseField *name = xbase_fieldByName(table, "NAME"), *price = xbase_fieldByName(table, "PRICE");
    if (!id || !group || !name || !price) die("the table lacks a field");
    for (long i = first; i <= last; ++i) {
        RowValues r = rowValues(i);
        // The order matters: start a record, blank it, assign the four fields, then append. The
        // field pointers are looked up once before the loop and refer to the table's current
        // record.
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignLong(id, r.id);
        xbase_assignLong(group, r.group);
        xbase_assignText(name, r.name);
        xbase_assignDouble(price, r.price);
        if (xbase_append(table) != 0) die("engine append failed");
    }
    if (xbase_close(table) != 0) die("engine close failed");
}

Times runServer(const Options &options, const std::vector<long> &probes) {
    host::setAllocatorLedger(false); // test support, off as in the host program
    Times t;
    std::string dir = options.dir + "/server";
    std::filesystem::create_directories(dir);
    host::DatabaseClient client;
    std::string error;
    // The module name is joined from adjacent string literals, so SQL_BENCH_FLAVOUR has to be
    // defined as a string literal.
    if (!client.load(host::builtModulePath("tabsrv" SQL_BENCH_FLAVOUR), error)) die(error);
    client.registerClient();
    host::SqlSession session(client);
    check(session.createDatabase(dir), "CREATE DATABASE");
    check(session.openDatabase(dir), "open");
    check(session.execute(kCreate), "CREATE TABLE");

    Clock::time_point start = Clock::now();
    for (long i = 1; i <= options.inserts; ++i) check(session.execute(insertText(i)), "INSERT");
    t.inserts = secondsSince(start);

    // The session lets go of the table here, so that the engine can extend the file and add the
    // tag, and opens it again afterwards. All of this falls between two timings and is not
    // counted.
    session.closeDatabase();
    appendThroughEngine(dir, options.inserts + 1, options.rows);
    // The tag is added after the last append, so it is built over the complete table, as the
    // SQLite index is.
    if (int status = sqlIndexTag_add(dir.c_str(), "BENCH", "ID", "ID"); status != 0)
        die("index tag: " + std::to_string(status));
    check(session.openDatabase(dir), "reopen");

    start = Clock::now();
    check(session.countRows(kScanAll, t.rowsAll), kScanAll);
    t.scanAll = secondsSince(start);

    start = Clock::now();
    check(session.countRows(kScanWhere, t.rowsWhere), kScanWhere);
    t.scanWhere = secondsSince(start);

    start = Clock::now();
    for (long id : probes) {
        long found = 0;
        check(session.countRows(probeText(id), found), probeText(id));
        // Ids are unique, so each probe should find one row, and the sum should equal the number
        // of probes.
        t.rowsProbed += found;
    }
    t.probes = secondsSince(start);

    session.closeDatabase();
    // Sent after the database is closed and the last time is taken, so shutting the server down is
    // not part of any figure.
    ServerRequest terminate = host::makeRequest(DS_Terminate);
    client.process(terminate);
    return t;
}

// Accepts the three codes that are not errors: SQLITE_OK from most calls, and SQLITE_ROW or
// SQLITE_DONE from sqlite3_step.
void sqliteCheck(int status, sqlite3 *db, const std::string &what) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW)
        die("sqlite: " + what + ": " + sqlite3_errmsg(db));
}

// Steps through a query reading every value as text; the row count.
long sqliteRows(sqlite3 *db, const std::string &sql) {
    sqlite3_stmt *statement = nullptr;
    sqliteCheck(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db, sql);
    long rows = 0;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        size_t bytes = 0;
        // Taking the length of each value's text makes SQLite convert it and makes this side read
        // it. sqlite3_column_text returns a null pointer for an SQL NULL, so this relies on every
        // row having all four values.
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            bytes += std::strlen(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
        // Using the byte total in the count keeps the reads from being dropped as unused. The ID
        // is never empty, so every row adds one.
        rows += bytes > 0;
    }
    // The loop ends on any status other than SQLITE_ROW; SQLITE_DONE passes here, while a real
    // error ends the run instead of giving a short count.
    sqliteCheck(status, db, sql);
    sqlite3_finalize(statement);
    return rows;
}

Times runSqlite(const Options &options, const std::vector<long> &probes) {
    Times t;
    std::string path = options.dir + "/bench.sqlite";
    ::unlink(path.c_str());
    sqlite3 *db = nullptr;
    sqliteCheck(sqlite3_open(path.c_str(), &db), db, "open");
    // Set before the table is created, so that every later write, timed or not, runs under the
    // same settings.
    sqliteCheck(sqlite3_exec(db, kSqliteDurability, nullptr, nullptr, nullptr), db, kSqliteDurability);
    sqliteCheck(sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr), db, kCreate);

    Clock::time_point start = Clock::now();
    for (long i = 1; i <= options.inserts; ++i) {
        std::string sql = insertText(i);
        sqliteCheck(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql);
    }
    t.inserts = secondsSince(start);

    // The untimed rows go in as one transaction with one prepared statement, which avoids a commit
    // and a parse for each row. The timed INSERT statements above commit one by one.
    sqliteCheck(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *insert = nullptr;
    sqliteCheck(sqlite3_prepare_v2(db, "INSERT INTO BENCH VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db,
                "insert");
    for (long i = options.inserts + 1; i <= options.rows; ++i) {
        RowValues r = rowValues(i);
        sqlite3_bind_int64(insert, 1, r.id);
        sqlite3_bind_int64(insert, 2, r.group);
        // SQLITE_TRANSIENT makes SQLite copy the name at once, since r lives only for one pass of
        // the loop.
        sqlite3_bind_text(insert, 3, r.name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, r.price);
        sqliteCheck(sqlite3_step(insert), db, "insert");
        // A statement that has been stepped must be reset before it can be bound and run with the
        // next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqliteCheck(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqliteCheck(sqlite3_exec(db, "CREATE INDEX BENCH_ID ON BENCH (ID)", nullptr, nullptr, nullptr), db,
                "index");

    start = Clock::now();
    t.rowsAll = sqliteRows(db, kScanAll);
    t.scanAll = secondsSince(start);

    start = Clock::now();
    t.rowsWhere = sqliteRows(db, kScanWhere);
    t.scanWhere = secondsSince(start);

    start = Clock::now();
    // The statement text, its preparation and its finalization are all inside the timing for each
    // probe, so the figure is for whole queries and not for bare index lookups.
    for (long id : probes) t.rowsProbed += sqliteRows(db, probeText(id));
    t.probes = secondsSince(start);

    sqlite3_close(db);
    ::unlink(path.c_str());
    return t;
}

// Takes times, not rates: for 2,000 statements at 0.5 s and 0.25 s it prints 4000 and 8000 per
// second and a ratio of 2.00.
void printLine(const char *what, double count, double server, double sqlite, const char *unit) {
    std::printf("  %-34s %12.0f %12.0f %s/s   %6.2f\n", what, count / server, count / sqlite, unit,
                server / sqlite);
}

bool parseOptions(int argc, char **argv, Options &options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference and moves it past the value it reads. Text without a leading
        // number converts to 0, which is refused along with negative values.
        auto number = [&](long &out) {
            if (i + 1 >= argc) return false;
            out = std::strtol(argv[++i], nullptr, 10);
            return out > 0;
        };
        // A number that is missing or refused makes its branch false, and the chain then runs down
        // to the final return false. Options apply from left to right, so --full --rows 5 leaves 5
        // rows.
        if (arg == "--full")
            options.rows = 1000000;
        else if (arg == "--rows" && number(options.rows))
            continue;
        else if (arg == "--inserts" && number(options.inserts))
            continue;
        else if (arg == "--probes" && number(options.probes))
            continue;
        else if (arg == "--dir" && i + 1 < argc)
            options.dir = argv[++i];
        else
            return false;
    }
    // The timed INSERT statements are part of the table, so --rows 1000 also lowers the default
    // 2,000 inserts to 1,000 and leaves nothing to append.
    if (options.inserts > options.rows) options.inserts = options.rows;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--full | --rows N] [--inserts N] [--probes N] [--dir DIRECTORY]\n",
                     argv[0]);
        return 2;
    }
    // Remembers whether the directory was made here, because only then is it removed at the end;
    // one given with --dir is kept.
    bool scratch = options.dir.empty();
    if (scratch) {
        char pattern[] = "/tmp/sql-bench-XXXXXX";
        const char *made = mkdtemp(pattern);
        if (!made) die("no scratch directory");
        options.dir = made;
    }
    // The fixed seed repeats the same probes in every run with the same options. The modulo and
    // the + 1 map each draw to an existing id from 1 to rows; ids may repeat.
    std::mt19937 random(2024);
    std::vector<long> probes;
    for (long i = 0; i < options.probes; ++i) probes.push_back(long(random() % options.rows) + 1);

    std::printf("tabsrv%s against SQLite %s: %ld rows, %ld INSERT statements, %ld indexed queries\n",
                SQL_BENCH_FLAVOUR, sqlite3_libversion(), options.rows, options.inserts, options.probes);
    std::printf("  SQLite at the server's durability (%s: no journal, no sync)\n", kSqliteDurability);
    // Read before either side starts, because the children's peaks begin from what the parent
    // already holds; it is printed beside them for that reason.
    const long parentPeak = bench::peakKilobytes();
    bench::Apart<Times> serverRun, sqliteRun;
    if (!bench::runApart<Times>([&] { return runServer(options, probes); }, serverRun))
        die("the server side failed");
    if (!bench::runApart<Times>([&] { return runSqlite(options, probes); }, sqliteRun))
        die("the SQLite side failed");
    const Times &server = serverRun.result, &sqlite = sqliteRun.result;
    // Times are worth comparing only for equal results, so any difference in the three counts ends
    // the run before a rate is printed.
    if (server.rowsAll != sqlite.rowsAll || server.rowsWhere != sqlite.rowsWhere ||
        server.rowsProbed != sqlite.rowsProbed)
        die("the two sides found different rows: " + std::to_string(server.rowsAll) + "/" +
            std::to_string(sqlite.rowsAll) + ", " + std::to_string(server.rowsWhere) + "/" +
            std::to_string(sqlite.rowsWhere) + ", " + std::to_string(server.rowsProbed) + "/" +
            std::to_string(sqlite.rowsProbed));

    std::printf("  %-34s %12s %12s        %s\n", "", "server", "SQLite", "time ratio");
    printLine("INSERT statements", double(options.inserts), server.inserts, sqlite.inserts, "stmt");
    printLine("fetch, all rows", double(server.rowsAll), server.scanAll, sqlite.scanAll, "rows");
    // The rate counts all rows of the table and not the 1% that match, since the condition is on a
    // column without an index.
    printLine("fetch, WHERE GRP = 7 (table rows)", double(options.rows), server.scanWhere, sqlite.scanWhere,
              "rows");
    printLine("indexed equality (ID = k)", double(options.probes), server.probes, sqlite.probes, "qry ");
    std::printf(
        "  (%ld rows matched the WHERE; times: server %.3f %.3f %.3f %.3f s, SQLite %.3f %.3f %.3f %.3f s)\n",
        server.rowsWhere, server.inserts, server.scanAll, server.scanWhere, server.probes, sqlite.inserts,
        sqlite.scanAll, sqlite.scanWhere, sqlite.probes);
    std::printf("  peak resident set, each side in its own process: server %ld KB, SQLite %ld KB, ratio %.2f "
                "(both counted from the %ld KB of the parent at the fork)\n",
                serverRun.peakKilobytes, sqliteRun.peakKilobytes,
                double(serverRun.peakKilobytes) / double(sqliteRun.peakKilobytes), parentPeak);
    if (scratch) {
        std::error_code ignored;
        std::filesystem::remove_all(options.dir, ignored);
    }
    return 0;
}
