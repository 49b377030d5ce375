// The engine against SQLite on the same rows, in the same run:
//   1. append N rows to a table with one index tag (SQLite: one table, one
//      index, one transaction),
//   2. seek S random keys that exist and read a field of each row,
//   3. scan the whole table with a filter, reading a field of each match,
//   4. many equal keys: D rows whose two tagged columns (one character, one
//      numeric) hold 100 distinct values each, so D/100 rows per key; build
//      both tags over the finished table, then append the D rows again to a
//      table that has both tags (SQLite: CREATE INDEX after the inserts, then
//      inserts into indexed columns). Equal keys must cost what distinct
//      keys cost: the times grow with D, not with D times the rows per key.
// Prints each time and the ratio engine / SQLite (below 1: the engine is
// faster), with the files' sizes and each side's peak memory: every side of
// every phase runs in a child process of its own, which makes its rows, does
// the work and reports its times and its peak resident size.
//
// SQLite runs with journal_mode=OFF and synchronous=OFF: the engine keeps no
// log and never syncs, so both sides give the same durability.
//   xbase_bench_fp [rows] [seeks] [directory] [rows with equal keys]
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "xbase/xbase.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Gives 0 when the file cannot be examined, so a missing index file shows up as 0 bytes in the
// printout and does not end the run.
long fileSize(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

// The peak of the calling process since it began. It never goes down, so it has to be read after
// the work that is to be measured.
long peakKilobytes() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Row {
    // Ten characters and the closing zero: "K" and nine digits, the width of the KEY column.
    char key[11];
    char name[21];
    long id;
    double value;
};

// The seed is fixed and both random draws of a row come from one generator, name first and then
// value. Each child therefore builds the same rows, and the counts of the two sides can be
// compared. Another draw order would change the data.
std::vector<Row> makeRows(long n) {
    std::mt19937 random(2024);
    std::vector<Row> rows(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        Row &r = rows[size_t(i)];
        r.id = i + 1;
        // Unique keys in random order: a scrambled counter.
        unsigned long scrambled = (unsigned long)((uint64_t(i) * 2654435761u) % 4294967291u);
        // Zero padding keeps each key at ten characters. Counter 0 gives K000000000. Counter 1
        // gives 2654435761, cut to K654435761. Counter 2 gives 5308871522, which the modulus
        // brings to 1013904231 and the cut to K013904231.
        std::snprintf(r.key, sizeof r.key, "K%09lu", scrambled % 1000000000ul);
        std::snprintf(r.name, sizeof r.name, "name %ld", long(random() % 100000));
        // Values run from 0.00 to 999.99 in steps of 0.01, so the filter "above 500.00" used by
        // both scans takes about half of the rows.
        r.value = double(random() % 100000) / 100.0;
    }
    return rows;
}

// Crosses the pipe of inChild as raw bytes, so it must stay free of strings, vectors and pointers.
// The counts are there to show that both sides did the same work.
struct Times {
    double append = 0, seek = 0, scan = 0;
    long matches = 0, found = 0;
};

// Appends, seeks and scans on one table, each timed on its own. A failed create or append ends the
// process with status 1, which inChild in the parent reports as a failed child.
Times runEngine(const std::vector<Row> &rows, const std::vector<size_t> &probes, const std::string &dir) {
    Times t;
    XbaseSettings settings;
    xbase_init(&settings);
    settings.exclusive = 1;
    // The path has no extension. Leftovers of an earlier run are removed for both index formats,
    // and a file that isn't there is no error, as the results of unlink are ignored.
    std::string path = dir + "/bench_engine";
    ::unlink((path + ".dbf").c_str());
    ::unlink((path + ".cdx").c_str());
    ::unlink((path + ".mdx").c_str());
    const XbaseFieldInfo fields[] = {{"ID", 'N', 10, 0},
                                     {"KEY", 'C', 10, 0},
                                     {"NAME", 'C', 20, 0},
                                     {"VALUE", 'N', 12, 2},
                                     {nullptr, 0, 0, 0}};
    // The tag is given at creation, so the append time includes keeping the index up to date, as
    // on the SQLite side, where the index also exists before the first insert.
    const XbaseTagInfo tags[] = {{"KEY", "KEY", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

    Clock::time_point start = Clock::now();
    XbaseTable *table = xbase_create(&settings, path.c_str(), fields, tags);
    if (!table) {
        std::fprintf(stderr, "create failed: %d\n", settings.errorCode);
        std::exit(1);
    }
    XbaseField *id = xbase_fieldByName(table, "ID"), *key = xbase_fieldByName(table, "KEY");
    XbaseField *name = xbase_fieldByName(table, "NAME"), *value = xbase_fieldByName(table, "VALUE");
    for (const Row &r : rows) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignLong(id, r.id);
        xbase_assignText(key, r.key);
        xbase_assignText(name, r.name);
        xbase_assignDouble(value, r.value);
        if (xbase_append(table) != 0) {
            std::fprintf(stderr, "append failed\n");
            std::exit(1);
        }
    }
    // Closing is inside the timed span, so work left until the close is counted, just as the
    // COMMIT is counted for SQLite.
    xbase_close(table);
    t.append = secondsSince(start);

    table = xbase_open(&settings, path.c_str());
    xbase_selectTag(table, xbase_tagByName(table, "KEY"));
    // The earlier field pointer belonged to the table that was closed, so the field has to be
    // looked up again in the reopened one.
    name = xbase_fieldByName(table, "NAME");
    start = Clock::now();
    for (size_t p : probes) {
        // Every name begins with "name", so the test on 'n' makes the code read a field without
        // changing the count. Each probe is a position in rows, so its key was appended and found
        // should equal the number of probes.
        if (xbase_seek(table, rows[p].key) == 0 && xbase_fieldText(name)[0] == 'n') ++t.found;
    }
    t.seek = secondsSince(start);

    // The scan is to run without the KEY tag that the seeks had selected.
    xbase_selectTag(table, nullptr);
    start = Clock::now();
    XbaseRelation *relation = xbase_relationInit(table);
    xbase_relationQuery(relation, "VALUE > 500.00");
    // Top goes to the first row that passes the filter and skip to the next one. Any result other
    // than 0 ends the walk.
    for (int s = xbase_relationTop(relation); s == 0; s = xbase_relationSkip(relation, 1)) {
        if (xbase_fieldText(name)[0] == 'n') ++t.matches;
    }
    // The relation works on the table, so it is freed before the table is closed.
    xbase_relationFree(relation, 0);
    t.scan = secondsSince(start);
    xbase_close(table);
    std::printf("  engine files: table %ld bytes, index %ld bytes\n", fileSize(path + ".dbf"),
                fileSize(path + (xbase_flavour() == 'F' ? ".cdx" : ".mdx")));
    return t;
}

// Serves every kind of call: open, prepare and exec report OK, while a step reports DONE or ROW.
// Any other status prints the database's own message and ends the process with status 1.
void check(int status, sqlite3 *db, const char *what) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The engine's durability: no journal, no syncs.
void sameDurability(sqlite3 *db) {
    // Has to run before BEGIN, because SQLite does not change the synchronous setting inside a
    // transaction. Both callers run it straight after opening.
    check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), db,
          "pragma");
}

