// A table of another program that keeps its own index (the header's flag
// byte says so) while the catalog names none: the server reads it, but
// refuses every change, which would be missing from that index, and leaves
// both files as they were.
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sql_exec_fixture.h"

namespace {

#ifndef XBASE_SAMPLES_DIR
#define XBASE_SAMPLES_DIR ""
#endif

// The expected shape of one sample table. SetUp copies and registers it from these fields, and the
// tests compare their results with them.
struct Sample {
    const char *table; // catalog name
    const char *file;  // data file's base name
    const char *data;  // data file
    const char *index; // its own index
    std::vector<TestColumn> columns;
    // Number of rows a SELECT * must return, both at first and after every refused change.
    size_t rows;
};

// The flavour "fp" gets the table with a .cdx index, any other flavour the one with an .mdx. The
// samples are static, so the returned reference stays valid for the whole run.
const Sample &sampleOfThisFlavour() {
    static const Sample fp{
        "ROOMS", "rooms", "rooms.dbf", "rooms.cdx", {{"ROOMNAME", 1, 10, 0, 1}, {"FACILITY", 1, 10, 0, 1}},
        42};
    static const Sample d4{
        "TEST", "TEST", "TEST.DBF", "TEST.MDX", {{"TEST1", 1, 50, 0, 1}, {"TEST2", 4, 10, 0, 1}}, 3};
    return std::string(TEST_FLAVOUR) == "fp" ? fp : d4;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string lower(std::string text) {
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class OwnIndexTest : public SqlExecTest {
protected:
    // Builds the catalog directly through the engine, then closes it before the server opens the
    // same database.
    void SetUp() override {
        SqlExecTest::SetUp();
        const Sample &sample = sampleOfThisFlavour();
        samples_ = XBASE_SAMPLES_DIR;
        // Only the data file is looked for. Without it the skip leaves SetUp here, and the test
        // body does not run.
        if (samples_.empty() || !std::filesystem::exists(samples_ + "/" + sample.data))
            GTEST_SKIP() << "no sample tables in " << samples_;
        for (const char *name : {sample.data, sample.index}) {
            std::filesystem::copy_file(samples_ + "/" + name, dir_.file(name));
            // copy_file carries the permissions over too, so a read-only sample would give a
            // read-only copy. With the owner able to write, a refused change cannot be put down to
            // the file mode.
            ASSERT_EQ(chmod(dir_.file(name).c_str(), 0644), 0);
        }
        engine_initSettings();
        ASSERT_EQ(createCatalog(dir_.path.c_str()), 0);
        setDatabaseDir((dir_.path + "/").c_str());
        ASSERT_EQ(openCatalog(), 0);
        std::vector<ColumnInfo> infos;
        for (const TestColumn &c : sample.columns) infos.push_back(columnInfo(c));
        // No index is passed here, so the table's own index is known only from its files.
        ASSERT_EQ(registerTable(sample.table, sample.file, dir_.file(sample.file).c_str(), "PUBLIC",
                                static_cast<int32_t>(infos.size()), infos.data()),
                  0);
        closeCatalog();
        ASSERT_EQ(openDatabase(dir_).status, 0);
    }
    // Both files are byte for byte the samples.
    void expectFilesUnchanged(const std::string &context) {
        const Sample &sample = sampleOfThisFlavour();
        // EXPECT_TRUE on the comparison keeps a failure from printing whole binary files, as
        // EXPECT_EQ would.
        for (const char *name : {sample.data, sample.index})
            EXPECT_TRUE(readBytes(dir_.file(name)) == readBytes(samples_ + "/" + name))
                << name << " after " << context;
    }
    // Reads the latest reply, so call it before sending another statement.
    std::string lastText() const { return textAt(last_, OFFSET_ERROR_TEXT, ERROR_TEXT_SIZE); }
    std::string samples_;
};

TEST_P(OwnIndexTest, ReadingWorks) {
    const Sample &sample = sampleOfThisFlavour();
    EXPECT_EQ(query(std::string("SELECT * FROM ") + sample.table).size(), sample.rows);
    expectFilesUnchanged("SELECT");
}

TEST_P(OwnIndexTest, ChangesAreRefusedNamingTheIndex) {
    const Sample &sample = sampleOfThisFlavour();
    const std::string table = sample.table;
    const std::string first = sample.columns[0].name;
    // UPDATE and DELETE each appear with and without a WHERE, so both forms must be refused.
    const std::string refusedAsReadOnly[] = {
        "UPDATE " + table + " SET " + first + " = 'changed'",
        "UPDATE " + table + " SET " + first + " = 'changed' WHERE " + first + " <> 'none'",
        "DELETE FROM " + table + " WHERE " + first + " <> 'none'",
        "DELETE FROM " + table,
    };
    for (const std::string &statement : refusedAsReadOnly) {
        EXPECT_EQ(exec(statement), STATUS_ERROR_REPLY) << statement;
        EXPECT_EQ(lastCode(), -2013) << statement;
        expectFilesUnchanged(statement);
    }
    const std::string insert = "INSERT INTO " + table + " (" + first + ") VALUES ('new')";
    EXPECT_EQ(exec(insert), STATUS_ERROR_REPLY);
    // INSERT is checked by its message rather than by a code: the text must contain the index's
    // file name, in either case.
    EXPECT_NE(lower(lastText()).find(lower(sample.index)), std::string::npos) << lastText();
    expectFilesUnchanged(insert);
    EXPECT_EQ(query("SELECT * FROM " + table).size(), sample.rows);
}

INSTANTIATE_FOR_THIS_MODULE(OwnIndexTest);

} // namespace
