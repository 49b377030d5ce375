// Sub-request blocks the host fills badly: null pointers where a text or
// an output is expected, texts far past their limits or without their NUL,
// and sub-codes outside 1..7. Each gets a failure status (or, for unknown
// sub-codes, the "nothing done" 0), never a crash, and leaves the work
// file and the tables as they were.
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "linkage_fixture.h"

namespace {

class BadSubRequestTest : public LinkageTest {
protected:
    void expectTablesUntouched() {
        auto work = readTable("work");
        ASSERT_EQ(work.size(), 2u);
        EXPECT_EQ(work[0].values[2], "old one");
        EXPECT_EQ(work[1].values[2], "old two");
        EXPECT_EQ(readTable("archive").size(), 0u);
        EXPECT_EQ(readTable("parts")[2].values[0], "0");
    }
    // A good sub-request 2 block that each case spoils in one field.
    static RowToWorkFileRequest goodCopy(const char *query) {
        RowToWorkFileRequest block{};
        block.subCode = LINK_ROW_TO_WORK_FILE;
        block.keyText = "0";
        block.keyColumn = "DQLINK";
        block.sourceTable = "PARTS";
        block.workFile = "work";
        block.query = query;
        return block;
    }
};

TEST_P(BadSubRequestTest, NullTextsInARowCopyFail) {
    const std::string longText(100000, '4');
    struct Case {
        const char *what;
        void (*spoil)(RowToWorkFileRequest &, const char *);
        bool withQuery;
    };
    const Case cases[] = {
        {"no key column", [](RowToWorkFileRequest &b, const char *) { b.keyColumn = nullptr; }, false},
        {"no source", [](RowToWorkFileRequest &b, const char *) { b.sourceTable = nullptr; }, false},
        {"no work file", [](RowToWorkFileRequest &b, const char *) { b.workFile = nullptr; }, false},
        {"no work file, query", [](RowToWorkFileRequest &b, const char *) { b.workFile = nullptr; }, true},
        {"long key", [](RowToWorkFileRequest &b, const char *t) { b.keyText = t; }, false},
        {"long source", [](RowToWorkFileRequest &b, const char *t) { b.sourceTable = t; }, false},
        {"long work file", [](RowToWorkFileRequest &b, const char *t) { b.workFile = t; }, false},
        {"long key column", [](RowToWorkFileRequest &b, const char *t) { b.keyColumn = t; }, false},
        {"long query", [](RowToWorkFileRequest &b, const char *t) { b.query = t; }, true},
    };
    for (const Case &c : cases) {
        RowToWorkFileRequest block =
            goodCopy(c.withQuery ? "select * from PARTS where partno = 'P0A'" : nullptr);
        int32_t link = -1;
        block.linkOut = &link;
        c.spoil(block, longText.c_str());
        ServerRequest request = subRequest(&block);
        EXPECT_NE(request.status, 0) << c.what;
        EXPECT_NE(request.status, STATUS_NO_MORE_ROWS) << c.what;
        EXPECT_EQ(link, -1) << c.what;
        expectTablesUntouched();
    }
    // With a query the source and key are not read; a null link output is
    // allowed.
    RowToWorkFileRequest block = goodCopy("select * from PARTS where partno = 'P41'");
    block.sourceTable = nullptr;
    block.keyText = nullptr;
    block.keyColumn = nullptr;
    EXPECT_EQ(subRequest(&block).status, 0);
    EXPECT_EQ(readTable("work").size(), 1u);
}

TEST_P(BadSubRequestTest, NullTextsInAnAppendFail) {
    const std::string longName(100000, 'A');
    const char *const names[] = {nullptr, longName.c_str()};
    for (const char *bad : names) {
        EXPECT_NE(appendCopy(41, bad, "ARCHIVE").status, 0);
        EXPECT_NE(appendCopy(41, "PARTS", bad).status, 0);
    }
    expectTablesUntouched();
    EXPECT_EQ(appendCopy(41, "PARTS", "ARCHIVE").status, 0);
}

TEST_P(BadSubRequestTest, AHighestLinkNameWithoutItsNulIsCutAtItsField) {
    HighestLinkRequest block{};
    block.subCode = LINK_HIGHEST;
    block.highest = -7;
    std::memset(block.tableName, 'P', sizeof block.tableName);
    ServerRequest request = subRequest(&block);
    EXPECT_NE(request.status, 0);
    EXPECT_EQ(block.highest, -7);
}

TEST_P(BadSubRequestTest, QueriesWithoutTextsOrOutputsFail) {
    const std::string longQuery = "select * from PARTS where name = '" + std::string(100000, 'x') + "'";
    char **values = nullptr;
    for (const char *query : {static_cast<const char *>(nullptr), longQuery.c_str()}) {
        OneRowQueryRequest one{LINK_ONE_ROW_QUERY, -1, -1, 1, &values, nullptr, 0, query};
        EXPECT_NE(subRequest(&one).status, 0);
        EXPECT_EQ(values, nullptr);
        OpenQueryRequest open{LINK_OPEN_QUERY, query, 1};
        EXPECT_NE(subRequest(&open).status, 0);
    }
    // asArray without a place for the array.
    OneRowQueryRequest one{LINK_ONE_ROW_QUERY, -1, -1, 1, nullptr, nullptr, 0, "select * from PARTS"};
    EXPECT_NE(subRequest(&one).status, 0);
    // Without asArray and without a buffer nothing is written, and the
    // request still answers.
    OneRowQueryRequest quiet{LINK_ONE_ROW_QUERY, -1, -1, 0, nullptr, nullptr, 0, "select name from PARTS"};
    EXPECT_EQ(subRequest(&quiet).status, 0);

    // A fetch without a row header to fill.
    OpenQueryRequest open{LINK_OPEN_QUERY, "select * from PARTS", 1};
    ASSERT_EQ(subRequest(&open).status, 0);
    FetchRowRequest fetch{LINK_FETCH_ROW, nullptr};
    EXPECT_NE(subRequest(&fetch).status, 0);
    int32_t close = LINK_CLOSE_QUERY;
    EXPECT_EQ(subRequest(&close).status, 0);
}

TEST_P(BadSubRequestTest, UnknownSubCodesDoNothing) {
    for (int32_t code : {0, -1, 8, 99, INT_MAX, INT_MIN}) {
        struct {
            int32_t subCode;
            int32_t rest[15];
        } block{code, {}};
        ServerRequest request = subRequest(&block);
        EXPECT_EQ(request.status, 0) << code;
        EXPECT_EQ(request.length, 0) << code;
    }
    expectTablesUntouched();
}

INSTANTIATE_FOR_THIS_MODULE(BadSubRequestTest);

} // namespace

