/* The reference side of the differential test: an in-memory SQLite
 * database that runs the same statements, and the canonical text form in
 * which both sides' values are compared (numbers to six decimals, texts as
 * they are). */
#ifndef DBSERVER_TESTS_SQL_DIFF_SQLITE_REFERENCE_H
#define DBSERVER_TESTS_SQL_DIFF_SQLITE_REFERENCE_H

#include <sqlite3.h>

#include <string>
#include <vector>

#include "sql_diff_generator.h"

namespace sqldiff {

using Row = std::vector<std::string>;

// A number's canonical text: the value rounded to six decimals, no minus
// before zero. A text that is no number comes back marked.
std::string canonicalNumber(double value);
std::string canonicalServerValue(const std::string &text, Kind kind);

class SqliteReference {
public:
    SqliteReference();
    ~SqliteReference();
    SqliteReference(const SqliteReference &) = delete;
    SqliteReference &operator=(const SqliteReference &) = delete;

    // Runs a statement without result; false with `error` set on failure.
    bool execute(const std::string &sql, std::string &error);
    // Rows changed by the last statement.
    int changes() const { return sqlite3_changes(db_); }
    // The rows of a query, each value canonical by its result column's kind
    // (kinds may be shorter than the row: the rest are taken as they come).
    bool query(const std::string &sql, const std::vector<Kind> &kinds, std::vector<Row> &rows,
               std::string &error);
    // The values of a one-column query as doubles (numeric) or texts.
    bool column(const std::string &sql, std::vector<double> &numbers, std::vector<std::string> &texts,
                std::string &error);

private:
    sqlite3 *db_ = nullptr;
};

} // namespace sqldiff

#endif
