/* tessa sql [--d4] [DIRECTORY]: an interactive SQL shell over a database
 * server module. It loads tabsrvfp (tabsrvd4 with --d4), registers as its
 * client, opens the directory (running CREATE DATABASE first when it has
 * no catalog; without a directory, the demo database), and runs one
 * statement per line from the terminal or standard input; a line ending in
 * a backslash continues on the next. SELECT prints an aligned table as its
 * rows are fetched (table_printer.h), other statements the rows they
 * touched, failures the server's error code and message. Shell commands:
 * .tables, .schema TABLE, .quit. */
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "commands.h"
#include "demo_database.h"
#include "sql_session.h"
#include "table_printer.h"

namespace host {

namespace {

// The server module the shell runs, of engine flavour "fp" or "d4", and the
// index-tag library of that flavour.
struct SqlShellModule {
    std::string flavour;
    std::string modulePath;
    std::string indexTagLibrary;
};

const char kUsage[] = "usage: tessa sql [--d4] [DIRECTORY]\n";
const char kShellCommands[] = "shell commands: .tables   .schema TABLE   .quit\n";
const char kNulRefused[] = " holds a NUL byte, which a statement cannot carry: none of it was run";

std::string upperWord(const std::string &text, size_t start, size_t end) {
    std::string word = text.substr(start, end - start);
    for (char &c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

std::string trimmed(const std::string &text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The words of a statement outside string literals and (* *) comments,
// each with where it starts and ends.
struct Word {
    std::string upper;
    size_t start, end;
};

std::vector<Word> statementWords(const std::string &text) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\'') {
            for (++i; i < text.size(); ++i) {
                if (text[i] != '\'') continue;
                if (i + 1 < text.size() && text[i + 1] == '\'')
                    ++i;
                else
                    break;
            }
            ++i;
        } else if (c == '(' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t close = text.find("*)", i + 2);
            i = close == std::string::npos ? text.size() : close + 2;
        } else if (std::isalpha(c)) {
            size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            words.push_back({upperWord(text, start, i), start, i});
        } else {
            ++i;
        }
    }
    return words;
}

const Word *findWord(const std::vector<Word> &words, const char *upper, size_t from = 0) {
    for (size_t i = from; i < words.size(); ++i)
        if (words[i].upper == upper) return &words[i];
    return nullptr;
}

// The SELECT that finds the rows an UPDATE or DELETE will touch: the
// protocol answers only "some rows" (0) or "none" (4081), so the shell
// counts the matching rows itself before the statement runs. Empty when
// the statement is not of that form.
std::string matchingRowsQuery(const std::string &statement, const std::vector<Word> &words) {
    if (words.empty()) return "";
    size_t tableStart, tableEnd;
    const Word *where = findWord(words, "WHERE");
    if (words[0].upper == "UPDATE") {
        const Word *set = findWord(words, "SET", 1);
        if (!set) return "";
        tableStart = words[0].end;
        tableEnd = set->start;
    } else if (words[0].upper == "DELETE" && words.size() > 1 && words[1].upper == "FROM") {
        tableStart = words[1].end;
        tableEnd = where ? where->start : statement.size();
    } else {
        return "";
    }
    std::string table = trimmed(statement.substr(tableStart, tableEnd - tableStart));
    if (table.empty()) return "";
    std::string query = "SELECT * FROM " + table;
    if (where) query.append(" ").append(statement, where->start, std::string::npos);
    return query;
}

std::string rowsText(long n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

const char *typeName(const SqlColumn &column) {
    switch (column.type) {
    case 2:
        return "decimal";
    case 3:
        return "date";
    case 4:
        return "integer";
    default:
        return "text";
    }
}

class Shell {
public:
    Shell(SqlSession &session, bool interactive) : session_(session), interactive_(interactive) {}

    // Runs lines until the end of input or .quit; false when one failed.
    bool run(std::istream &in) {
        std::string statement, line;
        bool allOk = true, holdsNul = false;
        size_t lineNumber = 0;
        for (;;) {
            if (interactive_) {
                std::fputs(statement.empty() && !holdsNul ? "sql> " : "...> ", stdout);
                std::fflush(stdout);
            }
            if (!std::getline(in, line)) break;
            ++lineNumber;
            // A statement text ends at its first NUL byte, so a statement
            // holding one would run cut short: none of it runs.
            if (line.find('\0') != std::string::npos) {
                if (!holdsNul) fail("line " + std::to_string(lineNumber) + kNulRefused);
                holdsNul = true;
            }
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.back() == '\\') {
                line.pop_back();
                statement += line + "\n";
                continue;
            }
            statement += line;
            std::string text = trimmed(statement);
            statement.clear();
            if (holdsNul) {
                holdsNul = false;
                allOk = false;
                continue;
            }
            if (text.empty()) continue;
            if (text == ".quit") break;
            allOk = runGuarded(text) && allOk;
            std::fflush(stdout);
        }
        if (holdsNul) return false;
        if (!trimmed(statement).empty()) allOk = runGuarded(trimmed(statement)) && allOk;
        return allOk;
    }

private:
    // Runs one shell command or statement. No exception ends the session:
    // one that escapes (rows that do not fit in memory, say) is reported
    // as this statement's failure and the next statement runs.
    bool runGuarded(const std::string &text) {
        try {
            return text[0] == '.' ? shellCommand(text) : sqlStatement(text);
        } catch (const std::bad_alloc &) {
            return fail("error: out of memory; the statement was abandoned");
        } catch (const std::exception &e) {
            return fail(std::string("error: the statement was abandoned: ") + e.what());
        }
    }

    bool fail(const std::string &message) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }

