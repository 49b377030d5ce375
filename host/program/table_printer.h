/* The SQL shell's result tables: the column names over a rule, then the
 * rows, aligned (numbers to the right, everything else to the left), then
 * the row count. Rows are printed as they arrive: the first batch is held
 * to find the column widths, and a result no longer than one batch prints
 * when it ends, aligned on all its rows; a longer one prints its first
 * batch when the row after it arrives and every later row at once, on the
 * first batch's widths (a wider value makes its own line wider, never cut).
 * Only the shell uses it; it knows rows as texts and columns as the
 * session describes them. */
#ifndef HOST_PROGRAM_TABLE_PRINTER_H
#define HOST_PROGRAM_TABLE_PRINTER_H

#include <cstdio>
#include <string>
#include <vector>

#include "sql_session.h"

namespace host {

class TablePrinter : public SqlRowSink {
public:
    // The rows held to find the widths.
    static constexpr size_t kBatchRows = 1000;

    explicit TablePrinter(std::FILE *out) : out_(out) {}
    void described(const std::vector<SqlColumn> &columns) override;
    bool row(std::vector<std::string> &values) override;
    // The end of the result: what is still held, then the row count. After
    // a failure it is not called, and rows still held are never printed.
    void finish();

private:
    void printHeld();
    void printLine(const std::vector<std::string> &cells, bool header);

    std::FILE *out_;
    std::vector<SqlColumn> columns_;
    std::vector<std::vector<std::string>> held_;
    std::vector<size_t> widths_;
    bool widthsFixed_ = false;
    long rows_ = 0;
    std::string line_;
};

// A whole table at once, through a TablePrinter.
void printTable(std::FILE *out, const std::vector<SqlColumn> &columns,
                const std::vector<std::vector<std::string>> &rows);

} // namespace host

#endif
