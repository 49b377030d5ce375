/* The shell's demo database: a few tables with rows, made through the
 * server's own statements, and a DQLINK tag on the parts table made through
 * the engine (the flavour's index-tag library, loaded for the purpose) and
 * named in the table's catalog row. The SQL shell makes it on first use. */
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "demo_database.h"
#include "host_control.h"
#include "sql_index_tag.h"

namespace host {

namespace {

// Makes a small database once, so that later calls find its catalog and return at once.
// ensureDemoDatabase has the session create and open a directory beside the final one, and runs
// these statements in order, each table before its rows. It then closes the database and has the
// engine add the index tags through a library loaded for that step. Only a complete result is
// renamed into place; on failure the partial directory is removed and the error text returned.
const char *const kDemoStatements[] = {
    "CREATE TABLE SUPPLIER (SUPPNO INTEGER NOT NULL, NAME CHAR(24), CITY CHAR(16))",
    "INSERT INTO SUPPLIER VALUES (1, 'Northwind Fasteners', 'Leeds')",
    "INSERT INTO SUPPLIER VALUES (2, 'Harbour Steel', 'Bergen')",
    "INSERT INTO SUPPLIER VALUES (3, 'Ostara Tools', 'Graz')",
    "CREATE TABLE PARTS (PARTNO INTEGER NOT NULL, NAME CHAR(20), PRICE NUMERIC(8,2), SUPPNO INTEGER, "
    "INSTOCK LOGICAL, DQLINK INTEGER)",
    "INSERT INTO PARTS VALUES (100, 'hex bolt M8', 0.35, 1, TRUE, 1)",
    "INSERT INTO PARTS VALUES (101, 'washer M8', 0.05, 1, TRUE, 2)",
    "INSERT INTO PARTS VALUES (102, 'flange plate', 12.50, 2, FALSE, 3)",
    "INSERT INTO PARTS VALUES (103, 'angle bracket', 3.20, 2, TRUE, 4)",
    "INSERT INTO PARTS VALUES (104, 'torque wrench', 89.00, 3, TRUE, 5)",
    "CREATE TABLE ORDERS (ORDERNO INTEGER NOT NULL, PARTNO INTEGER, QTY INTEGER, ORDERED DATE)",
    "INSERT INTO ORDERS VALUES (5001, 100, 500, DATE('03/04/24'))",
    "INSERT INTO ORDERS VALUES (5002, 102, 4, DATE('03/11/24'))",
    "INSERT INTO ORDERS VALUES (5003, 104, 1, DATE('04/02/24'))",
};

// The three strings go to sqlIndexTag_add in this order, after the directory.
struct DemoTag {
    const char *table, *tag, *expression;
};
const DemoTag kDemoTags[] = {{"PARTS", "DQLINK", "DQLINK"}};

// Stops at the first failure and puts the statement's text in the error, since later statements
// depend on earlier ones.
bool runDemoStatements(SqlSession &session, std::string &error) {
    for (const char *statement : kDemoStatements) {
        SqlOutcome outcome = session.execute(statement);
        if (!outcome.ok()) {
            error = std::string(statement) + ": " + describeFailure(outcome);
            return false;
        }
    }
    return true;
}

bool addDemoTags(const std::string &indexTagLibrary, const std::string &directory, std::string &error) {
    LoadedModule library;
    if (!loadModule(indexTagLibrary, library, error)) return false;
    // The symbol has no type of its own; the cast relies on the library having been built from the
    // declaration in sql_index_tag.h.
    auto add = reinterpret_cast<SqlIndexTagAddFunction>(moduleSymbol(library, "sqlIndexTag_add"));
    // A missing symbol does not return here but skips the loop, so that the library is still
    // unloaded below.
    bool ok = add != nullptr;
    if (!ok) error = indexTagLibrary + ": no sqlIndexTag_add";
    for (const DemoTag &tag : kDemoTags) {
        if (!ok) break;
        int status = add(directory.c_str(), tag.table, tag.tag, tag.expression);
        if (status != 0) {
            error = std::string("index tag ") + tag.tag + " on " + tag.table + ": engine status " +
                    std::to_string(status);
            ok = false;
        }
    }
    unloadModule(library);
    return ok;
}

} // namespace

// With only HOME=/home/u set, flavour "d4" gives /home/u/.local/share/tessa/demo-d4. A variable
// that is set but empty counts as unset.
std::string demoDirectory(const std::string &flavour) {
    std::string base;
    const char *data = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    if (data && *data)
        base = data;
    else if (home && *home)
        base = std::string(home) + "/.local/share";
    else
        return "";
    return base + "/tessa/" + (flavour == "d4" ? "demo-d4" : "demo");
}

// A directory that does not exist or cannot be opened counts as having no catalog. The entries are
// compared one by one because the file name's case may vary.
bool hasCatalog(const std::string &directory) {
    DIR *dir = opendir(directory.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent *entry = readdir(dir))
        if (strcasecmp(entry->d_name, "sqltable.dbf") == 0) found = true;
    closedir(dir);
    return found;
}

bool ensureDemoDatabase(SqlSession &session, const std::string &indexTagLibrary, const std::string &directory,
                        std::string &error) {
    namespace fs = std::filesystem;
    if (hasCatalog(directory)) return true;
    std::error_code failed;
    // Built in a directory of its own and renamed when whole, so that an
    // interrupted build never leaves a half-made demo behind.
    std::string building = directory + ".new-" + std::to_string(getpid());
    // Clears what an earlier process with the same id may have left. create_directories returns
    // false for a directory that already exists, which the next test would take for a failure.
    fs::remove_all(building, failed);
    if (!fs::create_directories(building, failed)) {
        error = "cannot create " + building + ": " + failed.message();
        return false;
    }
    bool ok = false;
    SqlOutcome outcome = session.createDatabase(building);
    if (!outcome.ok()) {
        error = "CREATE DATABASE: " + describeFailure(outcome);
    } else if (outcome = session.openDatabase(building); !outcome.ok()) {
        error = "opening the new database: " + describeFailure(outcome);
    } else {
        ok = runDemoStatements(session, error);
        // Closed whether or not the statements succeeded, and before the tags are added, because
        // the engine then works on the same files itself.
        session.closeDatabase();
        // The tags are skipped after a failed statement, so its error text is not overwritten.
        ok = ok && addDemoTags(indexTagLibrary, building, error);
    }
    if (ok) {
        fs::create_directories(fs::path(directory).parent_path(), failed);
        // Both paths have the same parent, so this is a plain rename. It sets or clears failed
        // itself, so the test below sees only its own result. A target that exists and is not
        // empty makes it fail.
        fs::rename(building, directory, failed);
        if (failed) {
            error = "cannot move the demo database to " + directory + ": " + failed.message();
            ok = false;
        }
    }
    if (!ok) fs::remove_all(building, failed);
    return ok;
}

} // namespace host
