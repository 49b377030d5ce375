// The database requests through the request protocol: open, describe the
// database and a table, copy and lock tables, commit, close, and opening a
// second directory while one is open.
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "catalog/catalog_change.h"
#include "generated_name.h"
#include "request_fixture.h"

using namespace dbserver;

namespace {

// Each entry gives name, internal type, width, decimals and nulls flag. The five columns cover
// integer, character, decimal, date and logical, mixed between nullable and not, so one table
// exercises each conversion the descriptions and the catalog rows make.
const std::vector<TestColumn> kPartColumns = {
    {"PARTNO", 4, 6, 0, 0}, {"NAME", 1, 20, 0, 1},   {"PRICE", 3, 10, 2, 1},
    {"ADDED", 2, 8, 0, 0},  {"INSTOCK", 5, 1, 0, 1},
};

class DatabaseRequestTest : public RequestTest {};

// Two ways to fail. A missing catalog gives the full error reply, 516 bytes with -2011 inside and
// -100 as status. When the client cannot name the directory at all, the request gets
// STATUS_FAILURE and no reply body.
TEST_P(DatabaseRequestTest, ADirectoryWithoutCatalogDoesNotOpen) {
    TempDir empty;
    ServerRequest request = openDatabase(empty);
    EXPECT_EQ(request.status, -100);
    EXPECT_EQ(request.length, 516);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2011);
    EXPECT_FALSE(textAt(request, OFFSET_ERROR_TEXT, ERROR_TEXT_SIZE).empty());
    // The directory, then only the SQL trace switch for the failed open's
    // trace line: none of the open settings.
    EXPECT_EQ(client_->callSubCodes(), (std::vector<int32_t>{CLIENT_DATABASE_DIRECTORY, CLIENT_CONFIG_VAR}));
    // A failed open must not create catalog files in the directory.
    EXPECT_TRUE(empty.names().empty());

    client_->failDirectoryCalls(true);
    request = openDatabase(empty);
    EXPECT_EQ(request.status, STATUS_FAILURE);
    EXPECT_EQ(request.length, 0);
}

// The order matters: the directory comes first, since the catalog is looked for there, and the
// three settings are asked for after the open has succeeded and been traced.
TEST_P(DatabaseRequestTest, OpenAsksForTheDirectoryThenTheSettings) {
    TempDir dir;
    prepareDatabase(dir, {});
    // Flag 2 turns on the server's trace lines; without it the CLIENT_TRACE call expected below
    // would not be made.
    setDebugFlags(2);
    client_->clearTraces();
    ServerRequest request = openDatabase(dir);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(request.length, 0);
    const std::vector<int32_t> expected = {CLIENT_DATABASE_DIRECTORY, CLIENT_TRACE, CLIENT_CONFIG_VAR,
                                           CLIENT_CONFIG_VAR, CLIENT_CONFIG_VAR};
    EXPECT_EQ(client_->callSubCodes(), expected);
    ASSERT_FALSE(client_->traces().empty());
    // The directory is held with a slash appended, so the traced path ends in one although
    // dir.path does not.
    EXPECT_EQ(client_->traces()[0].text, "EXTSERVER: Opened Database: " + dir.path + "/\n");
}