    bool shellCommand(const std::string &text) {
        std::vector<std::string> words;
        size_t i = 0;
        while (i < text.size()) {
            size_t start = text.find_first_not_of(" \t", i);
            if (start == std::string::npos) break;
            size_t end = text.find_first_of(" \t", start);
            if (end == std::string::npos) end = text.size();
            words.push_back(text.substr(start, end - start));
            i = end;
        }
        if (words[0] == ".tables" && words.size() == 1) return listTables();
        if (words[0] == ".schema" && words.size() == 2) return describeTable(words[1]);
        return fail("unknown shell command: " + text + "\n" + trimmed(kShellCommands));
    }

    bool listTables() {
        std::vector<std::string> names;
        SqlOutcome outcome = session_.tables(names);
        if (!outcome.ok()) return fail(describeFailure(outcome));
        for (const std::string &name : names) std::printf("%s\n", name.c_str());
        return true;
    }

    bool describeTable(std::string name) {
        for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::vector<SqlColumn> columns;
        SqlOutcome outcome = session_.describeTable(name, columns);
        if (!outcome.ok()) return fail(describeFailure(outcome));
        const std::vector<SqlColumn> schema = {{"COLUMN", 1, false, 0},
                                               {"TYPE", 1, false, 0},
                                               {"WIDTH", 4, false, 0},
                                               {"DECIMALS", 4, false, 0},
                                               {"NULLS", 1, false, 0}};
        std::vector<std::vector<std::string>> rows;
        for (const SqlColumn &column : columns)
            rows.push_back({column.name, typeName(column), std::to_string(column.width()),
                            std::to_string(column.decimals()), column.nullable ? "yes" : "no"});
        std::printf("%s\n", name.c_str());
        printTable(stdout, schema, rows);
        return true;
    }