// Takes the same steps as runEngine on the same rows and probes, so the two records can be
// compared field by field.
Times runSqlite(const std::vector<Row> &rows, const std::vector<size_t> &probes, const std::string &dir) {
    Times t;
    std::string path = dir + "/bench_reference.sqlite";
    ::unlink(path.c_str());
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    sameDurability(db);
    Clock::time_point start = Clock::now();
    // The BEGIN at the end puts all the inserts into one transaction. Without it each insert would
    // be a transaction of its own and the append time would mostly measure that.
    check(sqlite3_exec(db,
                       "CREATE TABLE t(id INTEGER, key TEXT, name TEXT, value REAL);"
                       "CREATE INDEX t_key ON t(key); BEGIN;",
                       nullptr, nullptr, nullptr),
          db, "create");
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db, "prepare");
    for (const Row &r : rows) {
        sqlite3_bind_int(insert, 1, int(r.id));
        // SQLITE_STATIC lets SQLite use the text in place without copying it, which holds because
        // rows outlives the statement.
        sqlite3_bind_text(insert, 2, r.key, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, r.name, -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, r.value);
        check(sqlite3_step(insert), db, "insert");
        // A statement must be reset before new values can be bound to it, here and in the seek
        // loop below.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    t.append = secondsSince(start);

    sqlite3_stmt *seek = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT name FROM t WHERE key = ?", -1, &seek, nullptr), db, "prepare");
    start = Clock::now();
    for (size_t p : probes) {
        sqlite3_bind_text(seek, 1, rows[p].key, -1, SQLITE_STATIC);
        // One step is enough, as only the first row of a key is wanted. The column is read only
        // after SQLITE_ROW, since there is no row to read otherwise.
        if (sqlite3_step(seek) == SQLITE_ROW && sqlite3_column_text(seek, 0)[0] == 'n') ++t.found;
        sqlite3_reset(seek);
    }
    t.seek = secondsSince(start);
    sqlite3_finalize(seek);

    sqlite3_stmt *scan = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT name FROM t WHERE value > 500.00", -1, &scan, nullptr), db,
          "prepare");
    start = Clock::now();
    while (sqlite3_step(scan) == SQLITE_ROW)
        if (sqlite3_column_text(scan, 0)[0] == 'n') ++t.matches;
    t.scan = secondsSince(start);
    sqlite3_finalize(scan);
    // All three statements are finalized by now. sqlite3_close refuses to close a connection that
    // still has open ones.
    sqlite3_close(db);
    std::printf("  sqlite file: %ld bytes\n", fileSize(path));
    return t;
}