// The list is each live table's name with its NUL, then one more NUL to end it. An empty catalog
// therefore leaves just the closing byte.
TEST_P(DatabaseRequestTest, DescribeDatabaseListsTheLiveTables) {
    TempDir dir;
    prepareDatabase(dir, {});
    ASSERT_EQ(openDatabase(dir).status, 0);
    ServerRequest request = send(DS_DescribeDatabase);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(request.length, 0);
    EXPECT_EQ(request.attachedSize, 1);
    EXPECT_EQ(takeAttached(request), std::string(1, '\0')) << "an empty catalog gives one byte";
    send(DS_CloseDatabase);

    TempDir full;
    prepareDatabase(full,
                    {{"A", {{"X", 1, 1, 0, 0}}}, {"GONE", {{"X", 1, 1, 0, 0}}}, {"BB", {{"X", 1, 1, 0, 0}}}});
    // The row is deleted through the catalog functions directly, before the server opens the
    // directory, and the catalog is closed again so that the server reads it fresh.
    setDatabaseDir((full.path + "/").c_str());
    ASSERT_EQ(openCatalog(), 0);
    // GONE sits between the two others, so the listing has to step over a deleted row and go on,
    // not stop there.
    ASSERT_EQ(deleteTableRow("PUBLIC", "GONE"), 0);
    closeCatalog();
    ASSERT_EQ(openDatabase(full).status, 0);
    request = send(DS_DescribeDatabase);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(request.attached, 1);
    // Two bytes for A, three for BB and the closing NUL make 6. Here the attached size is the
    // exact length, unlike the 2048 of a table description.
    EXPECT_EQ(request.attachedSize, 6);
    EXPECT_EQ(intAt(request, OFFSET_USED_LENGTH), 6);
    EXPECT_EQ(takeAttached(request), std::string("A\0BB\0\0", 6));
}

// Layout traced: the names take 7 + 5 + 6 + 6 + 8 = 32 bytes and end at offset 38, which is even,
// so no pad follows. Five type words end at 48 and five width words at 58, the 6 + 32 + 20 checked
// below.
TEST_P(DatabaseRequestTest, DescribeTableRepliesTheColumnDescription) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    ASSERT_EQ(openDatabase(dir).status, 0);
    ServerRequest request = describeTable("parts");
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(request.length, 40);
    EXPECT_EQ(request.attached, 1);
    EXPECT_EQ(request.attachedSize, 2048);
    EXPECT_EQ(textAt(request, OFFSET_DESCRIBE_TABLE_NAME, TABLE_NAME_SIZE), "PARTS")
        << "upper-cased in place";
    // The string holds the used part of the buffer, 58 bytes here, not the 2048 allocated.
    std::string b = takeAttached(request);
    const std::string names("PARTNO\0NAME\0PRICE\0ADDED\0INSTOCK\0", 32);
    ASSERT_EQ(b.size(), kReplyHeaderSize + names.size() + 20);
    EXPECT_EQ(replyHeader(b).columnCount, 5);
    EXPECT_EQ(replyHeader(b).kind, REPLY_DESCRIPTION);
    EXPECT_EQ(replyHeader(b).items, 15);
    EXPECT_EQ(b.substr(kReplyHeaderSize, names.size()), names);
    // Internal types 4, 1, 3, 2, 5 turn into 4, 1, 2, 3, 1, with 0x8000 added for the nullable
    // NAME, PRICE and INSTOCK.
    const uint16_t types[] = {4, 0x8001, 0x8002, 3, 0x8001};
    // Numeric columns carry the width in the high byte: 6 * 256 = 1536 and 10 * 256 + 2 = 2562.
    // The others are plain widths.
    const uint16_t widths[] = {6 * 256, 20, 10 * 256 + 2, 8, 1};
    const size_t columns = 5;
    const size_t typesAt = replyTypeWordsAt(names.size());
    const size_t widthsAt = typesAt + 2 * columns;
    for (size_t i = 0; i < columns; ++i) {
        EXPECT_EQ(wordAt(b, typesAt + 2 * i), types[i]) << i;
        EXPECT_EQ(wordAt(b, widthsAt + 2 * i), widths[i]) << i;
    }
}

