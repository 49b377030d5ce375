// CREATE TABLE under the name of a catalog table, or of a data file that
// lies in the directory without a catalog row, fails and leaves the file
// as it was: the catalog is never overwritten by a table.
#include <fstream>
#include <iterator>

#include "sql_exec_fixture.h"

namespace {

std::string bytesOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SqlNameClashTest : public SqlExecTest {};

TEST_P(SqlNameClashTest, ATableNamedLikeAnExistingFileIsNotCreated) {
    createAndOpen();
    ASSERT_EQ(exec("CREATE TABLE T (K INTEGER)"), 0) << lastCode();
    ASSERT_EQ(exec("INSERT INTO T VALUES (1)"), 0) << lastCode();
    std::ofstream(dir_.file("stray.dbf")) << "not a table of this catalog";
    const std::pair<const char *, const char *> clashes[] = {
        {"SQLTABLE", "sqltable"}, {"SQLCOLMN", "sqlcolmn"}, {"SQLINDEX", "sqlindex"}, {"STRAY", "stray"}};
    for (auto [name, file] : clashes) {
        const std::string path = dir_.file(std::string(file) + ".dbf");
        const std::string before = bytesOf(path);
        ASSERT_FALSE(before.empty()) << path;
        EXPECT_EQ(exec(std::string("CREATE TABLE ") + name + " (K INTEGER)"), -100) << name;
        EXPECT_EQ(bytesOf(path), before) << name;
        EXPECT_EQ(exec(std::string("DROP TABLE ") + name), -100)
            << name << ": no catalog row, nothing dropped";
        EXPECT_EQ(bytesOf(path), before) << name;
    }
    EXPECT_EQ(query("SELECT K FROM T"), (Rows{{"1"}}));
    ServerRequest list = send(DS_DescribeDatabase);
    EXPECT_EQ(takeAttached(list), std::string("T\0\0", 3));
}

INSTANTIATE_FOR_THIS_MODULE(SqlNameClashTest);

} // namespace
