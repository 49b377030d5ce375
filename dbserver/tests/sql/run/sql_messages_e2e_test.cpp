// Failures that no catalog lookup or engine call explains still reply a
// code and text of their own: division by zero, arithmetic overflow, fields
// of types the server does not handle, rows over the reply limit. None
// repeats the code of the statement before it, and engine messages name
// the file tried by its real path.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sql_exec_fixture.h"

namespace {

namespace fs = std::filesystem;

// The folder of other programs' files; empty when it is not there.
std::string samplesDir() {
    const char *set = std::getenv("XBASE_SAMPLES_DIR");
    std::string dir = set && *set ? set : XBASE_SAMPLES_DIR;
    return fs::is_directory(dir) ? dir : std::string();
}

class SqlMessageTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER NOT NULL, NAME CHAR(10), D DATE)"), 0) << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (7, 'SEVEN', DATE('12/31/95'))"), 0) << lastCode();
    }
    std::string lastText() const { return textAt(last_, 28, 512); }
    // The first failure of a SELECT: its open, else its first fetch.
    int32_t selectFailure(const std::string &select) {
        int32_t slot = openCursor(select);
        if (slot < 0) return last_.status;
        int32_t status = fetch(slot);
        ServerRequest fetched = last_;
        closeCursor(slot);
        last_ = fetched;
        return status;
    }
    // A statement that fails with a table lookup first, so that a stale
    // pair would show -2001.
    void failLookupFirst() {
        ASSERT_EQ(exec("DELETE FROM NOSUCH"), -100);
        ASSERT_EQ(lastCode(), -2001);
    }
};

TEST_P(SqlMessageTest, DivisionByZeroHasItsOwnCodeFirstInASession) {
    EXPECT_EQ(exec("UPDATE T SET K = K / 0"), -100);
    EXPECT_EQ(last_.length, 516);
    EXPECT_EQ(lastCode(), -2014);
    EXPECT_EQ(lastText(), "Division by zero.");
    ServerRequest info = send(DS_GetErrorInformation);
    EXPECT_EQ(intAt(info, 24), -2014);
    EXPECT_EQ(query("SELECT K FROM T"), (Rows{{"7"}}));
}

TEST_P(SqlMessageTest, DivisionByZeroDoesNotRepeatTheStatementBefore) {
    failLookupFirst();
    EXPECT_EQ(exec("DELETE FROM T WHERE K / 0 = 1"), -100);
    EXPECT_EQ(lastCode(), -2014);
    failLookupFirst();
    EXPECT_NE(selectFailure("SELECT K / (K - 7) FROM T"), 0);
    EXPECT_EQ(lastCode(), -2014);
    EXPECT_EQ(query("SELECT K FROM T"), (Rows{{"7"}}));
}

TEST_P(SqlMessageTest, IntegerOverflowHasItsOwnCode) {
    const char *const statements[] = {
        "UPDATE T SET K = K * 2147483647",
        "UPDATE T SET K = 2147483647 + K",
        "UPDATE T SET K = K - 2147483647 - 2147483647",
        "UPDATE T SET D = D + 2147483647",
    };
    for (const char *statement : statements) {
        failLookupFirst();
        EXPECT_EQ(exec(statement), -100) << statement;
        EXPECT_EQ(lastCode(), -2015) << statement;
        EXPECT_NE(lastText().find("overflow"), std::string::npos) << statement << ": " << lastText();
    }
    failLookupFirst();
    EXPECT_NE(selectFailure("SELECT K * 2147483647 FROM T"), 0);
    EXPECT_EQ(lastCode(), -2015);
    EXPECT_EQ(query("SELECT * FROM T"), (Rows{{"7", "SEVEN", "12/31/95"}}));
}

// The codes the statement forms already have keep them, with texts that
// say what they cover.
TEST_P(SqlMessageTest, LexicalFaultsAndPlainRefusalsKeepTheirCodes) {
    failLookupFirst();
    EXPECT_EQ(exec("INSERT INTO T VALUES (2147483648, 'BIG', DATE('12/31/95'))"), -100);
    EXPECT_EQ(lastCode(), -2003);
    EXPECT_NE(lastText().find("2147483648"), std::string::npos) << lastText();
    failLookupFirst();
    EXPECT_EQ(exec("INSERT INTO T VALUES (1, '" + std::string(5000, 'x') + "', DATE('12/31/95'))"), -100);
    EXPECT_EQ(lastCode(), -2003);
    EXPECT_NE(lastText().find("length limit"), std::string::npos) << lastText();
    failLookupFirst();
    EXPECT_EQ(exec("CREATE INDEX TK ON T (K)"), -100);
    EXPECT_EQ(lastCode(), -2007);
    EXPECT_NE(lastText().find("CREATE INDEX"), std::string::npos) << lastText();
    failLookupFirst();
    EXPECT_NE(selectFailure("SELECT MAX(K) FROM T"), 0);
    EXPECT_EQ(lastCode(), -2007);
    EXPECT_NE(lastText().find("MAX"), std::string::npos) << lastText();
}