// WIDE needs 199 * 11 = 2189 name bytes, so the names alone pass 2048. They end at the odd offset
// 2195, one pad byte follows, types start at 2196, widths at 2594, and the reply ends at 2992.
// Growth and padding thus meet in one reply.
TEST_P(DatabaseRequestTest, DescribeTablePadsAndGrows) {
    std::vector<TestColumn> many;
    std::vector<std::string> names;
    const size_t n = 199;
    // The names are complete before the first c_str() is taken in the next loop; a later push_back
    // could move the strings and leave earlier pointers dangling.
    for (size_t i = 0; i < n; ++i) names.push_back("COLUMN" + std::to_string(1000 + i));
    for (size_t i = 0; i < n; ++i) many.push_back({names[i].c_str(), 1, 10, 0, static_cast<int32_t>(i % 2)});
    TempDir dir;
    prepareDatabase(dir, {{"WIDE", many}, {"ODD", {{"AB", 1, 3, 0, 0}}}});
    ASSERT_EQ(openDatabase(dir).status, 0);

    ServerRequest request = describeTable("WIDE");
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(request.attachedSize, 2048);
    std::string b = takeAttached(request);
    const size_t typesAt = replyTypeWordsAt(n * 11);
    EXPECT_EQ(typesAt, kReplyHeaderSize + n * 11 + 1) << "the names end at an odd offset";
    ASSERT_EQ(b.size(), typesAt + 4 * n);
    EXPECT_GT(b.size(), 2048u);
    EXPECT_EQ(replyHeader(b).items, 3 * n);
    const size_t last = n - 1;
    EXPECT_EQ(b.substr(kReplyHeaderSize + last * 11, 11), std::string("COLUMN1198\0", 11));
    EXPECT_EQ(b[typesAt - 1], '\0') << "pad byte";
    const size_t second = 1;
    EXPECT_EQ(wordAt(b, typesAt), 1);
    // Odd indexes were made nullable, so the second column has the top bit set and the first does
    // not.
    EXPECT_EQ(wordAt(b, typesAt + 2 * second), 0x8001);
    const size_t widthsAt = typesAt + 2 * n;
    EXPECT_EQ(wordAt(b, widthsAt + 2 * last), 10);

    // The smallest padded case: AB and its NUL end at offset 9, the pad byte moves the type word
    // to 10, the width word follows at 12, and the reply is 14 bytes long.
    request = describeTable("ODD");
    ASSERT_EQ(request.status, 0);
    b = takeAttached(request);
    const size_t oddNameBytes = 3;
    const size_t oddColumns = 1;
    const size_t oddTypesAt = replyTypeWordsAt(oddNameBytes);
    EXPECT_EQ(oddTypesAt, kReplyHeaderSize + oddNameBytes + 1) << "the name ends at an odd offset";
    ASSERT_EQ(b.size(), oddTypesAt + 4 * oddColumns);
    EXPECT_EQ(b.substr(kReplyHeaderSize, 4), std::string("AB\0\0", 4)) << "name, then the pad byte";
    EXPECT_EQ(wordAt(b, oddTypesAt), 1);
    EXPECT_EQ(wordAt(b, oddTypesAt + 2 * oddColumns), 3);
}

// The reply buffer is attached before the table is looked up, so the failure has to release it;
// the request comes back with the error reply and no attachment.
TEST_P(DatabaseRequestTest, DescribeOfAnUnknownTableIs2001) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    ASSERT_EQ(openDatabase(dir).status, 0);
    ServerRequest request = describeTable("NOSUCH");
    EXPECT_EQ(request.status, -2001);
    EXPECT_EQ(request.length, 516);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2001);
    EXPECT_EQ(request.attached, 0) << "the reply buffer was freed";
    // The last four bytes of the text field are zero, so the message ends inside its field.
    EXPECT_EQ(intAt(request, OFFSET_ERROR_TEXT + ERROR_TEXT_SIZE - 4), 0);
}

