// An equality condition on an indexed column, answered through its tag,
// against the same condition answered by the filtered scan of the whole
// table, in the same run, on one table of N rows (default 1,000,000):
//   S1 = v   matches 0.01% of the rows (S1 is the row number mod 10000)
//   S2 = v   matches 1% of the rows    (S2 is the row number mod 100)
// Each condition is parsed from SQL text and walked to its end the way a
// cursor walks it, reading a field of every row found. Prints the times,
// the scan / tag ratio of each, and how the tag's time grows with the rows
// found (it must follow them, not the table's size). Where the build has
// SQLite, the same rows and indexes in SQLite answer the same equalities
// as a second reference (tag / SQLite; above 1: SQLite is faster), at the
// server's durability (journal_mode=OFF, synchronous=OFF). The engine side
// and SQLite each run in a process of their own, so that each side's peak
// memory, printed at the end, is its own.
//   sql_index_bench_fp [rows] [repeats] [directory]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef SQL_INDEX_BENCH_SQLITE
#include <sqlite3.h>
#endif

#include "apx_allocator.h"
#include "base/engine_services.h"
#include "host_control.h"
#include "run_apart.h"
#include "sql/index/index_walk.h"
#include "sql/lex/lexer.h"
#include "sql/parse/parser.h"
#include "sql/parse/tree_destroy.h"
#include "xbase/xbase.h"

using namespace dbserver;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool buildTable(XbaseSettings *settings, const std::string &path, long rows) {
    const XbaseFieldInfo fields[] = {
        {"ID", 'N', 8, 0}, {"S1", 'N', 6, 0}, {"S2", 'N', 4, 0}, {"NAME", 'C', 20, 0}, {nullptr, 0, 0, 0}};
    XbaseTable *table = xbase_create(settings, path.c_str(), fields, nullptr);
    if (!table) return false;
    XbaseField *id = xbase_fieldByName(table, "ID");
    XbaseField *s1 = xbase_fieldByName(table, "S1");
    XbaseField *s2 = xbase_fieldByName(table, "S2");
    XbaseField *name = xbase_fieldByName(table, "NAME");
    char text[32];
    for (long i = 0; i < rows; ++i) {
        if (xbase_appendStart(table, 0) != 0) return false;
        xbase_blankRecord(table);
        xbase_assignLong(id, i + 1);
        xbase_assignLong(s1, i % 10000);
        xbase_assignLong(s2, i % 100);
        std::snprintf(text, sizeof text, "row %ld", i + 1);
        xbase_assignText(name, text);
        if (xbase_append(table) != 0) return false;
    }
    return xbase_close(table) == 0;
}

// Builds the tags on S1 and S2, printing the time of each.
bool addTags(XbaseSettings *settings, const std::string &path) {
    XbaseTable *table = xbase_open(settings, path.c_str());
    if (!table) return false;
    const XbaseTagInfo tags[] = {{"S1", "S1", nullptr, 0, 0}, {"S2", "S2", nullptr, 0, 0}};
    bool ok = true;
    for (const XbaseTagInfo &tag : tags) {
        Clock::time_point start = Clock::now();
        ok = ok && xbase_tagCreate(table, &tag) == 0;
        std::printf("  tag %s built in %.2f s\n", tag.name, secondsSince(start));
    }
    return xbase_close(table) == 0 && ok;
}

struct Walked {
    long rows = 0;
    int indexed = 0;
    int status = 0;
    long checksum = 0;
};

// Parses and walks the condition over the table, reading ID of every row.
Walked walkCondition(XbaseTable *table, const std::string &where) {
    Walked out;
    std::string sql = "SELECT * FROM T WHERE " + where;
    if (setLexInput(sql.c_str()) != 0) return out;
    StmtObj *statement = parseStatement();
    if (!statement) {
        out.status = -1;
        return out;
    }
    auto *select = static_cast<SelectStmt *>(statement->record);
    auto *walk = new ConditionWalk();
    XbaseField *id = xbase_fieldByName(table, "ID");
    out.status = beginConditionWalk(walk, select->where, table, nullptr);
    out.indexed = walk->indexed;
    while (out.status == 0 && !walk->atEnd) {
        ++out.rows;
        out.checksum += xbase_fieldLong(id);
        out.status = nextConditionRow(walk);
    }
    delete walk;
    destroySqlStatement(statement);
    dlmSystem_apxFree(statement);
    return out;
}

