// Sub-requests 1 to 3 of DS_AdditionalRequest through the request
// protocol: the highest link, a row copied into a work file (new links,
// cleared links, the key and work-file checks), and a row copy appended to
// another table.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "linkage_fixture.h"

namespace {

class RowCopyTest : public LinkageTest {
protected:
    RowToWorkFileRequest byKey(const char *key, const char *workFile = "work", int32_t *linkOut = nullptr) {
        RowToWorkFileRequest block{};
        block.linkOut = linkOut;
        block.keyText = key;
        block.keyColumn = "dqlink";
        block.sourceTable = "parts";
        block.workFile = workFile;
        return block;
    }
    RowToWorkFileRequest byQuery(const char *query, int32_t *linkOut, int clearLink = 0) {
        RowToWorkFileRequest block{};
        block.linkOut = linkOut;
        block.sourceTable = "PARTS";
        block.workFile = "work";
        block.query = query;
        block.clearLink = clearLink;
        return block;
    }
    void expectErrorReply(const ServerRequest &request, int32_t code) {
        EXPECT_EQ(request.status, STATUS_ERROR_REPLY);
        EXPECT_EQ(request.length, 516);
        EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), code);
    }
    void expectWorkFileUntouched() {
        auto rows = readTable("work");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].values[2], "old one");
        EXPECT_EQ(rows[1].values[2], "old two");
    }
};

TEST_P(RowCopyTest, HighestLinkSkipsTrailingDeletedRows) {
    int32_t value = -1;
    ServerRequest request = highest("parts", &value);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(value, 41) << "the deleted 99 is stepped over; the name is upper-cased";
    EXPECT_EQ(request.length, 8);
    EXPECT_EQ(intAt(request, OFFSET_SUB_REPLY_LENGTH), LINK_HIGHEST_REPLY);

    request = highest("EMPTY", &value);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(value, 0);
}

TEST_P(RowCopyTest, HighestLinkFailureCarriesAnErrorReplyUnderItsStatus) {
    for (const char *table : {"NOTAG", "NOSUCH", "", "PARTS WHERE"}) {
        int32_t value = -1;
        ServerRequest request = highest(table, &value);
        EXPECT_EQ(request.status, STATUS_FAILURE) << table;
        EXPECT_EQ(request.length, 516) << table;
        EXPECT_EQ(value, -7) << "nothing stored: " << table;
    }
}

TEST_P(RowCopyTest, RowWithLinkReplacesTheWorkFile) {
    int32_t link = -1;
    for (const char *key : {"41", " 41 ", "+41", "0041"}) {
        link = -1;
        ServerRequest request = toWorkFile(byKey(key, "work", &link));
        ASSERT_EQ(request.status, 0) << key;
        EXPECT_EQ(request.length, 8);
        EXPECT_EQ(intAt(request, OFFSET_SUB_REPLY_LENGTH), LINK_ROW_TO_WORK_FILE_REPLY);
        EXPECT_EQ(link, 41) << key;
        auto rows = readTable("work");
        ASSERT_EQ(rows.size(), 1u) << "replaceAll keeps only the copy";
        EXPECT_EQ(rows[0].values, partValues(partRows()[0]))
            << "the memo text is in the work file's own memo";
    }
    EXPECT_EQ(highestOf("PARTS"), 41) << "no new link was given";
}

TEST_P(RowCopyTest, RowWithoutLinkGetsTheNextLinkInTheRowAndTheCopy) {
    int32_t link = -1;
    ServerRequest request = toWorkFile(byQuery("select * from PARTS where name = 'Washer'", &link));
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(link, 42);
    auto work = readTable("work");
    ASSERT_EQ(work.size(), 1u);
    std::vector<std::string> expected = partValues(partRows()[2]);
    expected[0] = "42";
    EXPECT_EQ(work[0].values, expected);
    EXPECT_EQ(readTable("parts")[2].values[0], "42") << "the link is stored in the source row";
    EXPECT_EQ(highestOf("PARTS"), 42) << "and in its DQLINK tag";

    // The row has its link now: asking again reports it and gives none.
    request = toWorkFile(byKey("42", "work", &link));
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(link, 42);
    EXPECT_EQ(highestOf("PARTS"), 42);

    // The next row without link gets the next one.
    request = toWorkFile(byQuery("select * from PARTS where name = 'Spring'", &link));
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(link, 43);
}

