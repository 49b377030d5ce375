/* The SQL shell's result tables, printed as their rows arrive and aligned
 * on the first batch's widths (table_printer.h says how). */
#include "table_printer.h"

#include <algorithm>

namespace host {

namespace {

bool isNumeric(const SqlColumn &column) { return column.type == 2 || column.type == 4; }

// The server pads numbers to their width; the table aligns them itself.
void trimBlanks(std::string &text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(" \t\r\n");
    text.erase(last + 1);
    text.erase(0, first);
}

std::string rowsText(long n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

} // namespace

void TablePrinter::described(const std::vector<SqlColumn> &columns) {
    columns_ = columns;
    widths_.assign(columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i) widths_[i] = columns[i].name.size();
    held_.clear();
    widthsFixed_ = false;
    rows_ = 0;
}

bool TablePrinter::row(std::vector<std::string> &values) {
    for (size_t i = 0; i < columns_.size() && i < values.size(); ++i)
        if (isNumeric(columns_[i])) trimBlanks(values[i]);
    ++rows_;
    if (widthsFixed_) {
        printLine(values, false);
        return true;
    }
    if (held_.size() == kBatchRows) {
        printHeld();
        widthsFixed_ = true;
        printLine(values, false);
        return true;
    }
    for (size_t i = 0; i < widths_.size() && i < values.size(); ++i)
        widths_[i] = std::max(widths_[i], values[i].size());
    held_.push_back(std::move(values));
    return true;
}

void TablePrinter::finish() {
    if (!widthsFixed_) printHeld();
    std::fprintf(out_, "(%s)\n", rowsText(rows_).c_str());
}

// The names, the rule and the held rows; the memory they took is given back.
void TablePrinter::printHeld() {
    std::vector<std::string> names, rules;
    for (size_t i = 0; i < columns_.size(); ++i) {
        names.push_back(columns_[i].name);
        rules.push_back(std::string(widths_[i], '-'));
    }
    printLine(names, true);
    printLine(rules, true);
    for (const auto &cells : held_) printLine(cells, false);
    std::vector<std::vector<std::string>>().swap(held_);
}

// Numbers align right, everything else left; no blanks end a line.
void TablePrinter::printLine(const std::vector<std::string> &cells, bool header) {
    line_.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
        const std::string &cell = cells[i];
        size_t pad = widths_[i] > cell.size() ? widths_[i] - cell.size() : 0;
        if (!header && isNumeric(columns_[i])) {
            line_.append(pad, ' ').append(cell);
        } else {
            line_.append(cell).append(pad, ' ');
        }
        if (i + 1 < columns_.size()) line_ += "  ";
    }
    size_t last = line_.find_last_not_of(' ');
    line_.erase(last == std::string::npos ? 0 : last + 1);
    line_ += '\n';
    std::fwrite(line_.data(), 1, line_.size(), out_);
}

void printTable(std::FILE *out, const std::vector<SqlColumn> &columns,
                const std::vector<std::vector<std::string>> &rows) {
    TablePrinter printer(out);
    printer.described(columns);
    for (std::vector<std::string> values : rows) printer.row(values);
    printer.finish();
}

} // namespace host