// A table row whose column rows are gone: the first missing column stops
// the description with 0x8000 and the error reply, no buffer left attached.
TEST_P(DatabaseRequestTest, DescribeOfATableWithoutColumnRowsFails) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    // The table's own row stays in place, so the lookup by name succeeds and the failure comes
    // from reading the columns. That is why the status is STATUS_FAILURE and not the -2001 of an
    // unknown table.
    setDatabaseDir((dir.path + "/").c_str());
    ASSERT_EQ(openCatalog(), 0);
    ASSERT_EQ(deleteColumnRows("PUBLIC", "PARTS"), 0);
    closeCatalog();
    ASSERT_EQ(openDatabase(dir).status, 0);
    ServerRequest request = describeTable("PARTS");
    EXPECT_EQ(request.status, STATUS_FAILURE);
    EXPECT_EQ(request.length, 516);
    EXPECT_EQ(request.attached, 0);
}

// Source and copy must give byte-identical descriptions, which covers names, types, widths and the
// nullable bits at once.
TEST_P(DatabaseRequestTest, CopyTableKeepsTheNullsFlags) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    ASSERT_EQ(openDatabase(dir).status, 0);
    ServerRequest request =
        withNames(DS_CopyTable, OFFSET_COPY_SOURCE_NAME, "parts", OFFSET_COPY_NEW_NAME, "parts_backup");
    send(request);
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(request.length, 0);

    ServerRequest original = describeTable("PARTS");
    ServerRequest copy = describeTable("PARTS_BACKUP");
    ASSERT_EQ(copy.status, 0);
    EXPECT_EQ(takeAttached(copy), takeAttached(original));
    send(DS_CloseDatabase);
    // PARTS_BACKUP is too long for an eight-character file name, so the copy's file gets a
    // generated one starting with part. The original's parts.dbf starts the same way, and the
    // count of one holds only if isGeneratedName tells them apart.
    std::vector<std::string> files = dir.names();
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string &f) { return isGeneratedName(f, "part", ".dbf"); }),
              1);
}

// The database sits one level below a directory the test also owns, so a name such as ../escaped
// would leave its file in outer, where the last listing would show it.
TEST_P(DatabaseRequestTest, CopyTableRefusesNamesThatLeaveTheDirectory) {
    TempDir outer;
    std::filesystem::create_directory(outer.file("db"));
    TempDir dir;
    dir.path = outer.file("db");
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    ASSERT_EQ(openDatabase(dir).status, 0);
    // Taken after the open, so the comparison covers just what the refused copies might have
    // created.
    std::vector<std::string> before = dir.names();
    // Parent steps, both slashes, a drive prefix, an absolute path and a plain dot are refused
    // alike, with -2003 as both status and error code.
    for (const char *name : {"../escaped", "..", "a/b", "a\\b", "c:parts", "/tmp/abs", "x.y"}) {
        ServerRequest request =
            withNames(DS_CopyTable, OFFSET_COPY_SOURCE_NAME, "PARTS", OFFSET_COPY_NEW_NAME, name);
        send(request);
        EXPECT_EQ(request.status, -2003) << name;
        EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2003) << name;
        EXPECT_EQ(request.length, 516) << name;
    }
    EXPECT_EQ(dir.names(), before);
    EXPECT_EQ(outer.names(), std::vector<std::string>{"db"});
    dir.path.clear(); // removed with outer

    // An unknown source is reported differently from a bad new name: the status is STATUS_FAILURE
    // and -2001 appears in the error code alone.
    ServerRequest unknown =
        withNames(DS_CopyTable, OFFSET_COPY_SOURCE_NAME, "NOSUCH", OFFSET_COPY_NEW_NAME, "OTHER");
    send(unknown);
    EXPECT_EQ(unknown.status, STATUS_FAILURE);
    EXPECT_EQ(intAt(unknown, OFFSET_ERROR_CODE), -2001);
}