// The best of `repeats` runs, in seconds.
double timeWalk(XbaseTable *table, const std::string &where, int repeats, Walked *result) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point start = Clock::now();
        *result = walkCondition(table, where);
        best = std::min(best, secondsSince(start));
    }
    return best;
}

#ifdef SQL_INDEX_BENCH_SQLITE
// The same rows in SQLite with an index on each of S1 and S2.
sqlite3 *buildSqlite(const std::string &path, long rows) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return nullptr;
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE t (id INTEGER, s1 INTEGER, s2 INTEGER, name TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    char text[32];
    for (long i = 0; i < rows; ++i) {
        std::snprintf(text, sizeof text, "row %ld", i + 1);
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_int64(insert, 2, i % 10000);
        sqlite3_bind_int64(insert, 3, i % 100);
        sqlite3_bind_text(insert, 4, text, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE INDEX t_s1 ON t (s1); CREATE INDEX t_s2 ON t (s2)", nullptr, nullptr, nullptr);
    return db;
}

// The best of `repeats` runs of the query, reading id of every row.
double timeSqlite(sqlite3 *db, const std::string &where, int repeats, long *rows, long *checksum) {
    double best = 1e30;
    std::string sql = "SELECT id FROM t WHERE " + where;
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point start = Clock::now();
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr);
        *rows = 0;
        *checksum = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            ++*rows;
            *checksum += static_cast<long>(sqlite3_column_int64(query, 0));
        }
        sqlite3_finalize(query);
        best = std::min(best, secondsSince(start));
    }
    return best;
}
#endif

struct Query {
    const char *where;
    const char *selectivity;
    long expected;
};

// The engine side: the table, its tags and each query by tag and by scan.
struct EngineResults {
    bool ok = false;
    Walked byTag[2], byScan[2];
    double tag[2] = {0, 0}, scan[2] = {0, 0};
};

EngineResults runEngine(const std::string &directory, long rows, int repeats, const Query *queries) {
    host::setAllocatorLedger(false); // test support, off as in the host program
    EngineResults out;
    engine_initSettings();
    XbaseSettings settings;
    xbase_init(&settings);
    const std::string indexedPath = directory + "/t";
    const std::string plainPath = directory + "/scan";
    Clock::time_point start = Clock::now();
    if (!buildTable(&settings, indexedPath, rows)) {
        std::fprintf(stderr, "building the table failed\n");
        return out;
    }
    std::filesystem::copy_file(indexedPath + ".dbf", plainPath + ".dbf");
    std::printf("  table written in %.2f s\n", secondsSince(start));
    if (!addTags(&settings, indexedPath)) {
        std::fprintf(stderr, "building the tags failed\n");
        return out;
    }
    XbaseTable *indexed = xbase_open(&settings, indexedPath.c_str());
    settings.autoOpen = 0;
    XbaseTable *plain = xbase_open(&settings, plainPath.c_str());
    if (!indexed || !plain) {
        std::fprintf(stderr, "opening the tables failed\n");
        return out;
    }
    for (int q = 0; q < 2; ++q) {
        out.tag[q] = timeWalk(indexed, queries[q].where, repeats, &out.byTag[q]);
        out.scan[q] = timeWalk(plain, queries[q].where, repeats, &out.byScan[q]);
    }
    xbase_close(indexed);
    xbase_close(plain);
    lexReleaseText();
    out.ok = true;
    return out;
}

// The SQLite reference: the same rows, each query's rows, sum and time.
struct SqliteResults {
    bool ok = false;
    long rows[2] = {0, 0}, checksum[2] = {0, 0};
    double time[2] = {0, 0};
};

SqliteResults runSqlite(const std::string &directory, long rows, int repeats, const Query *queries) {
    SqliteResults out;
#ifdef SQL_INDEX_BENCH_SQLITE
    sqlite3 *db = buildSqlite(directory + "/reference.db", rows);
    if (!db) {
        std::fprintf(stderr, "building the SQLite reference failed\n");
        return out;
    }
    for (int q = 0; q < 2; ++q)
        out.time[q] = timeSqlite(db, queries[q].where, repeats, &out.rows[q], &out.checksum[q]);
    sqlite3_close(db);
    out.ok = true;
#else
    (void)directory, (void)rows, (void)repeats, (void)queries;
#endif
    return out;
}

} // namespace