namespace {

class WorkFileSpellingTest : public LinkageTest {};

// A work file spelt like a table's data file with blanks around it, or
// with its extension in another case, is still that table's file.
TEST_P(WorkFileSpellingTest, ATablesDataFileIsRefusedHoweverItIsSpelt) {
    for (const char *name :
         {"parts ", " parts", "parts.dbf ", "PARTS.DbF", "parts.", "Parts  ", "archive "}) {
        RowToWorkFileRequest block{};
        block.subCode = LINK_ROW_TO_WORK_FILE;
        block.keyText = "7";
        block.keyColumn = "DQLINK";
        block.sourceTable = "PARTS";
        block.workFile = name;
        ServerRequest request = subRequest(&block);
        EXPECT_NE(request.status, 0) << "'" << name << "'";
        EXPECT_EQ(readTable("parts").size(), partRows().size()) << "'" << name << "'";
    }
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path))
        names.push_back(entry.path().filename());
    for (const std::string &name : names) EXPECT_EQ(name.find(' '), std::string::npos) << "'" << name << "'";
}

// The other files of a table (its index and memo file) are not tables: a
// copy into one of them fails and leaves its bytes as they were.
TEST_P(WorkFileSpellingTest, ATablesIndexOrMemoFileIsLeftAlone) {
    auto bytesOf = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const bool fp = std::string(TEST_FLAVOUR) == "fp";
    for (std::string name :
         {std::string(fp ? "parts.cdx" : "parts.mdx"), std::string(fp ? "parts.fpt" : "parts.dbt"),
          std::string(fp ? "sqltable.cdx" : "sqltable.mdx")}) {
        const std::string before = bytesOf(dir.file(name));
        ASSERT_FALSE(before.empty()) << name;
        RowToWorkFileRequest block{};
        block.subCode = LINK_ROW_TO_WORK_FILE;
        block.keyText = "7";
        block.keyColumn = "DQLINK";
        block.sourceTable = "PARTS";
        block.workFile = name.c_str();
        ServerRequest request = subRequest(&block);
        EXPECT_NE(request.status, 0) << name;
        EXPECT_EQ(bytesOf(dir.file(name)), before) << name;
    }
    EXPECT_EQ(readTable("parts").size(), partRows().size());
}

INSTANTIATE_FOR_THIS_MODULE(WorkFileSpellingTest);

} // namespace