// A new link is taken under a lock of the source table: while another
// process holds it, no link is given and nothing is copied.
TEST_P(RowCopyTest, ANewLinkWaitsForTheTableLock) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const std::string parts = dir.file("parts");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        XbaseSettings settings;
        xbase_init(&settings);
        settings.autoOpen = 0;
        XbaseTable *table = xbase_open(&settings, parts.c_str());
        char c = table && xbase_lockFile(table) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        if (table) xbase_close(table);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    int32_t link = -1;
    ServerRequest request = toWorkFile(byQuery("select * from PARTS where name = 'Washer'", &link));
    EXPECT_EQ(request.status, STATUS_ERROR_REPLY);
    EXPECT_EQ(link, -1);
    expectWorkFileUntouched();
    // A row that has its link needs no lock.
    request = toWorkFile(byKey("41", "work", &link));
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(link, 41);
    (void)!::write(done[1], &c, 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    EXPECT_EQ(readTable("parts")[2].values[0], "0");

    request = toWorkFile(byQuery("select * from PARTS where name = 'Washer'", &link));
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(link, 42);
}

// A table locked with DS_LockTable is the one handle every open reuses:
// finding the highest link moves it, and the new link still goes into the
// row being copied.
TEST_P(RowCopyTest, ANewLinkInALockedTableGoesIntoTheCopiedRow) {
    ServerRequest lock = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "PARTS");
    send(lock);
    ASSERT_EQ(lock.status, 0);
    int32_t link = -1;
    ServerRequest request = toWorkFile(byQuery("select * from PARTS where name = 'Washer'", &link));
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(link, 42);
    EXPECT_EQ(readTable("work")[0].values[2], "Washer");
    EXPECT_EQ(readTable("work")[0].values[0], "42");
    EXPECT_EQ(send(DS_CommitTransaction).status, 0);
    auto parts = readTable("parts");
    EXPECT_EQ(parts[0].values[0], "41") << "the highest row keeps its link";
    EXPECT_EQ(parts[2].values[0], "42");
    EXPECT_EQ(highestOf("PARTS"), 42);
}

TEST_P(RowCopyTest, ClearLinkGivesZeroAndNoNewLink) {
    int32_t link = -1;
    ServerRequest request = toWorkFile(byQuery("select * from PARTS where name = 'Washer'", &link, 1));
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(link, 0);
    EXPECT_EQ(readTable("work")[0].values[0], "0");
    EXPECT_EQ(readTable("parts")[2].values[0], "0") << "the row keeps 0";
    EXPECT_EQ(highestOf("PARTS"), 41);

    // A row with a link: its own value is reported, the copy gets 0.
    RowToWorkFileRequest block = byKey("41", "work", &link);
    block.clearLink = 1;
    request = toWorkFile(block);
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(link, 41);
    auto work = readTable("work");
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0].values[0], "0");
    EXPECT_EQ(work[0].values[2], "Bolt");
    EXPECT_EQ(readTable("parts")[0].values[0], "41");
}

TEST_P(RowCopyTest, AQueryMatchingTwoRowsFailsWhenANewLinkIsDue) {
    int32_t link = -1;
    ServerRequest request =
        toWorkFile(byQuery("select * from PARTS where dqlink = 0 and added = DATE('12/31/95')", &link));
    EXPECT_EQ(request.status, STATUS_ERROR_REPLY);
    EXPECT_EQ(request.length, 516);
    EXPECT_EQ(link, -1);
    expectWorkFileUntouched();
    EXPECT_EQ(highestOf("PARTS"), 41);
    EXPECT_EQ(readTable("parts")[2].values[0], "0");

    // The query was closed: another one opens.
    request = toWorkFile(byQuery("select * from PARTS where dqlink = 7", &link));
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(link, 7);
}

