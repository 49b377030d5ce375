// The SQL trace line of a table whose data file does not open: the path
// is printed as it is, also when it holds percent signs.
#include <filesystem>

#include "sql_exec_fixture.h"

namespace {

class TableOpenTraceTest : public SqlExecTest {
protected:
    void TearDown() override {
        host::captureOutput(nullptr);
        SqlExecTest::TearDown();
    }
};

TEST_P(TableOpenTraceTest, ATableThatDoesNotOpenIsTracedWithItsPath) {
    client_->setConfigVar("DQ_SQLDEBUG", "1");
    TempDir db;
    db.path = dir_.file("p%s%n%d");
    std::filesystem::create_directory(db.path);
    ASSERT_EQ(exec("CREATE DATABASE '" + db.path + "'"), 0) << lastCode();
    ASSERT_EQ(openDatabase(db).status, 0);
    ASSERT_EQ(exec("CREATE TABLE T (K INTEGER)"), 0) << lastCode();
    std::filesystem::remove(db.file("t.dbf"));

    std::string output;
    host::captureOutput(&output);
    EXPECT_EQ(openCursor("SELECT * FROM T"), -1);
    EXPECT_EQ(exec("INSERT INTO T VALUES (1)"), -100);
    host::captureOutput(nullptr);
    const std::string line = "error opening table: <" + db.path + "\\t>\n";
    EXPECT_EQ(output, line + line);
    db.path.clear(); // removed with dir_
}

INSTANTIATE_FOR_THIS_MODULE(TableOpenTraceTest);

} // namespace