// The lock belongs to the transaction: it outlives the request that took it and goes with the
// commit. The lower-case name in the request is traced as PARTS.
TEST_P(DatabaseRequestTest, LockTableHoldsTheLockUntilCommit) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    ASSERT_EQ(openDatabase(dir).status, 0);
    setDebugFlags(2);
    client_->clearTraces();
    ServerRequest request = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "parts");
    send(request);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(request.length, 0);
    ASSERT_EQ(client_->traces().size(), 1u);
    EXPECT_EQ(client_->traces()[0].text, "EXTSERVER: locking table <PARTS>");

    // Another user of the file finds it locked.
    XbaseTable *other = xbase_open(engineSettings(), dir.file("parts").c_str());
    ASSERT_NE(other, nullptr);
    // One attempt is enough, since the lock will not be released while this thread waits; more
    // would just delay the expected XBASE_LOCKED.
    engineSettings()->lockAttempts = 1;
    EXPECT_EQ(xbase_lockFile(other), XBASE_LOCKED);
    EXPECT_EQ(send(DS_CommitTransaction).status, 0);
    EXPECT_EQ(xbase_lockFile(other), 0) << "commit released the lock";
    xbase_close(other);

    request = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "NOSUCH");
    send(request);
    EXPECT_EQ(request.status, STATUS_FAILURE);
    EXPECT_EQ(request.length, 516);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2001);
}

// The lock is taken and not committed, so closing the database has to end the transaction's hold
// on the file by itself.
TEST_P(DatabaseRequestTest, CloseLeavesNoCatalogToRead) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    ASSERT_EQ(openDatabase(dir).status, 0);
    ServerRequest lock = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "PARTS");
    send(lock);
    ASSERT_EQ(lock.status, 0);
    EXPECT_EQ(send(DS_CloseDatabase).status, 0);
    ServerRequest request = send(DS_DescribeDatabase);
    // With no catalog the three requests fail in their own ways: the list gives -100 with code
    // -2011, the description -2001 as for an unknown table, and the lock STATUS_FAILURE with code
    // -2011.
    EXPECT_EQ(request.status, -100);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2011);
    EXPECT_EQ(describeTable("PARTS").status, -2001);
    request = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "PARTS");
    send(request);
    EXPECT_EQ(request.status, STATUS_FAILURE);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2011);

    XbaseTable *other = xbase_open(engineSettings(), dir.file("parts").c_str());
    ASSERT_NE(other, nullptr);
    engineSettings()->lockAttempts = 1;
    EXPECT_EQ(xbase_lockFile(other), 0) << "closing the database released the locked table";
    xbase_close(other);
}

// Both directories have a PARTS, with five columns in the first and one in the second, so the
// column count tells which of them answered.
TEST_P(DatabaseRequestTest, OpeningAnotherDirectoryClosesTheFirst) {
    TempDir first;
    TempDir second;
    prepareDatabase(first, {{"PARTS", kPartColumns}, {"ONLYFIRST", {{"X", 1, 1, 0, 0}}}});
    prepareDatabase(second, {{"PARTS", {{"CODE", 1, 4, 0, 0}}}, {"ONLYSECOND", {{"X", 1, 1, 0, 0}}}});
    ASSERT_EQ(openDatabase(first, "ONE").status, 0);
    // Keeps the first PARTS open and locked while the second directory is opened; a table found by
    // name alone among the open ones would be the wrong one.
    ServerRequest lock = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "PARTS");
    send(lock);
    ASSERT_EQ(lock.status, 0);

    ASSERT_EQ(openDatabase(second, "TWO").status, 0);
    ServerRequest list = send(DS_DescribeDatabase);
    // 6 bytes for PARTS, 11 for ONLYSECOND and the closing NUL make 18. No name from the first
    // directory may remain.
    EXPECT_EQ(takeAttached(list), std::string("PARTS\0ONLYSECOND\0\0", 18));
    EXPECT_EQ(describeTable("ONLYFIRST").status, -2001);
    ServerRequest parts = describeTable("PARTS");
    ASSERT_EQ(parts.status, 0);
    std::string b = takeAttached(parts);
    EXPECT_EQ(replyHeader(b).columnCount, 1)
        << "the second directory's PARTS, not the locked one of the first";
    EXPECT_EQ(b.substr(kReplyHeaderSize, 5), std::string("CODE\0", 5));

    XbaseTable *other = xbase_open(engineSettings(), first.file("parts").c_str());
    ASSERT_NE(other, nullptr);
    engineSettings()->lockAttempts = 1;
    EXPECT_EQ(xbase_lockFile(other), 0) << "the first directory's locked table was released";
    xbase_close(other);

    // Reopening the same directory works too.
    ASSERT_EQ(openDatabase(second, "TWO").status, 0);
    // The same list again shows that reopening neither loses the catalog nor adds its rows twice.
    list = send(DS_DescribeDatabase);
    EXPECT_EQ(takeAttached(list), std::string("PARTS\0ONLYSECOND\0\0", 18));
}