TEST_P(RowCopyTest, AKeyOrQueryWithoutRowCopiesNothing) {
    int32_t link = -1;
    for (RowToWorkFileRequest block : {byKey("40", "work", &link), byKey("99", "work", &link),
                                       byQuery("select * from PARTS where name = 'None'", &link)}) {
        ServerRequest request = toWorkFile(block);
        EXPECT_EQ(request.status, STATUS_NO_MORE_ROWS);
        EXPECT_EQ(link, -1);
        expectWorkFileUntouched();
    }
}

TEST_P(RowCopyTest, ASourceWithoutLinkTagIsReadThroughAQuery) {
    int32_t link = -1;
    RowToWorkFileRequest block = byKey("41", "work", &link);
    block.sourceTable = "notag";
    ServerRequest request = toWorkFile(block);
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(link, 41);
    ASSERT_EQ(readTable("work").size(), 1u);
    EXPECT_EQ(readTable("work")[0].values, partValues(partRows()[0]));

    block.keyText = "40";
    EXPECT_EQ(toWorkFile(block).status, STATUS_NO_MORE_ROWS);
}

// The key text becomes part of a query when the source has no DQLINK tag,
// so only an integer is taken; anything else is refused before any query.
TEST_P(RowCopyTest, AKeyThatIsNotAnIntegerIsRefused) {
    for (const char *source : {"PARTS", "NOTAG"}) {
        for (const char *key : {"41 or dqlink > 0", "41.5", "abc", "", "   ", "4 1", "--41", "41;", "'41'",
                                "12345678901", "0x29"}) {
            int32_t link = -1;
            RowToWorkFileRequest block = byKey(key, "work", &link);
            block.sourceTable = source;
            ServerRequest request = toWorkFile(block);
            expectErrorReply(request, ERR_SQL_SYNTAX);
            EXPECT_EQ(link, -1) << key;
            expectWorkFileUntouched();
        }
    }
    RowToWorkFileRequest block = byKey(nullptr);
    expectErrorReply(toWorkFile(block), ERR_SQL_SYNTAX);
}

TEST_P(RowCopyTest, AWorkFileNameOutsideTheDatabaseDirectoryIsRefused) {
    TempDir other;
    createFile(other.file("victim"), partColumns());
    const std::string parent = std::filesystem::path(other.path).filename().string();
    std::filesystem::create_directory(dir.file("sub"));
    createFile(dir.file("sub/inner"), partColumns());
    const std::string names[] = {"../" + parent + "/victim",
                                 "..\\" + parent + "\\victim",
                                 other.path + "/victim",
                                 "sub/inner",
                                 "sub\\inner",
                                 "C:work",
                                 "..",
                                 "../work",
                                 "",
                                 "sqltable",
                                 "SQLCOLMN.DBF",
                                 std::string(70, 'w')};
    for (const std::string &name : names) {
        int32_t link = -1;
        ServerRequest request = toWorkFile(byKey("41", name.c_str(), &link));
        expectErrorReply(request, ERR_SQL_SYNTAX);
        EXPECT_EQ(link, -1) << name;
    }
    expectWorkFileUntouched();
    EXPECT_EQ(readTable("../" + parent + "/victim").size(), 0u);
    EXPECT_EQ(readTable("sub/inner").size(), 0u);
    EXPECT_EQ(highestOf("PARTS"), 41);
    RowToWorkFileRequest block = byKey("41", nullptr);
    expectErrorReply(toWorkFile(block), ERR_SQL_SYNTAX);
}

// Replacing all records of a table's own data file would destroy the
// table: a work file that is one is refused like a name outside.
TEST_P(RowCopyTest, AWorkFileThatIsATablesDataFileIsRefused) {
    for (const char *name : {"parts", "PARTS.DBF", "Parts.dbf", "archive", "notag", "shortarc"}) {
        int32_t link = -1;
        expectErrorReply(toWorkFile(byKey("41", name, &link)), ERR_SQL_SYNTAX);
        EXPECT_EQ(link, -1) << name;
    }
    EXPECT_EQ(readTable("parts").size(), partRows().size());
    EXPECT_EQ(highestOf("PARTS"), 41);
    EXPECT_EQ(toWorkFile(byKey("41", "work.dbf")).status, 0) << "a file no table uses is fine";
}

