/* SQLite as the reference of the differential test. */
#include "sqlite_reference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sqldiff {

// Rounding happens in the "%.6f" format, so 3.5 becomes "3.500000" and two doubles that differ
// only beyond the sixth decimal usually give equal texts.
std::string canonicalNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string out = text;
    // The sign is tested after formatting because a small negative such as -0.0000001 also rounds
    // to "-0.000000", just as a true negative zero does.
    if (out == "-0.000000") out = "0.000000";
    return out;
}

// Text values pass through with their blanks. Any other kind loses its outer blanks and is parsed,
// so " 3.50" gives "3.500000".
std::string canonicalServerValue(const std::string &text, Kind kind) {
    if (kind == Kind::Text) return text;
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    // An all-blank text has no first non-blank, so it becomes an empty number instead of reaching
    // substr with npos.
    std::string number = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    char *end = nullptr;
    double value = std::strtod(number.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12x" leaves end at the x. The empty
    // text needs its own test, since there *end is '\0' too.
    if (number.empty() || *end != '\0') return "<not a number: '" + text + "'>";
    return canonicalNumber(value);
}

SqliteReference::SqliteReference() { sqlite3_open(":memory:", &db_); }

SqliteReference::~SqliteReference() { sqlite3_close(db_); }

bool SqliteReference::execute(const std::string &sql, std::string &error) {
    char *message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = "sqlite: " + std::string(message ? message : "failed") + " in " + sql;
    // SQLite allocated the message, so it goes back through sqlite3_free, after the line above has
    // copied it.
    sqlite3_free(message);
    return false;
}

namespace {

std::string canonicalSqliteValue(sqlite3_stmt *statement, int i, bool numeric) {
    // The type is that of the stored value, not of the declared column, and must be read before
    // any column call that may convert the value.
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_NULL:
        return "<NULL>";
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return numeric ? canonicalNumber(sqlite3_column_double(statement, i))
                       : reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
    default: {
        std::string text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
        // A text in a numeric column is parsed like a server value. Any kind but Text would do
        // here, as canonicalServerValue tells only Text apart.
        return numeric ? canonicalServerValue(text, Kind::Decimal) : text;
    }
    }
}

} // namespace

// Rows are emptied first, so a failed prepare leaves none, while a step that fails later leaves
// the rows read before it.
bool SqliteReference::query(const std::string &sql, const std::vector<Kind> &kinds, std::vector<Row> &rows,
                            std::string &error) {
    rows.clear();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        error = "sqlite: " + std::string(sqlite3_errmsg(db_)) + " in " + sql;
        return false;
    }
    int answer;
    while ((answer = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        // The size test comes before kinds[i], so columns beyond the list are never looked up and
        // count as text.
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            row.push_back(
                canonicalSqliteValue(statement, i, size_t(i) < kinds.size() && kinds[i] != Kind::Text));
        rows.push_back(row);
    }
    // Finalizing after a failed step keeps that step's error, so sqlite3_errmsg below still
    // describes it.
    sqlite3_finalize(statement);
    if (answer != SQLITE_DONE) {
        error = "sqlite: " + std::string(sqlite3_errmsg(db_)) + " in " + sql;
        return false;
    }
    return true;
}

// Both vectors get one entry per row, so the same index in each refers to the same value; only
// column 0 is read.
bool SqliteReference::column(const std::string &sql, std::vector<double> &numbers,
                             std::vector<std::string> &texts, std::string &error) {
    numbers.clear();
    texts.clear();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        error = "sqlite: " + std::string(sqlite3_errmsg(db_)) + " in " + sql;
        return false;
    }
    int answer;
    while ((answer = sqlite3_step(statement)) == SQLITE_ROW) {
        numbers.push_back(sqlite3_column_double(statement, 0));
        const unsigned char *text = sqlite3_column_text(statement, 0);
        // A NULL comes back as a null pointer, which std::string must not be given; it is stored
        // as "" beside the number 0.0.
        texts.push_back(text ? reinterpret_cast<const char *>(text) : "");
    }
    sqlite3_finalize(statement);
    if (answer != SQLITE_DONE) {
        error = "sqlite: " + std::string(sqlite3_errmsg(db_)) + " in " + sql;
        return false;
    }
    return true;
}

} // namespace sqldiff
