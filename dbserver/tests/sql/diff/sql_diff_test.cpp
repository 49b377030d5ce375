// The server against SQLite on random tables and statements, end to end
// through the module's exports, on both modules. Each round makes a new
// database with one random table and an indexed copy of it (every column a
// tag, made through the engine and named in the catalog), fills both and
// SQLite with the same rows, and runs random statements on all three:
// every SELECT gives the same rows on both tables as in SQLite (compared as
// sorted multisets), and after every data-changing statement both tables
// hold what SQLite holds and the rows-touched answer (0 or 4081) agrees
// with SQLite's count. Seeded, and bounded in time:
//   TESSA_SQL_DIFF_SEED      first round's seed (rounds count up from it)
//   TESSA_SQL_DIFF_SECONDS   time per module (default 6)
//   TESSA_SQL_DIFF_SHOW      set: print the last round's statements
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "server_fixture.h"
#include "sql_diff_generator.h"
#include "sql_index_tag.h"
#include "sql_session.h"
#include "sqlite_reference.h"

namespace {

using namespace sqldiff;
using host::SqlOutcome;
using host::SqlRows;

constexpr const char *kTable = "TAB";
constexpr const char *kIndexedTable = "TABX";
constexpr int kRowsAtMost = 60;
constexpr int kStatementsPerRound = 40;

// Owns a temporary directory for one round and removes it with all its contents. An empty path
// means it could not be made, and the destructor then leaves the disk alone.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array
        // and not a string constant.
        char pattern[] = "/tmp/sql-diff-XXXXXX";
        const char *made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// An empty variable counts as unset. Text without leading digits reads as 0.
long environmentNumber(const char *name, long fallback) {
    const char *text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

std::string showRows(const std::vector<Row> &rows) {
    std::string out;
    size_t shown = 0;
    for (const Row &row : rows) {
        // Prints at most 30 rows, then the total, to keep a failure message readable.
        if (++shown > 30) {
            out += "  ... (" + std::to_string(rows.size()) + " rows)\n";
            break;
        }
        out += " ";
        for (const std::string &value : row) out += " [" + value + "]";
        out += "\n";
    }
    return out.empty() ? "  (no rows)\n" : out;
}

// The type number the server must report for a result column. INTEGER, SMALLINT and NUMERIC(n)
// columns are all Kind::Integer, so each has to come back as 4.
uint16_t wireType(Kind kind) { return kind == Kind::Text ? 1 : kind == Kind::Integer ? 4 : 2; }

class SqlDiffTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The last two characters of the test parameter select the tag library built to go with
        // the module under test.
        std::string flavour = GetParam().substr(GetParam().size() - 2);
        std::string library = std::string(TESSA_SQL_TAG_DIR) + "/libtessa_sql_tag_" + flavour + ".so";
        std::string error;
        ASSERT_TRUE(host::loadModule(library, tagLibrary_, error)) << error;
        addTag_ =
            reinterpret_cast<SqlIndexTagAddFunction>(host::moduleSymbol(tagLibrary_, "sqlIndexTag_add"));
        ASSERT_NE(addTag_, nullptr);
    }
    void TearDown() override {
        // addTag_ points into this library and must not be called once it is unloaded.
        host::unloadModule(tagLibrary_);
        ServerTest::TearDown();
    }

    // One round; returns an empty text, or what went wrong.
    std::string runRound(uint32_t seed);

    // The rows of a server query, canonical by kind, checked against the
    // description.
    std::string serverRows(host::SqlSession &session, const std::string &sql, const std::vector<Kind> &kinds,
                           std::vector<Row> &rows) {
        rows.clear();
        SqlRows result = session.query(sql);
        // Only STATUS_OK passes, so a SELECT that finds no rows has to answer with it as well.
        if (result.outcome.status != STATUS_OK) return sql + ": " + host::describeFailure(result.outcome);
        if (result.columns.size() != kinds.size())
            return sql + ": " + std::to_string(result.columns.size()) + " result columns, expected " +
                   std::to_string(kinds.size());
        // The description is checked before the rows, so a wrong column type shows up even when
        // the result is empty.
        for (size_t i = 0; i < kinds.size(); ++i)
            if (result.columns[i].type != wireType(kinds[i]))
                return sql + ": result column " + std::to_string(i + 1) + " (" + result.columns[i].name +
                       ") has type " + std::to_string(result.columns[i].type) + ", expected " +
                       std::to_string(wireType(kinds[i]));
        for (const auto &values : result.rows) {
            Row row;
            for (size_t i = 0; i < values.size(); ++i)
                row.push_back(canonicalServerValue(values[i], kinds[i]));
            rows.push_back(row);
        }
        // The generated queries have no ORDER BY, so row order means nothing. Sorting keeps
        // duplicates, and a row returned twice instead of once still counts as a difference.
        std::sort(rows.begin(), rows.end());
        return "";
    }