// A row of 129 values of 254 bytes is over the 32767 bytes of one reply:
// the fetch fails with the error reply saying so.
TEST_P(SqlMessageTest, ARowOverTheReplyLimitSaysSo) {
    ASSERT_EQ(exec("CREATE TABLE WIDE (W CHAR(254))"), 0) << lastCode();
    ASSERT_EQ(exec("INSERT INTO WIDE VALUES ('" + std::string(254, 'x') + "')"), 0) << lastCode();
    failLookupFirst();
    std::string select = "SELECT W";
    for (int i = 1; i < 200; ++i) select += ", W";
    int32_t slot = openCursor(select + " FROM WIDE");
    ASSERT_GE(slot, 0) << lastCode();
    EXPECT_EQ(fetch(slot), 0x8000);
    EXPECT_EQ(last_.length, 516);
    EXPECT_EQ(last_.attached, 0);
    EXPECT_EQ(lastCode(), -2016);
    EXPECT_NE(lastText().find("32767"), std::string::npos) << lastText();
    EXPECT_EQ(closeCursor(slot), 0);
}

// A table whose data file is gone: the engine's message names the path it
// tried, with '/' separators and the extension.
TEST_P(SqlMessageTest, EngineMessagesNameThePathTried) {
    ASSERT_EQ(exec("CREATE TABLE BIG (A INTEGER)"), 0) << lastCode();
    ASSERT_TRUE(fs::remove(dir_.file("big.dbf")));
    EXPECT_EQ(selectFailure("SELECT * FROM BIG"), -100);
    EXPECT_EQ(lastCode(), -10);
    const std::string text = lastText();
    EXPECT_NE(text.find(dir_.path + "/big.dbf"), std::string::npos) << text;
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
}

/* --- Tables of another program with field types the server does not
 * handle (I, Y, T), registered in the catalog as that program's columns. */
class SqlForeignFieldTest : public SqlMessageTest {
protected:
    // Copies a sample table into the database as `file`.dbf, without its
    // production-index flag (its index file is not copied), and registers
    // it under `name` with the columns given.
    bool addSample(const std::string &sample, const std::string &file, const char *name,
                   const std::vector<TestColumn> &columns) {
        const std::string samples = samplesDir();
        if (samples.empty()) return false;
        const std::string dbf = dir_.file(file + ".dbf");
        fs::copy_file(samples + "/" + sample + ".dbf", dbf);
        fs::permissions(dbf, fs::perms::owner_read | fs::perms::owner_write);
        std::fstream header(dbf, std::ios::in | std::ios::out | std::ios::binary);
        header.seekp(28);
        header.put('\0');
        header.close();
        for (const char *memo : {".FPT", ".fpt"})
            if (fs::exists(samples + "/" + sample + memo)) {
                fs::copy_file(samples + "/" + sample + memo, dir_.file(file + memo));
                fs::permissions(dir_.file(file + memo), fs::perms::owner_read | fs::perms::owner_write);
            }
        // The module holds the catalog open: it is closed while this
        // process's own engine writes the rows.
        EXPECT_EQ(send(DS_CloseDatabase).status, 0);
        engine_initSettings();
        setDatabaseDir((dir_.path + "/").c_str());
        EXPECT_EQ(openCatalog(), 0);
        std::vector<ColumnInfo> infos;
        for (const TestColumn &c : columns) infos.push_back(columnInfo(c));
        char path[APX_MAX_FILE_LENGTH];
        EXPECT_EQ(apxFile_buildName(path, nullptr, getDatabaseDir(), file.c_str(), nullptr), 0);
        EXPECT_EQ(registerTable(name, file.c_str(), path, "PUBLIC", static_cast<int32_t>(infos.size()),
                                infos.data()),
                  0);
        closeCatalog();
        EXPECT_EQ(openDatabase(dir_).status, 0);
        return true;
    }
};

TEST_P(SqlForeignFieldTest, FieldsOfTypesIYAndTHaveTheirCode) {
    if (!addSample("calls", "calls", "CALLS",
                   {{"CALL_ID", 4, 11, 0, 1}, {"CALL_DATE", 2, 8, 0, 1}, {"SUBJECT", 1, 254, 0, 1}}) ||
        !addSample("nw_orderdetails", "details", "DETAILS",
                   {{"ORDERID", 4, 11, 0, 1}, {"UNITPRICE", 3, 20, 4, 1}, {"DISCOUNT", 3, 20, 5, 1}}))
        GTEST_SKIP() << "no sample files";
    // The columns the server reads are there.
    Rows subjects = query("SELECT SUBJECT FROM CALLS WHERE SUBJECT = 'Buy flavored coffees.'");
    EXPECT_FALSE(subjects.empty());
    for (const auto &row : subjects) EXPECT_EQ(row, std::vector<std::string>{"Buy flavored coffees."});
    const char *const selects[] = {
        "SELECT CALL_ID FROM CALLS",
        "SELECT SUBJECT FROM CALLS WHERE CALL_DATE = DATE('11/21/94')",
        "SELECT ORDERID FROM DETAILS",
        "SELECT UNITPRICE FROM DETAILS",
    };
    for (const char *select : selects) {
        failLookupFirst();
        EXPECT_NE(selectFailure(select), 0) << select;
        EXPECT_EQ(lastCode(), -2006) << select;
        EXPECT_NE(lastText().find("I, Y or T"), std::string::npos) << select << ": " << lastText();
    }
    failLookupFirst();
    EXPECT_EQ(exec("UPDATE CALLS SET CALL_ID = 5"), -100);
    EXPECT_EQ(lastCode(), -2006);
    failLookupFirst();
    EXPECT_EQ(exec("DELETE FROM DETAILS WHERE ORDERID = 10248"), -100);
    EXPECT_EQ(lastCode(), -2006);
}

INSTANTIATE_FOR_THIS_MODULE(SqlMessageTest);
INSTANTIATE_FOR_THIS_MODULE(SqlForeignFieldTest);

} // namespace