int main(int argc, char **argv) {
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    std::string directory = argc > 3 ? argv[3] : "";
    if (rows < 10000 || repeats < 1) {
        std::fprintf(stderr, "usage: %s [rows >= 10000] [repeats] [directory]\n", argv[0]);
        return 2;
    }
    bool own = directory.empty();
    if (own) {
        char pattern[] = "/tmp/sql-index-bench-XXXXXX";
        const char *made = mkdtemp(pattern);
        if (!made) return 1;
        directory = made;
    }
    const Query queries[] = {
        {"S1 = 4321", "0.01%", rows / 10000},
        {"S2 = 42", "1%", rows / 100},
    };

    std::printf("SQL index use, %s flavour: %ld rows, best of %d\n", TABSRV_FLAVOUR, rows, repeats);
    const long parentPeak = bench::peakKilobytes();
    bench::Apart<EngineResults> engine;
    bench::Apart<SqliteResults> reference;
    bool ran = bench::runApart<EngineResults>([&] { return runEngine(directory, rows, repeats, queries); },
                                              engine) &&
               engine.result.ok;
#ifdef SQL_INDEX_BENCH_SQLITE
    ran = ran &&
          bench::runApart<SqliteResults>([&] { return runSqlite(directory, rows, repeats, queries); },
                                         reference) &&
          reference.result.ok;
    std::printf("  SQLite at the server's durability (journal_mode=OFF, synchronous=OFF)\n");
#endif
    if (!ran) return 1;
    const EngineResults &e = engine.result;
    int failures = 0;
    std::printf("  %-10s %-6s %9s %12s %12s %12s\n", "condition", "share", "rows", "tag ms", "scan ms",
                "scan / tag");
    for (int q = 0; q < 2; ++q) {
        const Walked &byTag = e.byTag[q], &byScan = e.byScan[q];
        std::printf("  %-10s %-6s %9ld %12.3f %12.3f %12.1f\n", queries[q].where, queries[q].selectivity,
                    byTag.rows, e.tag[q] * 1e3, e.scan[q] * 1e3, e.scan[q] / e.tag[q]);
        if (byTag.indexed != 1 || byScan.indexed != 0 || byTag.status != 0 || byScan.status != 0 ||
            byTag.rows != byScan.rows || byTag.checksum != byScan.checksum ||
            byTag.rows < queries[q].expected) {
            std::fprintf(stderr, "  %s: tag and scan disagree (rows %ld / %ld, status %d / %d)\n",
                         queries[q].where, byTag.rows, byScan.rows, byTag.status, byScan.status);
            ++failures;
        }
#ifdef SQL_INDEX_BENCH_SQLITE
        const SqliteResults &r = reference.result;
        std::printf("  %-10s %-6s %9ld %12s %12.3f %12s  tag / SQLite %.2f\n", "  SQLite", "", r.rows[q], "",
                    r.time[q] * 1e3, "", e.tag[q] / r.time[q]);
        if (r.rows[q] != byTag.rows || r.checksum[q] != byTag.checksum) {
            std::fprintf(stderr, "  %s: SQLite found other rows\n", queries[q].where);
            ++failures;
        }
#endif
    }
    std::printf("  tag time 1%% / 0.01%%: %.1f for %ld times the rows\n", e.tag[1] / e.tag[0],
                (rows / 100) / std::max(1L, rows / 10000));
#ifdef SQL_INDEX_BENCH_SQLITE
    std::printf("  peak resident set, each side in its own process: engine %ld KB, SQLite %ld KB, ratio %.2f "
                "(both counted from the %ld KB of the parent at the fork)\n",
                engine.peakKilobytes, reference.peakKilobytes,
                double(engine.peakKilobytes) / double(reference.peakKilobytes), parentPeak);
#else
    std::printf("  peak resident set of the engine side, in its own process: %ld KB (the parent at the fork: "
                "%ld KB)\n",
                engine.peakKilobytes, parentPeak);
#endif

    if (own) {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    return failures == 0 ? 0 : 1;
}
