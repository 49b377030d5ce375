// The SQL shell as a user runs it: `tessa sql` with a scripted session on
// standard input, its standard output, standard error and exit status
// compared whole, on both server modules; and the demo database made on
// first use in the user's data directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct TempDir {
    std::string path;
    TempDir() {
        char name[] = "/tmp/sql_shell_XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ShellRun {
    int status = -1;
    std::string out, err;
};

// Runs tessa with the arguments, the script as standard input, and an
// environment of HOME and XDG_DATA_HOME only (no settings of the caller);
// its address space limited to addressSpaceBytes when that is not 0.
ShellRun runTessa(const std::vector<std::string> &args, const std::string &script, const std::string &scratch,
                  const std::string &dataHome, rlim_t addressSpaceBytes = 0) {
    const std::string in = scratch + "/stdin", out = scratch + "/stdout", err = scratch + "/stderr";
    std::ofstream(in, std::ios::binary) << script;
    pid_t child = fork();
    if (child == 0) {
        int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                      open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        for (int i = 0; i < 3; ++i) dup2(fds[i], i);
        if (addressSpaceBytes != 0) {
            struct rlimit limit = {addressSpaceBytes, addressSpaceBytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        std::vector<std::string> argv = {TESSA_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char *> cargv;
        for (std::string &a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::string home = "HOME=" + scratch, data = "XDG_DATA_HOME=" + dataHome;
        std::vector<char *> env = {home.data(), data.data()};
        // The sanitizers' settings pass through to the program.
        std::vector<std::string> kept;
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char *value = std::getenv(name)) kept.push_back(std::string(name) + "=" + value);
        for (std::string &setting : kept) env.push_back(setting.data());
        env.push_back(nullptr);
        execve(argv[0].c_str(), cargv.data(), env.data());
        _exit(127);
    }
    ShellRun run;
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

class SqlShellTest : public ::testing::TestWithParam<std::string> {
protected:
    std::vector<std::string> moduleArgs() const {
        return GetParam() == "tabsrvd4" ? std::vector<std::string>{"sql", "--d4"}
                                        : std::vector<std::string>{"sql"};
    }
    TempDir scratch_;
};

const char kSession[] = R"(CREATE TABLE PARTS (PARTNO INTEGER NOT NULL, NAME CHAR(12), PRICE NUMERIC(7,2))
INSERT INTO PARTS VALUES (1, 'bolt', 0.25)
INSERT INTO PARTS VALUES (2, 'nut', 0.10);
INSERT INTO PARTS \
  VALUES (3, '100%s washer', 1.05)

SELECT PARTNO, NAME, PRICE FROM PARTS WHERE PRICE > 0.2
UPDATE PARTS SET PRICE = PRICE + 1 WHERE PARTNO > 1
UPDATE PARTS SET PRICE = 0 WHERE PARTNO > 7
DELETE FROM PARTS WHERE NAME = 'nut'
SELECT * FROM PARTS
.tables
.schema parts
SELECT * FROM NOSUCH
INSERT INTO PARTS VALUES (4, 'pin')
.frobnicate
SELECT NAME FROM PARTS WHERE PARTNO = 3
.quit
SELECT NAME FROM PARTS
)";

const char kSessionOut[] = R"(ok
1 row touched
1 row touched
1 row touched
PARTNO  NAME          PRICE
------  ------------  -----
     1  bolt           0.25
     3  100%s washer   1.05
(2 rows)
2 rows touched
0 rows touched
1 row touched
PARTNO  NAME          PRICE
------  ------------  -----
     1  bolt           0.25
     3  100%s washer   2.05
(2 rows)
PARTS
PARTS
COLUMN  TYPE     WIDTH  DECIMALS  NULLS
------  -------  -----  --------  -----
PARTNO  integer     11         0  no
NAME    text        12         0  yes
PRICE   decimal      7         2  yes
(3 rows)
NAME
------------
100%s washer
(1 row)
)";

const char kSessionErr[] = R"(error -2001: Table not found in the catalog.
error -2010: Number of values differs from the number of columns.
unknown shell command: .frobnicate
shell commands: .tables   .schema TABLE   .quit
)";

TEST_P(SqlShellTest, AScriptedSessionPrintsTablesCountsAndErrors) {
    TempDir db;
    std::vector<std::string> args = moduleArgs();
    args.push_back(db.path + "/shop");
    ShellRun run = runTessa(args, kSession, scratch_.path, scratch_.path + "/data");
    EXPECT_EQ(run.out, kSessionOut);
    EXPECT_EQ(run.err, kSessionErr);
    EXPECT_EQ(run.status, 1) << "a failed statement from standard input fails the run";

    // The database stays: a second session sees the rows, and succeeds.
    run = runTessa(args, "SELECT PARTNO FROM PARTS\n", scratch_.path, scratch_.path + "/data");
    EXPECT_EQ(run.out, "PARTNO\n------\n     1\n     3\n(2 rows)\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST_P(SqlShellTest, TheDemoDatabaseIsMadeOnFirstUseWithItsIndexTag) {
    const std::string data = scratch_.path + "/data";
    const std::string demo = data + (GetParam() == "tabsrvd4" ? "/tessa/demo-d4" : "/tessa/demo");
    const char script[] = ".tables\nSELECT PARTNO, NAME FROM PARTS WHERE DQLINK = 3\n";
    const char expected[] = "SUPPLIER\nPARTS\nORDERS\n"
                            "PARTNO  NAME\n------  ------------\n   102  flange plate\n(1 row)\n";
    ShellRun run = runTessa(moduleArgs(), script, scratch_.path, data);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(fs::exists(demo + "/sqltable.dbf"));
    EXPECT_TRUE(fs::exists(demo + (GetParam() == "tabsrvd4" ? "/parts.mdx" : "/parts.cdx")));
    // The catalog row names the index file (MDXFILE beside FILENAME), so
    // the server opens it with the table.
    const std::string catalog = readFile(demo + "/sqltable.dbf");
    size_t named = 0;
    for (size_t at = catalog.find("parts "); at != std::string::npos; at = catalog.find("parts ", at + 1))
        ++named;
    EXPECT_EQ(named, 2u);

    // A second run uses the demo as it is.
    run = runTessa(moduleArgs(), "UPDATE PARTS SET PRICE = 1 WHERE DQLINK = 99\n", scratch_.path, data);
    EXPECT_EQ(run.out, "0 rows touched\n");
    EXPECT_EQ(run.status, 0);
}

// Failures that no lookup or engine call explains show a code and text of
// their own, the first in a session included, never the statement before's;
// engine messages name the file tried by its path.
TEST_P(SqlShellTest, EveryFailureShowsItsOwnCause) {
    TempDir db;
    std::vector<std::string> args = moduleArgs();
    args.push_back(db.path);
    std::string wide = "SELECT W";
    for (int i = 1; i < 200; ++i) wide += ", W";
    const std::string script = "CREATE TABLE T (K INTEGER, D DATE)\n"
                               "INSERT INTO T VALUES (7, DATE('12/31/95'))\n"
                               "UPDATE T SET K = K / 0\n"
                               "SELECT * FROM NOSUCH\n"
                               "SELECT K * 2147483647 FROM T\n"
                               "UPDATE T SET D = D + 2147483647\n"
                               "CREATE TABLE Con (A INTEGER)\n"
                               "CREATE TABLE WIDE (W CHAR(254))\n"
                               "INSERT INTO WIDE VALUES ('" +
                               std::string(254, 'x') + "')\n" + wide + " FROM WIDE\n" +
                               "CREATE TABLE BIG (A INTEGER)\n"
                               ".quit\n";
    ShellRun run = runTessa(args, script, scratch_.path, scratch_.path);
    EXPECT_EQ(run.out, "ok\n1 row touched\nok\n1 row touched\nok\n");
    const std::string overflow =
        "Arithmetic overflow: the result is beyond the range of a 32-bit integer or of a "
        "number the server computes.\n";
    EXPECT_EQ(run.err,
              "error -2014: Division by zero.\n"
              "error -2001: Table not found in the catalog.\n"
              "error -2015: " +
                  overflow + "error -2015: " + overflow + "error -20: Xbase -20: cannot create file " +
                  db.path + "/con.dbf device name \n" +
                  "error -2016: Reply too long: a row or a column description is over the 32767 bytes "
                  "one reply can hold.\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(db.path + "/con.dbf"));

    fs::remove(db.path + "/big.dbf");
    run = runTessa(args, "SELECT * FROM BIG\n", scratch_.path, scratch_.path);
    EXPECT_EQ(run.err, "error -10: Xbase -10: cannot open file " + db.path + "/big.dbf file not found \n");
}

TEST_P(SqlShellTest, AStatementCanEndTheInputWithoutANewline) {
    TempDir db;
    std::vector<std::string> args = moduleArgs();
    args.push_back(db.path);
    ShellRun run =
        runTessa(args, "CREATE TABLE T (A INTEGER)\nSELECT A FROM T", scratch_.path, scratch_.path);
    EXPECT_EQ(run.out, "ok\nA\n-\n(0 rows)\n");
    EXPECT_EQ(run.status, 0);
}

TEST_P(SqlShellTest, ALineHoldingANulByteRunsNoneOfItsStatement) {
    TempDir db;
    std::vector<std::string> args = moduleArgs();
    args.push_back(db.path);
    std::string script = "CREATE TABLE T (N INTEGER, S CHAR(6))\n"
                         "INSERT INTO T VALUES (1, 'a')\n"
                         "INSERT INTO T VALUES (2, 'b')\n"
                         "INSERT INTO T VALUES (3, 'c')\n";
    script += "DELETE FROM T\0 WHERE N = 2\n"s;
    script += "DELETE FROM T WHERE N = 1 \\\nOR N = 3\0\n"s;
    script += "UPDATE T SET S = 'x\0' WHERE N = 3\n"s;
    script += ".tables\0\n"s;
    // Every other byte passes as it is.
    script += "UPDATE T SET S = '\x01\x7f\xe9\xff' WHERE N = 2\n"
              "SELECT N, S FROM T\n";
    ShellRun run = runTessa(args, script, scratch_.path, scratch_.path);
    EXPECT_EQ(run.out, "ok\n1 row touched\n1 row touched\n1 row touched\n1 row touched\n"
                       "N  S\n-  ----\n1  a\n2  \x01\x7f\xe9\xff\n3  c\n(3 rows)\n");
    const char *refused = " holds a NUL byte, which a statement cannot carry: none of it was run\n";
    EXPECT_EQ(run.err,
              std::string("line 5") + refused + "line 7" + refused + "line 8" + refused + "line 9" + refused);
    EXPECT_EQ(run.status, 1) << "a refused line from standard input fails the run";
}

// The sanitizers reserve far more address space than a limit leaves room for.
#if defined(__SANITIZE_ADDRESS__)
#define TESSA_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSA_SANITIZED_BUILD 1
#endif
#endif

// The shell holds one batch of rows to align the columns: when even that
// does not fit, the SELECT fails, and the session goes on.
TEST_P(SqlShellTest, ASelectWhoseFirstBatchDoesNotFitInMemoryFailsAndTheSessionGoesOn) {
#ifdef TESSA_SANITIZED_BUILD
    GTEST_SKIP() << "an address-space limit does not apply under the sanitizers";
#endif
    TempDir db;
    std::vector<std::string> args = moduleArgs();
    args.push_back(db.path);
    std::string script = "CREATE TABLE W (N INTEGER, A CHAR(250))\n";
    const int rows = 4000;
    const std::string value(250, 'a');
    for (int i = 1; i <= rows; ++i)
        script += "INSERT INTO W VALUES (" + std::to_string(i) + ", '" + value + "')\n";
    // 1,000 rows of 100 values of 250 bytes do not fit in 24 MB.
    std::string select = "SELECT N";
    for (int i = 0; i < 100; ++i) select += ", A";
    script += select + " FROM W\nSELECT N FROM W WHERE N = 7\n";
    ShellRun run = runTessa(args, script, scratch_.path, scratch_.path, rlim_t{24} << 20);
    std::string expected = "ok\n";
    for (int i = 1; i <= rows; ++i) expected += "1 row touched\n";
    expected += "N\n-\n7\n(1 row)\n";
    EXPECT_TRUE(run.out == expected) << "the output ends in: "
                                     << run.out.substr(run.out.size() -
                                                       std::min<size_t>(run.out.size(), 120));
    // Whichever runs out first fails the SELECT: the shell keeping a row,
    // or the server making its reply (status 4000).
    EXPECT_TRUE(run.err.find("out of memory") != std::string::npos || run.err == "error: status 4000\n")
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.status, 1) << "the failed SELECT fails the run, and nothing ends it early";
}

// Rows print as they are fetched: a result larger than the address space
// the shell may use prints whole.
TEST_P(SqlShellTest, ASelectLargerThanMemoryStreamsItsRows) {
#ifdef TESSA_SANITIZED_BUILD
    GTEST_SKIP() << "an address-space limit does not apply under the sanitizers";
#endif
    TempDir db;
    std::vector<std::string> args = moduleArgs();
    args.push_back(db.path);
    const int rows = 6000, columns = 20;
    std::string script = "CREATE TABLE W (N INTEGER, A CHAR(250))\n";
    const std::string value(250, 'a');
    for (int i = 1; i <= rows; ++i)
        script += "INSERT INTO W VALUES (" + std::to_string(i) + ", '" + value + "')\n";
    ShellRun run = runTessa(args, script, scratch_.path, scratch_.path);
    ASSERT_EQ(run.status, 0) << run.err;
    // 6,000 rows of 20 values of 250 bytes: over 30 MB if they were kept.
    std::string select = "SELECT N";
    for (int i = 0; i < columns; ++i) select += ", A";
    run = runTessa(args, select + " FROM W\n", scratch_.path, scratch_.path, rlim_t{20} << 20);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    std::string header = "N   ", rule = "----";
    for (int i = 0; i < columns; ++i) {
        header += "  A" + std::string(i + 1 == columns ? 0 : 249, ' ');
        rule += "  " + std::string(250, '-');
    }
    std::istringstream table(run.out);
    std::string got;
    std::getline(table, got);
    EXPECT_EQ(got, header);
    std::getline(table, got);
    EXPECT_EQ(got, rule);
    int printed = 0;
    while (std::getline(table, got) && got[0] != '(') {
        ++printed;
        std::string line = std::to_string(printed);
        line.insert(0, 4 - line.size(), ' ');
        for (int i = 0; i < columns; ++i) line += "  " + value;
        if (got != line) {
            ADD_FAILURE() << "row " << printed << " is " << got.substr(0, 40);
            break;
        }
    }
    EXPECT_EQ(printed, rows);
    EXPECT_EQ(got, "(6000 rows)");
}

// The texts of a table as the shell aligns it, on the widths of the first
// `alignedRows` rows: numbers right, texts left, a wider value later just
// wider, no blanks at a line's end.
std::string alignedTable(const std::vector<std::string> &names, const std::vector<bool> &numeric,
                         const std::vector<std::vector<std::string>> &rows, size_t alignedRows) {
    std::vector<size_t> widths;
    for (size_t i = 0; i < names.size(); ++i) {
        widths.push_back(names[i].size());
        for (size_t r = 0; r < alignedRows; ++r) widths[i] = std::max(widths[i], rows[r][i].size());
    }
    auto line = [&](const std::vector<std::string> &cells, bool header) {
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string pad(widths[i] > cells[i].size() ? widths[i] - cells[i].size() : 0, ' ');
            text += !header && numeric[i] ? pad + cells[i] : cells[i] + pad;
            if (i + 1 < cells.size()) text += "  ";
        }
        return text.erase(text.find_last_not_of(' ') + 1) + "\n";
    };
    std::vector<std::string> rules;
    for (size_t width : widths) rules.push_back(std::string(width, '-'));
    std::string table = line(names, true) + line(rules, true);
    for (const auto &row : rows) table += line(row, false);
    return table + "(" + std::to_string(rows.size()) + " rows)\n";
}

// A result of up to 1,000 rows is aligned on all its rows; a longer one on
// its first 1,000, the widest values coming after them printed wider.
TEST_P(SqlShellTest, LongResultsAreAlignedOnTheirFirstThousandRows) {
    struct Case {
        int rows;
        int widestAt; // the row holding the widest values
    };
    const Case cases[] = {{1000, 1000}, {1000, 1}, {1001, 1001}, {2500, 1700}, {2500, 999}};
    for (const Case &c : cases) {
        TempDir db;
        std::vector<std::string> args = moduleArgs();
        args.push_back(db.path);
        std::string script = "CREATE TABLE T (N INTEGER, S CHAR(14), V NUMERIC(9,2))\n";
        std::vector<std::vector<std::string>> rows;
        for (int i = 1; i <= c.rows; ++i) {
            bool widest = i == c.widestAt;
            std::string text = widest ? "the widest one" : std::string(1 + i % 3, 's');
            std::string number = widest ? "123456.50" : std::to_string(i % 5) + ".25";
            script += "INSERT INTO T VALUES (" + std::to_string(i) + ", '" + text + "', " + number + ")\n";
            rows.push_back({std::to_string(i), text, number});
        }
        script += "SELECT * FROM T\n";
        ShellRun run = runTessa(args, script, scratch_.path, scratch_.path);
        std::string expected = "ok\n";
        for (int i = 1; i <= c.rows; ++i) expected += "1 row touched\n";
        expected += alignedTable({"N", "S", "V"}, {true, false, true}, rows, std::min(c.rows, 1000));
        EXPECT_TRUE(run.out == expected) << c.rows << " rows, widest at " << c.widestAt;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, SqlShellTest, ::testing::Values("tabsrvfp", "tabsrvd4"));

} // namespace
