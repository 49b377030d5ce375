// Table names that would become device names of the target platform (CON,
// NUL, COM1, LPT9, ... in any case) get no file: CREATE TABLE and
// DS_CopyTable fail with the engine's create error naming the file, and
// neither the catalog nor the directory changes.
#include "sql_exec_fixture.h"

namespace {

class SqlDeviceNameTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(10))"), 0) << lastCode();
    }
    std::string catalogRows() {
        return run("dbf_dump " + dir_.file("sqltable.dbf") + " 2>&1") + "|" +
               run("dbf_dump " + dir_.file("sqlcolmn.dbf") + " 2>&1");
    }
    // The engine's create error, naming the data file in the directory.
    void expectCreateError(const ServerRequest &reply, const std::string &file, const std::string &context) {
        EXPECT_EQ(reply.length, 516) << context;
        EXPECT_EQ(intAt(reply, 24), -20) << context;
        const std::string text = textAt(reply, 28, 512);
        EXPECT_EQ(text.rfind("Xbase -20: cannot create file ", 0), 0u) << context << ": " << text;
        EXPECT_NE(text.find(dir_.path + "/" + file + ".dbf"), std::string::npos) << context << ": " << text;
    }
};

const char *const kDeviceNames[] = {"CON", "nul", "Prn", "AUX", "COM1", "com9", "LPT1", "Lpt9"};

TEST_P(SqlDeviceNameTest, CreateTableOfADeviceNameFails) {
    const std::string catalog = catalogRows();
    const std::vector<std::string> files = dir_.names();
    for (const char *name : kDeviceNames) {
        std::string lower(name);
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(exec(std::string("CREATE TABLE ") + name + " (A INTEGER)"), -100) << name;
        expectCreateError(last_, lower, name);
        ServerRequest described = describeTable(name);
        EXPECT_NE(described.status, 0) << name;
        releaseAttached(described);
    }
    EXPECT_EQ(catalogRows(), catalog);
    EXPECT_EQ(dir_.names(), files);
}

TEST_P(SqlDeviceNameTest, CopyTableToADeviceNameFails) {
    const std::string catalog = catalogRows();
    const std::vector<std::string> files = dir_.names();
    for (const char *name : {"AUX", "lpt3", "Com7"}) {
        std::string lower(name);
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ServerRequest copy = withNames(DS_CopyTable, 24, "T", 56, name);
        send(copy);
        EXPECT_EQ(copy.status, 0x8000) << name;
        expectCreateError(copy, lower, name);
    }
    EXPECT_EQ(catalogRows(), catalog);
    EXPECT_EQ(dir_.names(), files);
}

// Names that only begin like a device, or take a number outside 1-9, are
// files like any other.
TEST_P(SqlDeviceNameTest, NamesNearDeviceNamesAreTables) {
    for (const char *name : {"CONS", "NULL1", "COM0", "COM10", "LPT", "AUXI"}) {
        EXPECT_EQ(exec(std::string("CREATE TABLE ") + name + " (A INTEGER)"), 0) << name << " " << lastCode();
        EXPECT_EQ(query(std::string("SELECT A FROM ") + name), Rows{}) << name;
    }
    ServerRequest copy = withNames(DS_CopyTable, 24, "T", 56, "CONSOLE");
    send(copy);
    EXPECT_EQ(copy.status, 0);
    EXPECT_TRUE(dir_.has("console.dbf"));
}

INSTANTIATE_FOR_THIS_MODULE(SqlDeviceNameTest);

} // namespace