    // The same query on both server tables against SQLite's answer.
    std::string compareQuery(host::SqlSession &session, SqliteReference &sqlite, const std::string &server,
                             const std::string &reference, const std::vector<Kind> &kinds) {
        std::vector<Row> expected, actual;
        std::string error;
        // SQLite holds a single table, so the reference runs once and serves both server tables.
        // Its rows must be sorted the same way as serverRows sorts its own, or equal results would
        // look different.
        if (!sqlite.query(withTable(reference, kTable), kinds, expected, error)) return error;
        std::sort(expected.begin(), expected.end());
        for (const char *table : {kTable, kIndexedTable}) {
            std::string sql = withTable(server, table);
            error = serverRows(session, sql, kinds, actual);
            if (!error.empty()) return error;
            if (actual != expected)
                return sql + ": rows differ from SQLite's\n server:\n" + showRows(actual) + " sqlite:\n" +
                       showRows(expected);
            // Rows are counted per server table and queries once per pair: a query with 10 result
            // rows adds 20 here and 1 to queriesCompared_.
            rowsCompared_ += long(actual.size());
        }
        ++queriesCompared_;
        return "";
    }

    // Reads the whole table through compareQuery, so these checks are part of the query and row
    // totals too.
    std::string compareContents(host::SqlSession &session, SqliteReference &sqlite, const TableSpec &table) {
        std::vector<Kind> kinds;
        for (const ColumnSpec &column : table.columns) kinds.push_back(column.kind);
        std::string all = std::string("SELECT * FROM ") + kTableMark;
        std::string error = compareQuery(session, sqlite, all, all, kinds);
        return error.empty() ? "" : "table contents: " + error;
    }

    // Runs a data-changing statement on SQLite and both server tables.
    std::string applyChange(host::SqlSession &session, SqliteReference &sqlite, const Statement &statement) {
        std::string error;
        if (!sqlite.execute(withTable(statement.sqlite, kTable), error)) return error;
        // The count belongs to the latest change on SQLite, so it is read before anything else
        // runs there. It decides the status that both server tables must answer with.
        int changed = sqlite.changes();
        for (const char *table : {kTable, kIndexedTable}) {
            std::string sql = withTable(statement.server, table);
            SqlOutcome outcome = session.execute(sql);
            // For a change that touches nothing to pass, ok() has to accept
            // STATUS_NO_ROWS_TOUCHED. The exact status is compared only after real failures are
            // out of the way.
            if (!outcome.ok()) return sql + ": " + host::describeFailure(outcome);
            int32_t expected = changed == 0 ? STATUS_NO_ROWS_TOUCHED : STATUS_OK;
            if (outcome.status != expected)
                return sql + ": status " + std::to_string(outcome.status) + ", but SQLite changed " +
                       std::to_string(changed) + " rows";
        }
        ++changesApplied_;
        return "";
    }

    // Whether every value an UPDATE would store fits its column.
    bool updateFits(SqliteReference &sqlite, const TableSpec &table, const Statement &statement) {
        std::vector<double> numbers;
        std::vector<std::string> texts;
        std::string error;
        // A query that fails in SQLite counts as not fitting, so the UPDATE is skipped rather than
        // reported. If no row matches, the lists are empty and the UPDATE runs, which exercises
        // the no-rows status.
        if (!sqlite.column(withTable(statement.newValuesQuery, kTable), numbers, texts, error)) return false;
        const ColumnSpec &target = table.columns[statement.targetColumn];
        for (size_t i = 0; i < texts.size(); ++i) {
            // An empty text is refused as well as one that is too long. numbers and texts run in
            // parallel, one entry per row.
            if (target.kind == Kind::Text ? (texts[i].empty() || int(texts[i].size()) > target.width)
                                          : !fitsColumn(target, numbers[i]))
                return false;
        }
        return true;
    }

    std::string lastLog_;
    // Totals over all rounds of one test run; runRound never resets them.
    long queriesCompared_ = 0, rowsCompared_ = 0, changesApplied_ = 0;
    host::LoadedModule tagLibrary_;
    SqlIndexTagAddFunction addTag_ = nullptr;
};

