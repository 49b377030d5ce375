/* Random single-table schemas, rows and statements for the differential
 * test against SQLite, drawn only from the part of the dialect whose
 * results agree with standard SQL: character, integer and decimal columns;
 * select lists of columns and + - * expressions; comparisons of a column
 * with a literal or with a column of its own kind, joined by AND, OR, NOT
 * and parentheses; INSERT ... VALUES, UPDATE with one SET item, DELETE with
 * WHERE. No NULLs, and every value fits its column. Statement texts carry
 * kTableMark where the table name goes, so that one drawn statement runs on
 * the plain table and on its indexed copy alike. */
#ifndef DBSERVER_TESTS_SQL_DIFF_GENERATOR_H
#define DBSERVER_TESTS_SQL_DIFF_GENERATOR_H

#include <random>
#include <string>
#include <vector>

namespace sqldiff {

// Replaced by the table's name in every statement text.
inline constexpr char kTableMark[] = "\x01";
std::string withTable(const std::string &text, const std::string &table);

enum class Kind { Text, Integer, Decimal };

struct ColumnSpec {
    std::string name;
    std::string typeText; // as written in CREATE TABLE, the same for both sides
    Kind kind = Kind::Text;
    int width = 1;
    int scale = 0;
};

struct TableSpec {
    std::vector<ColumnSpec> columns;
    std::string createText() const; // CREATE TABLE <mark> (...)
};

// One drawn statement. The server and SQLite run the same text, except
// for UPDATE of a numeric column: SQLite keeps the exact binary result of
// the expression, while the server stores it in the column's decimals, so
// SQLite's UPDATE rounds it (round(e, scale)) as the column would.
struct Statement {
    enum Type { Select, Insert, Update, Delete } type = Select;
    std::string server;
    std::string sqlite;
    std::vector<Kind> resultKinds; // SELECT: the kind of each result column
    // UPDATE: the SELECT (for SQLite) of the values the SET item would
    // store, checked against the target column before the UPDATE runs.
    std::string newValuesQuery;
    int targetColumn = -1;
};

class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    TableSpec randomTable();
    void use(const TableSpec &table) { table_ = table; }
    Statement insert();
    Statement select();
    Statement update();
    Statement remove();
    // A statement of any type, SELECT most often.
    Statement any();

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    const ColumnSpec &pick(const std::vector<int> &columns) {
        return table_.columns[columns[uniform(0, int(columns.size()) - 1)]];
    }
    std::vector<int> columnsOf(bool numeric) const;

    std::string valueLiteral(const ColumnSpec &column, bool allowNegative);
    std::string textLiteral(int longest);
    std::string numericTerm(Kind &kind, bool allowMultiply);
    std::string numericExpression(Kind &kind);
    std::string comparison();
    std::string condition(int depth);

    std::mt19937 rng_;
    TableSpec table_;
};

// Whether a value SQLite computed fits the column as the server stores it:
// at most its decimals, its width as text, and a magnitude the expressions
// of this generator can multiply without leaving 32-bit integers.
bool fitsColumn(const ColumnSpec &column, double value);

} // namespace sqldiff

#endif
