// Another process changing the database between two statements, or while
// a cursor is open: the next statement answers as a fresh open would (the
// catalog and the table files as they now are), while an open cursor
// keeps reading the table it opened in the shape it described. The other
// process is a tessa shell, or a forked child writing through the engine.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "sql_exec_fixture.h"
#include "tessa_processes.h"
#include "xbase/xbase.h"

using namespace dbserver;

namespace {

// A forked child that runs `work` and exits with its answer (0 success).
template <typename Work>
int inChildProcess(Work work) {
    pid_t pid = fork();
    if (pid == 0) _exit(work());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Sets a field of the sqlcolmn row of table T and column `column` through
// the engine, its indexes kept: 0, or 1 when the row is not there.
int changeColumnRow(const std::string &dir, const char *column, const char *field, const char *text) {
    XbaseSettings settings;
    xbase_init(&settings);
    XbaseTable *table = xbase_open(&settings, (dir + "/sqlcolmn").c_str());
    if (!table) return 2;
    int answer = 1;
    for (int at = xbase_top(table); at == 0; at = xbase_skip(table, 1)) {
        std::string name = xbase_fieldText(xbase_fieldByName(table, "COLUMN"));
        std::string owner = xbase_fieldText(xbase_fieldByName(table, "TABLE"));
        if (xbase_deleted(table) || name.rfind(column, 0) != 0 || owner.rfind("T ", 0) != 0) continue;
        answer = xbase_assignText(xbase_fieldByName(table, field), text) == 0 ? 0 : 3;
        break;
    }
    if (xbase_close(table) != 0) answer = 4;
    return answer;
}

class OtherProcessTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(10))"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (1, 'ONE')"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (2, 'TWO')"), 0) << lastCode();
    }
    // Runs a script in a tessa shell on the same database; it must succeed.
    void shell(const std::string &script) {
        ShellProcess run = runShell(TEST_FLAVOUR, dir_.path, script, scratch_.path, "other");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(linesStartingWith(run.err, "error"), 0) << run.err;
    }
    // The description a SELECT * gets (or the empty text when it fails).
    std::string describeAll(const std::string &table) {
        std::string description;
        int32_t slot = openCursor("SELECT * FROM " + table, &description);
        if (slot < 0) return std::string();
        closeCursor(slot);
        return description;
    }
    TempDir scratch_;
};

TEST_P(OtherProcessTest, AnOpenCursorKeepsItsShapeWhileItsTableIsRecreated) {
    std::string description;
    int32_t slot = openCursor("SELECT * FROM T", &description);
    ASSERT_EQ(slot, 0) << lastCode();
    std::string row;
    ASSERT_EQ(fetch(slot, &row), 0);
    EXPECT_EQ(rowValues(row), (std::vector<std::string>{"1", "ONE"}));

    shell("DROP TABLE T\n"
          "CREATE TABLE T (A CHAR(3), B INTEGER, C INTEGER)\n"
          "INSERT INTO T VALUES ('new', 7, 8)\n");

    // The cursor reads the table it opened, with the columns it described.
    ASSERT_EQ(fetch(slot, &row), 0) << lastCode();
    EXPECT_EQ(rowValues(row), (std::vector<std::string>{"2", "TWO"}));
    EXPECT_EQ(fetch(slot), STATUS_NO_MORE_ROWS);
    EXPECT_EQ(closeCursor(slot), 0);

    // The next statement sees the new table, described as a table of that
    // shape is described when it is first opened.
    ASSERT_EQ(exec("CREATE TABLE FRESH (A CHAR(3), B INTEGER, C INTEGER)"), 0) << lastCode();
    EXPECT_EQ(describeAll("T"), describeAll("FRESH"));
    EXPECT_EQ(query("SELECT * FROM T"), (Rows{{"new", "7", "8"}}));
    EXPECT_EQ(query("SELECT B, A FROM T WHERE C = 8"), (Rows{{"7", "new"}}));
    EXPECT_EQ(openCursor("SELECT NAME FROM T"), -1) << "the old column is gone";
}