std::string SqlDiffTest::runRound(uint32_t seed) {
    // Declared first and so destroyed last: the session and the SQLite connection are gone before
    // the directory is deleted.
    ScratchDir dir;
    if (dir.path.empty()) return "no scratch directory";
    host::SqlSession session(*client_);
    SqliteReference sqlite;
    Generator generator(seed);
    std::ostringstream log;
    // Reads the log at the moment of failure. Statements are logged before they run, so the one
    // that failed is the last in the list.
    auto failed = [&](const std::string &what) {
        return "seed " + std::to_string(seed) + " (TESSA_SQL_DIFF_SEED=" + std::to_string(seed) +
               " repeats it first): " + what + "\nstatements so far:\n" + log.str();
    };

    SqlOutcome outcome = session.createDatabase(dir.path);
    if (!outcome.ok()) return failed("CREATE DATABASE: " + host::describeFailure(outcome));
    outcome = session.openDatabase(dir.path);
    if (!outcome.ok()) return failed("open: " + host::describeFailure(outcome));

    TableSpec table = generator.randomTable();
    // The generator draws columns from its own copy of the table, so this has to come before the
    // first insert() or any().
    generator.use(table);
    std::string error;
    log << "  " << withTable(table.createText(), kTable) << "\n";
    if (!sqlite.execute(withTable(table.createText(), kTable), error)) return failed(error);
    for (const char *name : {kTable, kIndexedTable}) {
        outcome = session.execute(withTable(table.createText(), name));
        if (!outcome.ok())
            return failed(withTable(table.createText(), name) + ": " + host::describeFailure(outcome));
    }
    // Between 1 and 60 rows, fixed by the seed: seed 119 gives 60 and seed 120 gives 1.
    // Consecutive seeds thus step through the table sizes.
    int rows = int(seed % kRowsAtMost) + 1;
    for (int i = 0; i < rows; ++i) {
        Statement insert = generator.insert();
        log << "  " << withTable(insert.server, kTable) << "\n";
        error = applyChange(session, sqlite, insert);
        if (!error.empty()) return failed(error);
    }

    // The indexed copy: a tag on every column, made while no server has
    // the database open.
    session.closeDatabase();
    // The tags are made after the rows are in, so they are built over existing data, and the
    // statements that follow change a table that already has them.
    for (const ColumnSpec &column : table.columns) {
        int status = addTag_(dir.path.c_str(), kIndexedTable, column.name.c_str(), column.name.c_str());
        if (status != 0) return failed("tag " + column.name + ": engine status " + std::to_string(status));
    }
    log << "  (tags on every column of " << kIndexedTable << ")\n";
    outcome = session.openDatabase(dir.path);
    if (!outcome.ok()) return failed("reopen: " + host::describeFailure(outcome));
    // applyChange looked only at statuses, so this is the first time the inserted values
    // themselves are compared. A mismatch here comes from the inserts, the tags or the reopening,
    // not from a random statement.
    error = compareContents(session, sqlite, table);
    if (!error.empty()) return failed(error);

    for (int i = 0; i < kStatementsPerRound; ++i) {
        Statement statement = generator.any();
        // A skipped UPDATE still uses up its turn and is not logged, so a round may run fewer than
        // 40 statements.
        if (statement.type == Statement::Update && !updateFits(sqlite, table, statement)) continue;
        log << "  " << withTable(statement.server, kTable) << "\n";
        if (statement.type == Statement::Select) {
            error = compareQuery(session, sqlite, statement.server, statement.sqlite, statement.resultKinds);
        } else {
            error = applyChange(session, sqlite, statement);
            // Comparing everything after each change pins a difference on the statement that
            // caused it, before later ones can cover it up.
            if (error.empty()) error = compareContents(session, sqlite, table);
        }
        if (!error.empty()) return failed(error);
    }
    session.closeDatabase();
    // Kept only when the round succeeds; a failing round returns its log inside the message.
    lastLog_ = log.str();
    return "";
}

TEST_P(SqlDiffTest, RandomStatementsAgreeWithSqlite) {
    const uint32_t firstSeed = uint32_t(environmentNumber("TESSA_SQL_DIFF_SEED", 20261229));
    const auto budget = std::chrono::seconds(environmentNumber("TESSA_SQL_DIFF_SECONDS", 6));
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    // The time is checked between rounds only, so a started round always finishes. The rounds == 0
    // test guarantees one round even with a budget of 0 seconds.
    for (uint32_t seed = firstSeed; rounds == 0 || std::chrono::steady_clock::now() - start < budget;
         ++seed) {
        std::string error = runRound(seed);
        ++rounds;
        if (!error.empty()) {
            ADD_FAILURE() << GetParam() << ", round " << rounds << ", " << error;
            // ADD_FAILURE does not leave the test by itself. Returning here stops at the first bad
            // seed and skips the summary.
            return;
        }
    }
    std::printf("[ sql diff ] %s: %d rounds agreed with SQLite: %ld queries (%ld rows), %ld changes\n",
                GetParam().c_str(), rounds, queriesCompared_, rowsCompared_, changesApplied_);
    // Being set is enough, even to an empty value, unlike the two numeric variables.
    if (std::getenv("TESSA_SQL_DIFF_SHOW")) std::printf("%s", lastLog_.c_str());
}

INSTANTIATE_FOR_BOTH_MODULES(SqlDiffTest);

} // namespace