// Sent through the pipe as bytes like Times, so it must hold plain values only.
struct DupTimes {
    double build = 0, append = 0;
    long perKey = 0; // rows of one key, walked in the tag after the build
};

const XbaseFieldInfo kDupFields[] = {
    {"ID", 'N', 10, 0}, {"GRP", 'C', 10, 0}, {"NUM", 'N', 6, 0}, {nullptr, 0, 0, 0}};
// The entry with the null name ends the list, and the build loop in runEngineDuplicates stops on
// it.
const XbaseTagInfo kDupTags[] = {
    {"GRP", "GRP", nullptr, 0, 0}, {"NUM", "NUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

// Both tagged columns follow i % 100, so equal keys are never appended one after another but come
// back every 100 rows. Row 142 (counting from 0) gets GRP "G042" and NUM 42. Stops with false at
// the first append that fails.
bool appendDupRows(XbaseTable *table, long n) {
    XbaseField *id = xbase_fieldByName(table, "ID"), *grp = xbase_fieldByName(table, "GRP");
    XbaseField *num = xbase_fieldByName(table, "NUM");
    char text[16];
    for (long i = 0; i < n; ++i) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignLong(id, i + 1);
        std::snprintf(text, sizeof text, "G%03ld", i % 100);
        xbase_assignText(grp, text);
        xbase_assignLong(num, i % 100);
        if (xbase_append(table) != 0) return false;
    }
    return true;
}

void removeEngineFiles(const std::string &path) {
    ::unlink((path + ".dbf").c_str());
    ::unlink((path + ".cdx").c_str());
    ::unlink((path + ".mdx").c_str());
}

// Fills a table without tags and times only the building of the tags. Then it starts again with an
// empty table that has both tags and times the appends.
DupTimes runEngineDuplicates(long n, const std::string &dir) {
    DupTimes t;
    XbaseSettings settings;
    xbase_init(&settings);
    settings.exclusive = 1;
    std::string path = dir + "/bench_engine_dups";
    removeEngineFiles(path);
    XbaseTable *table = xbase_create(&settings, path.c_str(), kDupFields, nullptr);
    if (!table || !appendDupRows(table, n)) {
        std::fprintf(stderr, "duplicates: filling the table failed\n");
        std::exit(1);
    }
    Clock::time_point start = Clock::now();
    for (const XbaseTagInfo *tag = kDupTags; tag->name; ++tag) {
        if (xbase_tagCreate(table, tag) != 0) {
            std::fprintf(stderr, "duplicates: tag %s failed\n", tag->name);
            std::exit(1);
        }
    }
    t.build = secondsSince(start);
    // Every row of one key, in tag order.
    xbase_selectTag(table, xbase_tagByName(table, "NUM"));
    XbaseField *num = xbase_fieldByName(table, "NUM");
    // The seek lands on the first entry of key 42 and the skips follow the selected tag until the
    // value changes or the tag ends. With 1000 rows this counts 10: IDs 43, 143 and so on up to
    // 943.
    for (int s = xbase_seek(table, "42"); s == 0 && xbase_fieldLong(num) == 42; s = xbase_skip(table, 1))
        ++t.perKey;
    xbase_close(table);

    // The second part uses the same path, so the closed table and its index must be gone before
    // the create.
    removeEngineFiles(path);
    start = Clock::now();
    table = xbase_create(&settings, path.c_str(), kDupFields, kDupTags);
    if (!table || !appendDupRows(table, n)) {
        std::fprintf(stderr, "duplicates: appending with tags failed\n");
        std::exit(1);
    }
    xbase_close(table);
    t.append = secondsSince(start);
    removeEngineFiles(path);
    return t;
}

DupTimes runSqliteDuplicates(long n, const std::string &dir) {
    DupTimes t;
    std::string path = dir + "/bench_reference_dups.sqlite";
    // Takes the database as an argument because it fills two in turn. The caller must have opened
    // a transaction and commits it afterwards.
    auto insertRows = [&](sqlite3 *db) {
        sqlite3_stmt *insert = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr), db, "prepare");
        char text[16];
        for (long i = 0; i < n; ++i) {
            std::snprintf(text, sizeof text, "G%03ld", i % 100);
            sqlite3_bind_int(insert, 1, int(i + 1));
            // The buffer is rewritten on each turn, so SQLite is told to keep a copy of its own.
            sqlite3_bind_text(insert, 2, text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, int(i % 100));
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    };
    ::unlink(path.c_str());
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    sameDurability(db);
    check(sqlite3_exec(db, "CREATE TABLE t(id INTEGER, grp TEXT, num INTEGER); BEGIN;", nullptr, nullptr,
                       nullptr),
          db, "create");
    insertRows(db);
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    // Started after the COMMIT, so that only the two index builds are timed and not the inserts.
    Clock::time_point start = Clock::now();
    check(sqlite3_exec(db, "CREATE INDEX t_grp ON t(grp); CREATE INDEX t_num ON t(num);", nullptr, nullptr,
                       nullptr),
          db, "index");
    t.build = secondsSince(start);
    sqlite3_stmt *count = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE num = 42", -1, &count, nullptr), db,
          "prepare");
    if (sqlite3_step(count) == SQLITE_ROW) t.perKey = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);

    ::unlink(path.c_str());
    // This span runs from the open to the close, matching the engine's, which runs from
    // xbase_create to xbase_close.
    start = Clock::now();
    check(sqlite3_open(path.c_str(), &db), db, "open");
    sameDurability(db);
    check(sqlite3_exec(db,
                       "CREATE TABLE t(id INTEGER, grp TEXT, num INTEGER);"
                       "CREATE INDEX t_grp ON t(grp); CREATE INDEX t_num ON t(num); BEGIN;",
                       nullptr, nullptr, nullptr),
          db, "create");
    insertRows(db);
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    t.append = secondsSince(start);
    ::unlink(path.c_str());
    return t;
}