    bool sqlStatement(std::string text) {
        // A closing semicolon, as other SQL shells take statements, is not
        // part of this dialect.
        if (text.back() == ';') text = trimmed(text.substr(0, text.size() - 1));
        if (text.empty()) return true;
        std::vector<Word> words = statementWords(text);
        std::string first = words.empty() ? "" : words[0].upper;
        if (first == "SELECT") {
            // Rows print as they are fetched (table_printer.h); a failure
            // after some have printed leaves them and adds no row count.
            TablePrinter printer(stdout);
            SqlOutcome outcome = session_.stream(text, printer);
            if (outcome.status != STATUS_OK) return fail(describeFailure(outcome));
            printer.finish();
            return true;
        }
        long matching = -1;
        std::string counting = matchingRowsQuery(text, words);
        if (!counting.empty() && session_.countRows(counting, matching).status != STATUS_OK) matching = -1;
        SqlOutcome outcome = session_.execute(text);
        if (!outcome.ok()) return fail(describeFailure(outcome));
        if (outcome.status == STATUS_NO_ROWS_TOUCHED)
            std::printf("0 rows touched\n");
        else if (first == "INSERT")
            std::printf("1 row touched\n");
        else if (matching > 0)
            std::printf("%s touched\n", rowsText(matching).c_str());
        else if (first == "UPDATE" || first == "DELETE")
            std::printf("rows touched\n");
        else
            std::printf("ok\n");
        return true;
    }

    SqlSession &session_;
    bool interactive_;
};

bool parseArguments(const CommandArgs &args, SqlShellModule &module, std::string &directory) {
    module.flavour = "fp";
    for (const std::string &arg : args) {
        if (arg == "--d4")
            module.flavour = "d4";
        else if (arg == "--fp")
            module.flavour = "fp";
        else if (!arg.empty() && arg[0] == '-')
            return false;
        else if (directory.empty())
            directory = arg;
        else
            return false;
    }
    module.modulePath = builtModulePath("tabsrv" + module.flavour);
    module.indexTagLibrary = std::string(TESSA_SQL_TAG_DIR) + "/libtessa_sql_tag_" + module.flavour + ".so";
    return true;
}

} // namespace

} // namespace host

int runSqlCommand(const CommandArgs &args) {
    using namespace host;
    namespace fs = std::filesystem;
    SqlShellModule module;
    std::string directory;
    if (!parseArguments(args, module, directory)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool demo = directory.empty();
    if (demo) {
        directory = demoDirectory(module.flavour);
        if (directory.empty()) {
            std::fputs("tessa: no data directory for the demo database (set XDG_DATA_HOME or HOME)\n",
                       stderr);
            return 2;
        }
    }
    std::error_code failed;
    directory = fs::absolute(directory, failed).lexically_normal().string();
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();

    DatabaseClient client;
    std::string error;
    if (!client.load(module.modulePath, error)) {
        std::fprintf(stderr, "tessa: %s\n", error.c_str());
        return 2;
    }
    client.echoTraces(true);
    client.registerClient();
    SqlSession session(client);
    bool ready = true;
    if (demo) {
        if (!ensureDemoDatabase(session, module.indexTagLibrary, directory, error)) {
            std::fprintf(stderr, "tessa: demo database: %s\n", error.c_str());
            ready = false;
        }
    } else if (!hasCatalog(directory)) {
        fs::create_directories(directory, failed);
        SqlOutcome created = session.createDatabase(directory);
        if (!created.ok()) {
            std::fprintf(stderr, "tessa: CREATE DATABASE %s: %s\n", directory.c_str(),
                         describeFailure(created).c_str());
            ready = false;
        }
    }
    bool ok = false;
    if (ready) {
        SqlOutcome opened = session.openDatabase(directory);
        if (!opened.ok()) {
            std::fprintf(stderr, "tessa: cannot open the database %s: %s\n", directory.c_str(),
                         describeFailure(opened).c_str());
        } else {
            bool interactive = isatty(0);
            if (interactive)
                std::printf("database %s (tabsrv%s)\n%s", directory.c_str(), module.flavour.c_str(),
                            kShellCommands);
            Shell shell(session, interactive);
            ok = shell.run(std::cin) || interactive;
            session.closeDatabase();
        }
    }
    ServerRequest terminate = makeRequest(DS_Terminate);
    client.process(terminate);
    std::fflush(stdout);
    return ready && ok ? 0 : (ready ? 1 : 2);
}