TEST_P(OtherProcessTest, ATableRecreatedBetweenStatementsAnswersAsAFreshOpen) {
    EXPECT_EQ(query("SELECT * FROM T WHERE K = 2"), (Rows{{"2", "TWO"}}));
    shell("DROP TABLE T\n"
          "CREATE TABLE T (K CHAR(4), EXTRA INTEGER)\n"
          "INSERT INTO T VALUES ('2', 5)\n");
    ASSERT_EQ(exec("CREATE TABLE FRESH (K CHAR(4), EXTRA INTEGER)"), 0) << lastCode();
    EXPECT_EQ(describeAll("T"), describeAll("FRESH"));
    EXPECT_EQ(query("SELECT * FROM T WHERE K = '2'"), (Rows{{"2", "5"}}));
    EXPECT_EQ(exec("UPDATE T SET EXTRA = 6 WHERE K = '2'"), 0) << lastCode();
    EXPECT_EQ(query("SELECT EXTRA FROM T"), (Rows{{"6"}}));

    shell("DROP TABLE T\n");
    EXPECT_EQ(openCursor("SELECT * FROM T"), -1);
    EXPECT_EQ(lastCode(), ERR_TABLE_NOT_IN_CATALOG);
}

TEST_P(OtherProcessTest, CatalogRowsChangedBetweenStatementsAreTheNextStatementsDescription) {
    EXPECT_EQ(query("SELECT * FROM T"), (Rows{{"1", "ONE"}, {"2", "TWO"}}));
    ASSERT_EQ(inChildProcess([&] { return changeColumnRow(dir_.path, "NAME", "WIDTH", "12"); }), 0);
    ASSERT_EQ(exec("CREATE TABLE FRESH (K INTEGER, NAME CHAR(12))"), 0) << lastCode();
    EXPECT_EQ(describeAll("T"), describeAll("FRESH"));
    EXPECT_EQ(query("SELECT * FROM T"), (Rows{{"1", "ONE"}, {"2", "TWO"}}));

    // A column the catalog names that the data file does not have: the
    // description gives it, the fetch fails.
    ASSERT_EQ(inChildProcess([&] { return changeColumnRow(dir_.path, "NAME", "COLUMN", "TITLE"); }), 0);
    std::string description;
    int32_t slot = openCursor("SELECT * FROM T", &description);
    ASSERT_EQ(slot, 0) << lastCode();
    EXPECT_NE(description.find(std::string("TITLE") + '\0'), std::string::npos);
    EXPECT_EQ(fetch(slot), STATUS_FAILURE);
    EXPECT_EQ(closeCursor(slot), 0);
    EXPECT_EQ(openCursor("SELECT NAME FROM T"), -1) << "the catalog no longer names it";
}

TEST_P(OtherProcessTest, RowsAppendedBetweenStatementsAreSeenByTheNext) {
    EXPECT_EQ(query("SELECT NAME FROM T WHERE K > 0"), (Rows{{"ONE"}, {"TWO"}}));
    shell("INSERT INTO T VALUES (3, 'THREE')\nINSERT INTO T VALUES (4, 'FOUR')\n");
    EXPECT_EQ(query("SELECT NAME FROM T WHERE K > 1"), (Rows{{"TWO"}, {"THREE"}, {"FOUR"}}));
    EXPECT_EQ(query("SELECT * FROM T WHERE NAME = 'FOUR'"), (Rows{{"4", "FOUR"}}));
    EXPECT_EQ(exec("DELETE FROM T WHERE K = 3"), 0) << lastCode();
    EXPECT_EQ(query("SELECT K FROM T"), (Rows{{"1"}, {"2"}, {"4"}}));
}

TEST_P(OtherProcessTest, AnExclusiveOpenBetweenStatementsSucceeds) {
    EXPECT_EQ(query("SELECT K FROM T WHERE NAME = 'TWO'"), (Rows{{"2"}}));
    auto openExclusively = [&] {
        XbaseSettings settings;
        xbase_init(&settings);
        settings.exclusive = 1;
        XbaseTable *table = xbase_open(&settings, (dir_.path + "/t").c_str());
        if (!table) return 1;
        return xbase_close(table) == 0 ? 0 : 2;
    };
    EXPECT_EQ(inChildProcess(openExclusively), 0);
    EXPECT_EQ(query("SELECT K FROM T WHERE NAME = 'TWO'"), (Rows{{"2"}}));
    EXPECT_EQ(inChildProcess(openExclusively), 0);
}

INSTANTIATE_FOR_THIS_MODULE(OtherProcessTest);

} // namespace
