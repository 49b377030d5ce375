/* Drawing schemas, rows and statements for the differential test. */
#include "sql_diff_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sqldiff {

namespace {

// Stored magnitudes stay below this, and '*' only ever multiplies by a
// literal of at most 10, so integer expressions stay far inside 32 bits.
constexpr double kLargestValue = 10000;
// The spread counts whole units for integers and tenths for decimals. Integer literals therefore
// run up to 300 and decimal ones up to 30.0 or 30.00, fewer where the column is narrow.
constexpr int kValueSpread = 300; // values are drawn from few units: many duplicates

const char *const kComparisons[] = {"=", "<>", "<", ">", "<=", ">="};

// Zero or a negative n gives 1, so scale 0 means no scaling. The result is an int, so n must not
// go above 9.
int powerOfTen(int n) {
    int p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Writes a count of smallest units as a decimal: 1205 at scale 2 becomes "12.05". The sign is
// taken from units because the whole part can be 0: -5 at scale 2 must become "-0.05". The zero
// padding keeps 5 from turning into ".5".
std::string decimalText(long units, int scale) {
    long whole = std::labs(units) / powerOfTen(scale), fraction = std::labs(units) % powerOfTen(scale);
    char text[40];
    std::snprintf(text, sizeof text, "%s%ld.%0*ld", units < 0 ? "-" : "", whole, scale, fraction);
    return text;
}

} // namespace

std::string withTable(const std::string &text, const std::string &table) {
    std::string out;
    for (char c : text) {
        if (c == kTableMark[0])
            out += table;
        else
            out += c;
    }
    return out;
}

// Gives, for example, CREATE TABLE <mark> (C1 CHAR(5), N2 INTEGER). The caller puts in the table
// name with withTable.
std::string TableSpec::createText() const {
    std::string text = std::string("CREATE TABLE ") + kTableMark + " (";
    for (size_t i = 0; i < columns.size(); ++i)
        text += (i ? ", " : "") + columns[i].name + " " + columns[i].typeText;
    return text + ")";
}

TableSpec Generator::randomTable() {
    TableSpec table;
    int n = uniform(2, 5);
    bool numeric = false;
    for (int i = 1; i <= n; ++i) {
        ColumnSpec column;
        int kind = uniform(0, 2);
        // If every earlier column came out as text, the last one is forced to be numeric, so that
        // each table can take part in arithmetic.
        if (i == n && !numeric) kind = uniform(1, 2);
        if (kind == 0) {
            column.kind = Kind::Text;
            column.width = chance(10) ? 1 : uniform(1, 8);
            column.typeText =
                column.width == 1 && chance(50) ? "CHAR" : "CHAR(" + std::to_string(column.width) + ")";
            column.name = std::string(1, 'C').append(std::to_string(i));
        } else if (kind == 1) {
            column.kind = Kind::Integer;
            switch (uniform(0, 2)) {
            case 0:
                column.typeText = "INTEGER";
                // Widths count characters, sign included: -2147483648 takes 11 and -32768 takes 6.
                // fitsColumn measures printed values against them.
                column.width = 11;
                break;
            case 1:
                column.typeText = "SMALLINT";
                column.width = 6;
                break;
            default:
                column.width = uniform(3, 9);
                column.typeText = "NUMERIC(" + std::to_string(column.width) + ")";
            }
            column.name = std::string(1, 'N').append(std::to_string(i));
            numeric = true;
        } else {
            column.kind = Kind::Decimal;
            column.scale = uniform(1, 2);
            // Leaves room for a sign, one whole digit and the point besides the decimals. At scale
            // 2 the narrowest column is 5 wide and still holds -9.99.
            column.width = uniform(column.scale + 3, 10);
            column.typeText = std::string(chance(50) ? "NUMERIC(" : "DECIMAL(") +
                              std::to_string(column.width) + "," + std::to_string(column.scale) + ")";
            column.name = std::string(1, 'D').append(std::to_string(i));
            numeric = true;
        }
        table.columns.push_back(column);
    }
    return table;
}

// Returns positions in table_.columns, in table order: integer and decimal columns for true, text
// columns for false. pick takes such a list and needs it to be non-empty.
std::vector<int> Generator::columnsOf(bool numeric) const {
    std::vector<int> out;
    for (size_t i = 0; i < table_.columns.size(); ++i)
        if ((table_.columns[i].kind != Kind::Text) == numeric) out.push_back(int(i));
    return out;
}

// At most three letters out of four gives only 84 different texts, so equal values are common, and
// pairs that differ only in case turn up too. No quote is ever drawn, so nothing needs escaping.
std::string Generator::textLiteral(int longest) {
    static const char kLetters[] = "abAB";
    std::string text;
    int length = uniform(1, std::max(1, std::min(longest, 3)));
    for (int i = 0; i < length; ++i) text += kLetters[uniform(0, 3)];
    return "'" + text + "'";
}

std::string Generator::valueLiteral(const ColumnSpec &column, bool allowNegative) {
    if (column.kind == Kind::Text) return textLiteral(column.width);
    // A leading minus takes one place of the width, and the point one more.
    int digits = column.kind == Kind::Integer ? column.width - 1 : column.width - 2;
    // The smaller of two limits holds: what the width can show, and the value spread. NUMERIC(3)
    // has 2 digits, so 99 wins over 300; a decimal column 10 wide at scale 2 is held to 3000
    // units, or 30.00.
    long largest = std::min<long>(powerOfTen(std::min(digits, 8)) - 1,
                                  long(kValueSpread) *
                                      (column.kind == Kind::Decimal ? powerOfTen(column.scale) / 10 : 1));
    long units = uniform(allowNegative ? -int(largest) : 0, int(largest));
    if (column.kind == Kind::Integer) return std::to_string(units);
    // Now and then a whole decimal value is written without its point, 1200 units at scale 2 as
    // 12, so that integer literals also meet decimal columns.
    if (units % powerOfTen(column.scale) == 0 && chance(30))
        return std::to_string(units / powerOfTen(column.scale));
    return decimalText(units, column.scale);
}

// A numeric column or a small positive literal.
std::string Generator::numericTerm(Kind &kind, bool allowMultiply) {
    std::vector<int> numeric = columnsOf(true);
    std::string term;
    if (!numeric.empty() && chance(70)) {
        const ColumnSpec &column = pick(numeric);
        // kind is only ever raised to Decimal here, never set back, so one decimal term makes the
        // whole expression decimal. The caller has to start it at Integer.
        if (column.kind == Kind::Decimal) kind = Kind::Decimal;
        term = column.name;
    } else if (chance(60)) {
        term = std::to_string(uniform(0, 20));
    } else {
        kind = Kind::Decimal;
        term = decimalText(uniform(1, 400), uniform(1, 2));
    }
    if (allowMultiply) {
        if (chance(50)) {
            term += " * " + std::to_string(uniform(0, 10));
        } else {
            // The point in the literal decides the kind, not its value: a column times 5.0 is
            // Decimal even though the factor is whole.
            kind = Kind::Decimal;
            term += " * " + decimalText(uniform(1, 100), uniform(1, 2));
        }
    }
    return term;
}

std::string Generator::numericExpression(Kind &kind) {
    kind = Kind::Integer;
    int terms = uniform(1, 3);
    bool multiplied = false;
    std::string text;
    for (int i = 0; i < terms; ++i) {
        // Only one term may carry a multiplication, and the bracketed product further down is
        // drawn only if none did. A second factor would let the results grow past the bound that
        // the 32-bit reasoning rests on.
        bool multiply = !multiplied && chance(25);
        multiplied = multiplied || multiply;
        std::string term = numericTerm(kind, multiply);
        text += i == 0 ? term : (chance(50) ? " + " : " - ") + term;
    }
    if (!multiplied && terms > 1 && chance(25)) text = "(" + text + ") * " + std::to_string(uniform(0, 10));
    return text;
}

std::string Generator::comparison() {
    const ColumnSpec &column = table_.columns[uniform(0, int(table_.columns.size()) - 1)];
    std::string op = kComparisons[uniform(0, 5)];
    if (chance(35)) {
        // The list always contains the drawn column itself, so pick has something to choose from.
        // A column may thus be compared with itself.
        std::vector<int> same;
        for (size_t i = 0; i < table_.columns.size(); ++i)
            if (table_.columns[i].kind == column.kind) same.push_back(int(i));
        const ColumnSpec &other = pick(same);
        return column.name + " " + op + " " + other.name;
    }
    std::string literal;
    if (column.kind == Kind::Text)
        literal = textLiteral(column.width + 1);
    else if (column.kind == Kind::Integer && chance(20))
        literal = decimalText(uniform(-kValueSpread * 10, kValueSpread * 10), 1);
    else
        literal = valueLiteral(column, true);
    return column.name + " " + op + " " + literal;
}

// Each level of NOT, AND or OR uses up one unit of depth, and depth 0 always yields a plain
// comparison, so the recursion ends. Depth 3 allows at most eight comparisons.
std::string Generator::condition(int depth) {
    if (depth == 0 || chance(40)) {
        std::string leaf = comparison();
        return chance(10) ? "(" + leaf + ")" : leaf;
    }
    if (chance(20)) return "NOT (" + condition(depth - 1) + ")";
    auto side = [&]() {
        std::string inner = condition(depth - 1);
        // Leaving the brackets off half the time builds texts such as a OR b AND c, whose grouping
        // is then up to each parser's precedence.
        return chance(50) ? "(" + inner + ")" : inner;
    };
    // The left side is drawn completely before the right one. Calling side() twice within one
    // expression would leave the order of the draws to the compiler.
    std::string left = side(), right = side();
    return left + (chance(50) ? " AND " : " OR ") + right;
}

Statement Generator::insert() {
    Statement statement;
    statement.type = Statement::Insert;
    std::vector<int> order;
    for (size_t i = 0; i < table_.columns.size(); ++i) order.push_back(int(i));
    bool listed = chance(40);
    if (listed) std::shuffle(order.begin(), order.end(), rng_);
    std::string names, values;
    // Names and values are built from the same order, so they stay paired after the shuffle.
    // Without a column list the order is untouched, as the values must then follow the table's own
    // columns.
    for (size_t i = 0; i < order.size(); ++i) {
        const ColumnSpec &column = table_.columns[order[i]];
        names += (i ? ", " : "") + column.name;
        values += (i ? ", " : "") + valueLiteral(column, true);
    }
    statement.server = std::string("INSERT INTO ") + kTableMark + (listed ? " (" + names + ")" : "") +
                       " VALUES (" + values + ")";
    statement.sqlite = statement.server;
    return statement;
}

Statement Generator::select() {
    Statement statement;
    std::string list;
    if (chance(20)) {
        list.push_back('*');
        // resultKinds must have one entry per result column in select-list order, so '*' adds
        // every column's kind. The test checks the server's description against it.
        for (const ColumnSpec &column : table_.columns) statement.resultKinds.push_back(column.kind);
    } else {
        int items = uniform(1, 4);
        for (int i = 0; i < items; ++i) {
            std::string item;
            Kind kind;
            if (chance(60)) {
                const ColumnSpec &column = table_.columns[uniform(0, int(table_.columns.size()) - 1)];
                item = column.name;
                kind = column.kind;
            } else {
                item = numericExpression(kind);
            }
            list += (i ? ", " : "") + item;
            statement.resultKinds.push_back(kind);
        }
    }
    statement.server = "SELECT " + list + " FROM " + kTableMark;
    if (chance(75)) statement.server += " WHERE " + condition(3);
    statement.sqlite = statement.server;
    return statement;
}

Statement Generator::update() {
    Statement statement;
    statement.type = Statement::Update;
    statement.targetColumn = uniform(0, int(table_.columns.size()) - 1);
    const ColumnSpec &target = table_.columns[statement.targetColumn];
    std::string value;
    if (target.kind == Kind::Text) {
        // The target is itself a text column, so there is always one to pick. The picked column
        // may be wider than the target, which is why the new values are checked before the
        // statement runs.
        value = chance(60) ? textLiteral(target.width) : pick(columnsOf(false)).name;
    } else if (chance(25)) {
        value = valueLiteral(target, true);
    } else if (chance(40)) {
        value = target.name + (chance(50) ? " + " : " - ") + valueLiteral(target, false);
    } else {
        Kind kind;
        // The kind is of no use here, since the target column decides how the value is stored.
        value = numericExpression(kind);
    }
    std::string where = chance(80) ? " WHERE " + condition(2) : "";
    statement.server = std::string("UPDATE ") + kTableMark + " SET " + target.name + " = " + value + where;
    statement.sqlite = target.kind == Kind::Text
                           ? statement.server
                           : std::string("UPDATE ") + kTableMark + " SET " + target.name + " = round(" +
                                 value + ", " + std::to_string(target.scale) + ")" + where;
    // Uses the same WHERE as the UPDATE and leaves out round(), so the check sees the exact values
    // for the very rows that would change, including surplus decimals that rounding would hide.
    statement.newValuesQuery = "SELECT " + value + " FROM " + kTableMark + where;
    return statement;
}

Statement Generator::remove() {
    Statement statement;
    statement.type = Statement::Delete;
    statement.server = std::string("DELETE FROM ") + kTableMark + " WHERE " + condition(2);
    statement.sqlite = statement.server;
    return statement;
}

Statement Generator::any() {
    // Out of 100 draws about 55 are SELECT, 15 INSERT, 18 UPDATE and 12 DELETE.
    int draw = uniform(1, 100);
    if (draw <= 55) return select();
    if (draw <= 70) return insert();
    if (draw <= 88) return update();
    return remove();
}

bool fitsColumn(const ColumnSpec &column, double value) {
    if (!std::isfinite(value) || std::fabs(value) > kLargestValue) return false;
    double scaled = value * powerOfTen(column.scale);
    // The tolerance absorbs binary noise: 0.1 + 0.2 at scale 1 gives about 3.0000000000000004 and
    // passes, while 12.5 at scale 0 is half a unit off and is refused.
    if (std::fabs(scaled - std::round(scaled)) > 1e-6) return false;
    char text[64];
    // The magnitude was limited above, so the text is short and cannot overrun the buffer. The
    // sign and the point count towards the width: -10.5 needs 5.
    std::snprintf(text, sizeof text, "%.*f", column.scale, value);
    return int(std::string(text).size()) <= column.width;
}

} // namespace sqldiff