// Runs `work` in a child process and returns what it wrote back, with the
// child's peak resident size; exits on a failed child.
template <typename Result, typename Work>
Result inChild(Work work, long *peakKb) {
    int ends[2];
    if (::pipe(ends) != 0) std::exit(1);
    // The child inherits a copy of any text waiting in stdout's buffer and would print it again.
    // main turns buffering off before the first call, so nothing is waiting here.
    pid_t pid = ::fork();
    if (pid < 0) std::exit(1);
    if (pid == 0) {
        ::close(ends[0]);
        // The result goes as raw bytes, so Result must be trivially copyable. It is written before
        // the peak, and the parent has to read the two in the same order.
        Result result = work();
        long peak = peakKilobytes();
        bool ok = ::write(ends[1], &result, sizeof result) == ssize_t(sizeof result) &&
                  ::write(ends[1], &peak, sizeof peak) == ssize_t(sizeof peak);
        // _exit does not flush the stdio buffers, so this is done by hand.
        std::fflush(stdout);
        ::_exit(ok ? 0 : 1);
    }
    ::close(ends[1]);
    // The parent has closed its own write end by now. A child that dies without writing therefore
    // gives end of file here, where an open end would keep the read waiting forever.
    Result result{};
    bool ok = ::read(ends[0], &result, sizeof result) == ssize_t(sizeof result) &&
              ::read(ends[0], peakKb, sizeof *peakKb) == ssize_t(sizeof *peakKb);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A short read, a death by signal and a nonzero exit status all count as failure, so a result
    // is returned only when it arrived whole.
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a benchmark child failed\n");
        std::exit(1);
    }
    return result;
}

struct Workload {
    std::vector<Row> rows;
    std::vector<size_t> probes;
};