// The file is PARTS.DBF while the catalog records parts, so on a case-sensitive file system the
// table opens only if the lookup ignores case.
TEST_P(DatabaseRequestTest, TablesWrittenElsewhereInUpperCaseAreFound) {
    TempDir dir;
    prepareDatabase(dir, {});
    // The entry with a null name ends the field list.
    const XbaseFieldInfo fields[] = {{"CODE", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    XbaseTable *table = xbase_create(engineSettings(), dir.file("PARTS.DBF").c_str(), fields, nullptr);
    ASSERT_NE(table, nullptr);
    xbase_close(table);
    setDatabaseDir((dir.path + "/").c_str());
    ASSERT_EQ(openCatalog(), 0);
    ColumnInfo code = columnInfo({"CODE", 1, 4, 0, 0});
    ASSERT_EQ(registerTable("PARTS", "parts", "parts", "PUBLIC", 1, &code), 0);
    closeCatalog();

    ASSERT_EQ(openDatabase(dir).status, 0);
    ServerRequest lock = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "PARTS");
    send(lock);
    EXPECT_EQ(lock.status, 0) << "parts opens PARTS.DBF";
    ServerRequest copy =
        withNames(DS_CopyTable, OFFSET_COPY_SOURCE_NAME, "PARTS", OFFSET_COPY_NEW_NAME, "PARTS2");
    send(copy);
    EXPECT_EQ(copy.status, 0);
    // Files the server creates itself get lower-case names, whatever the case of the source file.
    EXPECT_TRUE(dir.has("parts2.dbf"));
}

// The rows of a dbf file as dbf_dump prints them, one "a:b:c" line each.
std::string dbfDump(const std::string &path) {
    // Stays empty if the pipe cannot be opened, and the callers' row counts then fail.
    std::string out;
    FILE *pipe = popen(("dbf_dump " + path + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A final line without a newline is kept and a final newline adds no empty line: "a\nb\n" gives a
// and b, since start reaches the end of the text after the second one. Empty lines in the middle
// are kept.
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Three ways to a file name: SHORT fits and is used in lower case, EMPLOYEES is too long and
// becomes empl with four generated characters, and DQCATALOG maps to the fixed name dqcatlog.
TEST_P(DatabaseRequestTest, CopiedTablesGetTheirFileNamesAndCatalogRows) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    ASSERT_EQ(openDatabase(dir).status, 0);
    for (const char *name : {"employees", "DQCATALOG", "Short"}) {
        ServerRequest request =
            withNames(DS_CopyTable, OFFSET_COPY_SOURCE_NAME, "PARTS", OFFSET_COPY_NEW_NAME, name);
        send(request);
        EXPECT_EQ(request.status, 0) << name;
    }
    // Short was stored as SHORT, so this second copy collides with it and fails with -2009. It
    // must add no catalog row, which the count of four below confirms.
    ServerRequest again =
        withNames(DS_CopyTable, OFFSET_COPY_SOURCE_NAME, "PARTS", OFFSET_COPY_NEW_NAME, "SHORT");
    send(again);
    EXPECT_EQ(again.status, STATUS_FAILURE) << "the name is taken";
    EXPECT_EQ(intAt(again, OFFSET_ERROR_CODE), -2009);
    // The database is closed before an outside program reads the catalog files.
    send(DS_CloseDatabase);

    std::vector<std::string> rows = lines(dbfDump(dir.file("sqltable.dbf")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "PARTS:parts::PUBLIC:5");
    EXPECT_TRUE(isGeneratedName(rows[1], "EMPLOYEES:empl", "::PUBLIC:5")) << rows[1];
    EXPECT_EQ(rows[2], "DQCATALOG:dqcatlog::PUBLIC:5");
    EXPECT_EQ(rows[3], "SHORT:short::PUBLIC:5");
    // The generated part differs from run to run, so the file name is cut from the row: EMPLOYEES
    // and its colon take 10 characters, and the name is the next 8.
    const std::string generated = rows[1].substr(10, 8);
    for (const std::string &file : {generated, std::string("dqcatlog"), std::string("short")})
        EXPECT_TRUE(dir.has(file + ".dbf")) << file;

    // Each copy's columns, in position order, with the source's nulls flags.
    std::vector<std::string> columns = lines(dbfDump(dir.file("sqlcolmn.dbf")));
    ASSERT_EQ(columns.size(), 20u);
    // After the owner come dbf type, width, decimals, position from 1 and nulls flag. Integer and
    // decimal columns both become N and differ in their decimals.
    const char *expected[] = {":PARTNO:PUBLIC:N:6:0:1:0", ":NAME:PUBLIC:C:20:0:2:1",
                              ":PRICE:PUBLIC:N:10:2:3:1", ":ADDED:PUBLIC:D:8:0:4:0",
                              ":INSTOCK:PUBLIC:L:1:0:5:1"};
    const char *tables[] = {"PARTS", "EMPLOYEES", "DQCATALOG", "SHORT"};
    // Rows come in blocks of five per table, in the order the tables were created: row 5 * 2 + 1 =
    // 11 is NAME of DQCATALOG.
    for (size_t t = 0; t < 4; ++t)
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(columns[5 * t + i], tables[t] + std::string(expected[i]));
}

// Exclusive mode needs the whole word NONSHARED in any case; a near miss, another word or an
// unknown variable leaves the tables shared.
TEST_P(DatabaseRequestTest, OpenSettingsChooseTheSharingMode) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    struct Case {
        const char *mode; // null: the client does not know DQ_DBMODE
        bool exclusive;
    };
    for (const Case &c : {Case{"NONSHARED", true}, Case{"nonShared", true}, Case{"NONSHARE", false},
                          Case{"SHARED", false}, Case{nullptr, false}}) {
        const char *label = c.mode ? c.mode : "(unknown)";
        // The client keeps the variable from one round to the next, so the last case has to remove
        // it explicitly.
        if (c.mode)
            client_->setConfigVar("DQ_DBMODE", c.mode);
        else
            client_->clearConfigVar("DQ_DBMODE");
        ASSERT_EQ(openDatabase(dir).status, 0) << label;
        // Opening the database does not settle the question by itself; the lock request makes the
        // server open PARTS in the chosen mode.
        ServerRequest lock = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "PARTS");
        send(lock);
        ASSERT_EQ(lock.status, 0) << label;
        // The server holds PARTS open; another user may open it only when
        // the server opened it shared.
        XbaseTable *other = xbase_open(engineSettings(), dir.file("parts").c_str());
        EXPECT_EQ(other == nullptr, c.exclusive) << label;
        if (other) xbase_close(other);
        EXPECT_EQ(send(DS_CommitTransaction).status, 0);
        other = xbase_open(engineSettings(), dir.file("parts").c_str());
        EXPECT_NE(other, nullptr) << label << ": commit closed the table";
        if (other) xbase_close(other);
        send(DS_CloseDatabase);
    }
    // The opens refused in exclusive mode are expected, and the error they leave in the engine
    // should not outlast this test.
    clearEngineError();
}

TEST_P(DatabaseRequestTest, FullPathsAreRecordedForNewTables) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    // Has to be set before the open, because that is when the server asks the client for its
    // settings.
    client_->setConfigVar("DQ_XBDDPATH", "1");
    ASSERT_EQ(openDatabase(dir).status, 0);
    ServerRequest copy =
        withNames(DS_CopyTable, OFFSET_COPY_SOURCE_NAME, "PARTS", OFFSET_COPY_NEW_NAME, "NEWPARTS");
    send(copy);
    ASSERT_EQ(copy.status, 0);
    // The commit at the end of the copy is not relied on here: the lock has to find the table
    // through the path recorded in the catalog.
    ServerRequest lock = withNames(DS_LockTable, OFFSET_LOCK_TABLE_NAME, "NEWPARTS");
    send(lock);
    EXPECT_EQ(lock.status, 0) << "the full path resolves";
    send(DS_CommitTransaction);
    send(DS_CloseDatabase);
    std::vector<std::string> rows = lines(dbfDump(dir.file("sqltable.dbf")));
    ASSERT_EQ(rows.size(), 2u);
    // The path is recorded with a backslash before the file name even though dir.path uses
    // slashes, so resolving it has to accept both.
    EXPECT_EQ(rows[1], "NEWPARTS:" + dir.path + "\\newparts::PUBLIC:5");
    EXPECT_TRUE(dir.has("newparts.dbf"));
}

// A new name whose file exists already (the catalog's own tables among
// them) creates nothing and overwrites nothing.
TEST_P(DatabaseRequestTest, CopyOntoAnExistingFileFails) {
    TempDir dir;
    prepareDatabase(dir, {{"PARTS", kPartColumns}});
    const XbaseFieldInfo fields[] = {{"CODE", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    // STRAY.DBF exists on disk but has no catalog row, so the copy to stray is stopped by the file
    // check, which must ignore case, and not by the check for a taken table name.
    XbaseTable *stray = xbase_create(engineSettings(), dir.file("STRAY.DBF").c_str(), fields, nullptr);
    ASSERT_NE(stray, nullptr);
    xbase_close(stray);
    ASSERT_EQ(openDatabase(dir).status, 0);
    for (const char *name : {"SQLTABLE", "sqlcolmn", "SqlIndex", "stray"}) {
        ServerRequest request =
            withNames(DS_CopyTable, OFFSET_COPY_SOURCE_NAME, "PARTS", OFFSET_COPY_NEW_NAME, name);
        send(request);
        EXPECT_EQ(request.status, STATUS_FAILURE) << name;
        EXPECT_EQ(request.length, 516) << name;
    }
    // The refused copies must leave no trace in the catalog: one table listed, 6 + 1 = 7 bytes,
    // and below it one table row and five column rows.
    ServerRequest list = send(DS_DescribeDatabase);
    EXPECT_EQ(takeAttached(list), std::string("PARTS\0\0", 7));
    ServerRequest parts = describeTable("PARTS");
    ASSERT_EQ(parts.status, 0);
    EXPECT_EQ(replyHeader(takeAttached(parts)).columnCount, 5);
    // Closed first, so that the dump reads the catalog files after the server has let go of them.
    send(DS_CloseDatabase);
    EXPECT_EQ(lines(dbfDump(dir.file("sqltable.dbf"))).size(), 1u);
    EXPECT_EQ(lines(dbfDump(dir.file("sqlcolmn.dbf"))).size(), 5u);
}

// TEST_P cases run only once instantiated; without this line gtest has no parameter to run them
// with.
INSTANTIATE_FOR_THIS_MODULE(DatabaseRequestTest);

} // namespace