TEST_P(RowCopyTest, OtherFailuresGiveAnErrorReply) {
    int32_t link = -1;
    RowToWorkFileRequest wrongColumn = byKey("41", "work", &link);
    wrongColumn.keyColumn = "PARTNO";
    RowToWorkFileRequest noSource = byKey("41", "work", &link);
    noSource.sourceTable = "NOSUCH";
    RowToWorkFileRequest noWorkFile = byKey("41", "nofile", &link);
    for (const RowToWorkFileRequest &block : {wrongColumn, noSource, noWorkFile}) {
        ServerRequest request = toWorkFile(block);
        EXPECT_EQ(request.status, STATUS_ERROR_REPLY);
        EXPECT_EQ(request.length, 516);
        EXPECT_EQ(link, -1);
        expectWorkFileUntouched();
    }
    EXPECT_FALSE(dir.has("nofile.dbf"));
    // A query of another form reports -2003.
    expectErrorReply(toWorkFile(byQuery("Select * from PARTS", &link)), ERR_SQL_SYNTAX);
}

TEST_P(RowCopyTest, AnAttachedSubRequestBlockIsFreedWithTheErrorReply) {
    auto *block = static_cast<RowToWorkFileRequest *>(dlmSystem_apxCalloc(1, sizeof(RowToWorkFileRequest)));
    *block = byKey("abc");
    block->subCode = LINK_ROW_TO_WORK_FILE;
    ServerRequest request = host::makeRequest(DS_AdditionalRequest);
    attach(request, block, sizeof *block);
    send(request);
    expectErrorReply(request, ERR_SQL_SYNTAX);
    EXPECT_EQ(request.attached, 0);
    EXPECT_EQ(request.attachedSize, 0);
    // The ledger check of the fixture shows the block was freed once.
}

TEST_P(RowCopyTest, WorkFileOfAnotherLayoutIsFilledFieldByField) {
    int32_t link = -1;
    ServerRequest request = toWorkFile(byKey("41", "narrow", &link));
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(link, 41);
    auto rows = readTable("narrow");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].values, (std::vector<std::string>{"Bolt", "41", "bolt memo text", ""}));
}

TEST_P(RowCopyTest, AppendRowCopyAddsTheRowToTheDestination) {
    ServerRequest request = appendCopy(41, "parts", "archive");
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(request.length, 0);
    request = appendCopy(7, "PARTS", "ARCHIVE");
    EXPECT_EQ(request.status, 0);
    auto rows = readTable("archive");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].values, partValues(partRows()[0]));
    EXPECT_EQ(rows[1].values, partValues(partRows()[1]));
    EXPECT_EQ(highestOf("ARCHIVE"), 41) << "the destination's index has the copies";
    EXPECT_EQ(readTable("parts").size(), partRows().size()) << "the source is unchanged";

    request = appendCopy(41, "PARTS", "SHORTARC");
    EXPECT_EQ(request.status, 0);
    rows = readTable("shortarc");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].values, (std::vector<std::string>{"Bolt", "41", "bolt memo text", ""}));

    request = appendCopy(41, "NOTAG", "ARCHIVE");
    EXPECT_EQ(request.status, 0) << "through the query on a source without tag";
    EXPECT_EQ(readTable("archive").size(), 3u);
}

TEST_P(RowCopyTest, AppendRowCopyFailuresArePlainStatuses) {
    const struct {
        int32_t link;
        const char *source;
        const char *destination;
        int32_t status;
    } cases[] = {
        {40, "PARTS", "ARCHIVE", STATUS_NO_MORE_ROWS}, {99, "PARTS", "ARCHIVE", STATUS_NO_MORE_ROWS},
        {41, "NOSUCH", "ARCHIVE", STATUS_FAILURE},     {41, "PARTS", "NOSUCH", STATUS_FAILURE},
        {41, "PARTS", nullptr, STATUS_FAILURE},        {41, nullptr, "ARCHIVE", STATUS_FAILURE},
    };
    for (const auto &c : cases) {
        ServerRequest request = appendCopy(c.link, c.source, c.destination);
        EXPECT_EQ(request.status, c.status) << c.link;
        EXPECT_EQ(request.length, 0);
    }
    EXPECT_EQ(readTable("archive").size(), 0u);
}

INSTANTIATE_FOR_THIS_MODULE(RowCopyTest);

} // namespace