// Needs n of at least 1, as n is the modulus for the probes. The probes are positions in rows and
// may repeat. The fixed seed gives both sides the same ones, and s = 0 gives none.
Workload makeWorkload(long n, long s) {
    Workload w;
    w.rows = makeRows(n);
    std::mt19937 random(99);
    w.probes.resize(static_cast<size_t>(s));
    for (size_t &p : w.probes) p = size_t(random() % uint32_t(n));
    return w;
}

void printRatio(const char *what, double engine, double sqlite) {
    std::printf("  %-28s %10.3f %10.3f %8.2f\n", what, engine, sqlite, engine / sqlite);
}

} // namespace

int main(int argc, char **argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    long s = argc > 2 ? std::atol(argv[2]) : 100000;
    std::string dir = argc > 3 ? argv[3] : "/tmp";
    long d = argc > 4 ? std::atol(argv[4]) : n;
    // atol turns text that is not a number into 0, so a mistyped row count ends here too.
    if (n < 1 || s < 0) {
        std::fprintf(stderr, "usage: %s [rows] [seeks] [directory] [rows with equal keys]\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0); // children print too

    std::printf("xbase engine (%s flavour) against SQLite %s: %ld rows, %ld seeks\n",
                xbase_flavour() == 'F' ? ".cdx" : ".mdx", sqlite3_libversion(), n, s);
    std::printf(
        "  SQLite with journal_mode=OFF, synchronous=OFF (the engine keeps no log and never syncs)\n");
    long rowsKb = 0, sqliteKb = 0, engineKb = 0;
    // This child makes the workload and nothing else, so its peak is the share of the rows and
    // probes in the other two. The workload is made inside each child because rows held by the
    // parent would be counted in every child's peak.
    inChild<long>(
        [&] {
            Workload w = makeWorkload(n, s);
            return long(w.rows.size());
        },
        &rowsKb);
    // inChild waits for its child, so the two sides run one after the other and do not compete for
    // the machine.
    Times sql = inChild<Times>(
        [&] {
            Workload w = makeWorkload(n, s);
            return runSqlite(w.rows, w.probes, dir);
        },
        &sqliteKb);
    Times eng = inChild<Times>(
        [&] {
            Workload w = makeWorkload(n, s);
            return runEngine(w.rows, w.probes, dir);
        },
        &engineKb);
    // Different counts mean that the two sides did not do the same work, and the ratios below then
    // compare unlike things.
    if (eng.found != sql.found || eng.matches != sql.matches)
        std::printf("  MISMATCH: found %ld/%ld, matches %ld/%ld\n", eng.found, sql.found, eng.matches,
                    sql.matches);
    std::printf("  %-28s %10s %10s %8s\n", "", "engine s", "sqlite s", "ratio");
    printRatio("append with one index", eng.append, sql.append);
    printRatio("random seeks", eng.seek, sql.seek);
    printRatio("filtered full scan", eng.scan, sql.scan);
    std::printf("  peak memory, each side in its own process: engine %ld KB, SQLite %ld KB "
                "(%ld KB of each is the rows and probes made before the work)\n",
                engineKb, sqliteKb, rowsKb);
    std::printf("  rows matched by the filter: %ld; keys found: %ld\n", eng.matches, eng.found);

    // A fourth argument of 0 leaves out this phase; without that argument it uses as many rows as
    // the first.
    if (d > 0) {
        std::printf("many equal keys: %ld rows, 100 values per tagged column (%ld rows per key)\n", d,
                    d / 100);
        long sqlDupKb = 0, engDupKb = 0;
        DupTimes sqlDup = inChild<DupTimes>([&] { return runSqliteDuplicates(d, dir); }, &sqlDupKb);
        DupTimes engDup = inChild<DupTimes>([&] { return runEngineDuplicates(d, dir); }, &engDupKb);
        if (engDup.perKey != sqlDup.perKey)
            std::printf("  MISMATCH: rows of one key %ld/%ld\n", engDup.perKey, sqlDup.perKey);
        std::printf("  %-28s %10s %10s %8s\n", "", "engine s", "sqlite s", "ratio");
        printRatio("build two tags", engDup.build, sqlDup.build);
        printRatio("append with two tags", engDup.append, sqlDup.append);
        std::printf("  peak memory, each side in its own process: engine %ld KB, SQLite %ld KB\n", engDupKb,
                    sqlDupKb);
        std::printf("  rows of one key walked in the tag: %ld\n", engDup.perKey);
    }
    return 0;
}
