// Tables: creating, opening, field access, append, delete, remove, header
// rules and damaged files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <string>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::readFileBytes;
using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;
using xbase::testing::writeFileBytes;

// The list ends at the entry with the null name. The field widths add up to 20 + 3 + 10 + 8 + 1 =
// 42, and a record has one more byte in front for the delete flag, so a record is 43 bytes. The
// tests below use that number directly, so a change here means changing them too.
const XbaseFieldInfo kPeople[] = {
    {"NAME", 'C', 20, 0}, {"AGE", 'N', 3, 0},    {"SALARY", 'N', 10, 2},
    {"BORN", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0}, {nullptr, 0, 0, 0},
};

// On success the new table is still open and the caller must close it. Row i is predictable: for i
// = 2 it holds "person 2", AGE 22, SALARY 2001.00 and ACTIVE F, since odd rows get T. The checks
// on text, padding and record numbers in later tests rest on these values.
XbaseTable *createPeople(TestSettings &t, const std::string &path, int rows) {
    XbaseTable *table = xbase_create(&t.settings, path.c_str(), kPeople, nullptr);
    if (!table) return nullptr;
    for (int i = 1; i <= rows; ++i) {
        // The order matters: the append is started first, the record buffer is blanked and filled,
        // and only xbase_append adds the row to the table. Blanking keeps the values of the
        // previous row out of fields that a caller does not assign.
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "NAME"), ("person " + std::to_string(i)).c_str());
        xbase_assignLong(xbase_fieldByName(table, "AGE"), 20 + i);
        xbase_assignDouble(xbase_fieldByName(table, "SALARY"), 1000.5 * i);
        xbase_assignText(xbase_fieldByName(table, "BORN"), "19700101");
        xbase_assignText(xbase_fieldByName(table, "ACTIVE"), i % 2 ? "T" : "F");
        if (xbase_append(table) != 0) return nullptr;
    }
    return table;
}

TEST(Table, CreateWritesACorrectHeader) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 3);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(xbase_alias(table), "PEOPLE");
    EXPECT_EQ(xbase_fieldCount(table), 5);
    // The leading 1 is the delete flag byte that precedes the fields.
    EXPECT_EQ(xbase_recordWidth(table), 1u + 20 + 3 + 10 + 8 + 1);
    ASSERT_EQ(xbase_close(table), 0);

    // The table was created as "people" with no extension, so reading "people.dbf" also checks
    // that the extension was added. Closing first means the bytes are the finished file.
    std::vector<uint8_t> bytes = readFileBytes(dir.file("people.dbf"));
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(bytes[0], 0x03); // no memo
    // The count is little-endian in bytes 4 to 7. The top byte is widened to unsigned before the
    // shift, as a value of 128 or more would otherwise be shifted into the sign bit of an int.
    uint32_t count = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
    uint16_t headerLength = uint16_t(bytes[8] | bytes[9] << 8);
    uint16_t recordLength = uint16_t(bytes[10] | bytes[11] << 8);
    EXPECT_EQ(count, 3u);
    // A 32-byte fixed part, five 32-byte field descriptors and the 0x0D terminator make 193.
    EXPECT_EQ(headerLength, 32 + 5 * 32 + 1);
    EXPECT_EQ(recordLength, 43);
    EXPECT_EQ(bytes[28], 0); // no production index
    EXPECT_EQ(bytes[headerLength - 1], 0x0D);
    // For three rows this is 193 + 3 * 43 + 1 = 323 bytes, the last one being the 0x1A end marker.
    EXPECT_EQ(bytes.size(), size_t(headerLength) + 3 * recordLength + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    time_t now = time(nullptr);
    struct tm parts;
    localtime_r(&now, &parts);
    // The year byte holds years since 1900, just as tm_year does, so 2024 is stored as 124. The
    // month is stored from 1, while tm_mon counts from 0.
    EXPECT_EQ(bytes[1], parts.tm_year);
    EXPECT_EQ(bytes[2], parts.tm_mon + 1);
    EXPECT_EQ(bytes[3], parts.tm_mday);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&bytes[32]), 4), "NAME");
    EXPECT_EQ(bytes[32 + 11], 'C');
    EXPECT_EQ(bytes[32 + 16], 20);
    // Descriptor k, counted from 0, starts at 32 + 32 * k. SALARY is the third, so it starts at
    // 96, and its decimals byte is at 96 + 17 = 113.
    EXPECT_EQ(bytes[64 + 32 + 17], 2); // SALARY decimals
}

TEST(Table, FieldsReadBackAsStored) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people.dbf"), 2);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    // The file was created as people.dbf, so this open depends on the name being matched without
    // regard to case and on the extension being supplied.
    table = xbase_open(&t.settings, dir.file("PEOPLE").c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_recordCount(table), 2);
    ASSERT_EQ(xbase_top(table), 0);
    XbaseField *name = xbase_fieldByName(table, "name");
    ASSERT_NE(name, nullptr);
    // Text comes back at the full field width: 8 characters and 12 blanks of padding. Callers that
    // want the bare value must trim it.
    EXPECT_STREQ(xbase_fieldText(name), "person 1            ");
    EXPECT_EQ(xbase_fieldType(name), 'C');
    EXPECT_EQ(xbase_fieldLength(name), 20);
    XbaseField *age = xbase_fieldByName(table, "AGE");
    // Numbers are right-aligned in their field, unlike character data.
    EXPECT_STREQ(xbase_fieldText(age), " 21");
    EXPECT_EQ(xbase_fieldLong(age), 21);
    XbaseField *salary = xbase_fieldByName(table, "SALARY");
    // 1000.5 is written with the field's two decimals, giving 7 characters, so three blanks fill
    // the width of 10.
    EXPECT_STREQ(xbase_fieldText(salary), "   1000.50");
    EXPECT_EQ(xbase_fieldDecimals(salary), 2);
    EXPECT_EQ(xbase_fieldLogical(xbase_fieldByName(table, "ACTIVE")), 1);
    EXPECT_EQ(xbase_fieldByName(table, "MISSING"), nullptr);
    // Field numbers run from 1 to the field count, so with five fields both 0 and 6 are out of
    // range and give null.
    EXPECT_EQ(xbase_fieldByNumber(table, 0), nullptr);
    EXPECT_EQ(xbase_fieldByNumber(table, 6), nullptr);
    EXPECT_STREQ(xbase_fieldName(xbase_fieldByNumber(table, 2)), "AGE");
    ASSERT_EQ(xbase_skip(table, 1), 0);
    EXPECT_EQ(xbase_fieldLogical(xbase_fieldByName(table, "ACTIVE")), 0);
    // Skipping off record 2, the last, leaves the table past the end and not on a record. One step
    // back from there lands on record 2 again, not on record 1.
    EXPECT_EQ(xbase_skip(table, 1), XBASE_EOF);
    EXPECT_EQ(xbase_eof(table), 1);
    EXPECT_EQ(xbase_skip(table, -1), 0);
    EXPECT_EQ(xbase_recordNumber(table), 2);
    // A backward skip that is too long stops on the first record and sets the beginning-of-file
    // state, so record 1 is still current and readable.
    EXPECT_EQ(xbase_skip(table, -5), XBASE_BOF);
    EXPECT_EQ(xbase_bof(table), 1);
    EXPECT_EQ(xbase_recordNumber(table), 1);
    ASSERT_EQ(xbase_close(table), 0);
}

TEST(Table, AssignTextPadsAndCuts) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 1);
    ASSERT_NE(table, nullptr);
    XbaseField *name = xbase_fieldByName(table, "NAME");
    // Text that is too long is cut to the first 20 characters, and the call still returns 0. A
    // caller that must not lose text has to check the length itself.
    ASSERT_EQ(xbase_assignText(name, "a name that is longer than twenty"), 0);
    EXPECT_STREQ(xbase_fieldText(name), "a name that is longe");
    ASSERT_EQ(xbase_assignText(name, "x"), 0);
    EXPECT_STREQ(xbase_fieldText(name), "x                   ");
    XbaseField *age = xbase_fieldByName(table, "AGE");
    ASSERT_EQ(xbase_assignText(age, "7"), 0);
    EXPECT_STREQ(xbase_fieldText(age), "  7");
    // A number that does not fit is not cut like text, because dropping digits would leave a
    // different, believable number. All three places are filled with asterisks, and the call again
    // returns 0.
    ASSERT_EQ(xbase_assignText(age, "12345"), 0);
    EXPECT_STREQ(xbase_fieldText(age), "***");
    ASSERT_EQ(xbase_assignLong(age, -5), 0);
    EXPECT_STREQ(xbase_fieldText(age), " -5");
    ASSERT_EQ(xbase_close(table), 0);
}

TEST(Table, ChangedRecordIsWrittenWhenThePositionMoves) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 3);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_go(table, 2), 0);
    xbase_assignText(xbase_fieldByName(table, "NAME"), "changed");
    // No write is asked for here: leaving record 2 is what must store the changed buffer.
    ASSERT_EQ(xbase_top(table), 0);
    // The second handle is opened while the first is still open, so it can see the change only if
    // moving the position has already put it in the file, not if closing does so.
    XbaseTable *other = xbase_open(&t.settings, dir.file("people").c_str());
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(xbase_go(other, 2), 0);
    EXPECT_STREQ(xbase_fieldText(xbase_fieldByName(other, "NAME")), "changed             ");
    // A change through the record buffer directly is seen too.
    ASSERT_EQ(xbase_go(table, 3), 0);
    // Byte 0 of the buffer is the delete flag, so NAME, the first field, starts at 1. The six
    // bytes replace "person" and leave the " 3" after it, which is why only the first six
    // characters are compared below.
    std::memcpy(xbase_recordBuffer(table) + 1, "direct", 6);
    ASSERT_EQ(xbase_close(table), 0);
    // This handle was opened before record 3 changed and stood on record 2, so it has to fetch the
    // new content now.
    ASSERT_EQ(xbase_go(other, 3), 0);
    EXPECT_EQ(std::string(xbase_fieldText(xbase_fieldByName(other, "NAME"))).substr(0, 6), "direct");
    ASSERT_EQ(xbase_close(other), 0);
}

// A change of any kind brings the header's last-update date to today and
// its count to the records there are; an old date is what the file had.
TEST(Table, ChangesKeepTheHeaderDateAndCountRight) {
    // Each entry makes one kind of change to a table of three rows and returns 0 if it worked. The
    // count is the number of records the header must show after the table is closed.
    struct Change {
        const char *what;
        int (*apply)(XbaseTable *table);
        uint32_t count;
    } changes[] = {
        {"append",
         [](XbaseTable *table) {
             xbase_appendStart(table, 0);
             xbase_blankRecord(table);
             xbase_assignText(xbase_fieldByName(table, "NAME"), "added");
             return xbase_append(table);
         },
         4},
        {"changed record",
         [](XbaseTable *table) {
             // The change is only assigned, not written, so for this entry closing the table must
             // both store the record and bring the header up to date.
             if (xbase_go(table, 2) != 0) return -1;
             return xbase_assignText(xbase_fieldByName(table, "NAME"), "changed");
         },
         3},
        {"delete mark", [](XbaseTable *table) { return xbase_go(table, 1) == 0 ? xbase_delete(table) : -1; },
         3},
        {"removal", [](XbaseTable *table) { return xbase_removeRecords(table, 1, 2); }, 1},
    };
    time_t now = time(nullptr);
    struct tm today;
    localtime_r(&now, &today);
    for (const Change &c : changes) {
        ScratchDir dir;
        TestSettings t;
        XbaseTable *table = createPeople(t, dir.file("people"), 3);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(xbase_close(table), 0);
        std::vector<uint8_t> bytes = readFileBytes(dir.file("people.dbf"));
        bytes[1] = 99; // 1999-01-02
        bytes[2] = 1;
        bytes[3] = 2;
        writeFileBytes(dir.file("people.dbf"), bytes);
        // The table is opened again after the old date is put in, so a date of today in the final
        // file can come only from the change made through this handle.
        table = xbase_open(&t.settings, dir.file("people").c_str());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(c.apply(table), 0) << c.what;
        ASSERT_EQ(xbase_close(table), 0);
        bytes = readFileBytes(dir.file("people.dbf"));
        EXPECT_EQ(bytes[1], today.tm_year) << c.what;
        EXPECT_EQ(bytes[2], today.tm_mon + 1) << c.what;
        EXPECT_EQ(bytes[3], today.tm_mday) << c.what;
        EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24, c.count) << c.what;
        const size_t header = bytes[8] | bytes[9] << 8;
        // With the 193-byte header, the append case expects 193 + 4 * 43 + 1 = 366 bytes and the
        // removal case 193 + 43 + 1 = 237. The removal must therefore shorten the file and not
        // just lower the count.
        EXPECT_EQ(bytes.size(), header + c.count * 43 + 1) << c.what;
        EXPECT_EQ(bytes.back(), 0x1A) << c.what;
    }
}

TEST(Table, DeleteMarksAndRecallClears) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 3);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_go(table, 2), 0);
    ASSERT_EQ(xbase_delete(table), 0);
    EXPECT_EQ(xbase_deleted(table), 1);
    ASSERT_EQ(xbase_close(table), 0);
    std::vector<uint8_t> bytes = readFileBytes(dir.file("people.dbf"));
    size_t headerLength = 32 + 5 * 32 + 1;
    // Record 2 starts one record length after the header, at 193 + 43 = 236, and its first byte is
    // the delete flag: '*' when marked, a blank when not. Marking changes this flag and leaves the
    // record in place.
    EXPECT_EQ(bytes[headerLength + 43], '*');
    table = xbase_open(&t.settings, dir.file("people").c_str());
    ASSERT_EQ(xbase_go(table, 2), 0);
    EXPECT_EQ(xbase_deleted(table), 1);
    ASSERT_EQ(xbase_recall(table), 0);
    ASSERT_EQ(xbase_close(table), 0);
    bytes = readFileBytes(dir.file("people.dbf"));
    EXPECT_EQ(bytes[headerLength + 43], ' ');
}

TEST(Table, RemoveRecordsPacksTheFile) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 10);
    ASSERT_NE(table, nullptr);
    // Both ends of the range are included, so records 3, 4 and 5 go, 7 remain, and the old record
    // 6 moves up to number 3. Record numbers kept from before a removal are no longer valid.
    ASSERT_EQ(xbase_removeRecords(table, 3, 5), 0);
    EXPECT_EQ(xbase_recordCount(table), 7);
    ASSERT_EQ(xbase_go(table, 3), 0);
    EXPECT_STREQ(xbase_fieldText(xbase_fieldByName(table, "NAME")), "person 6            ");
    // An end beyond the last record is accepted and means everything from the start of the range
    // on.
    ASSERT_EQ(xbase_removeRecords(table, 1, 0x7FFFFFFF), 0);
    EXPECT_EQ(xbase_recordCount(table), 0);
    // An empty table is at the beginning and at the end at once, so a loop that tests only one of
    // the two states still stops.
    EXPECT_EQ(xbase_top(table), XBASE_EOF);
    EXPECT_EQ(xbase_bof(table), 1);
    EXPECT_EQ(xbase_eof(table), 1);
    // Writing record 1 of the emptied table appends it.
    xbase_blankRecord(table);
    xbase_assignText(xbase_fieldByName(table, "NAME"), "only");
    // Record 1 is one more than the count of 0, which is why this write adds a row instead of
    // replacing one.
    ASSERT_EQ(xbase_writeRecord(table, 1), 0);
    EXPECT_EQ(xbase_recordCount(table), 1);
    ASSERT_EQ(xbase_close(table), 0);
    std::vector<uint8_t> bytes = readFileBytes(dir.file("people.dbf"));
    // One record is left, so 193 + 43 + 1 = 237 bytes. Anything longer would mean that old rows
    // were still in the file after the end.
    EXPECT_EQ(bytes.size(), size_t(32 + 5 * 32 + 1) + 43 + 1);
}

TEST(Table, CreateFailsWhenTheFileExists) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    std::vector<uint8_t> before = readFileBytes(dir.file("people.dbf"));
    // The name differs from the existing file only in case. On a case-sensitive file system a
    // plain check would miss people.dbf and make a second table beside it.
    EXPECT_EQ(xbase_create(&t.settings, dir.file("PEOPLE.DBF").c_str(), kPeople, nullptr), nullptr);
    ASSERT_FALSE(t.errors.empty());
    EXPECT_EQ(t.errors.back(), XBASE_ERR_CREATE);
    EXPECT_EQ(readFileBytes(dir.file("people.dbf")), before);
}

TEST(Table, BadFieldListsAreRefused) {
    ScratchDir dir;
    TestSettings t;
    // Each list breaks one rule: a character width of 0 or 255, a numeric width of 21, 4 decimals
    // in a width of 5 (the point takes the fifth place, leaving none for a digit before it), a
    // 12-character name, a name that starts with a digit, two names that differ only in case, an
    // unknown type, and no fields at all. The array has room for two fields and the end entry.
    const XbaseFieldInfo cases[][3] = {
        {{"NAME", 'C', 0, 0}, {nullptr, 0, 0, 0}},
        {{"NAME", 'C', 255, 0}, {nullptr, 0, 0, 0}},
        {{"N", 'N', 21, 0}, {nullptr, 0, 0, 0}},
        {{"N", 'N', 5, 4}, {nullptr, 0, 0, 0}},
        {{"TOOLONGNAME1", 'C', 5, 0}, {nullptr, 0, 0, 0}},
        {{"1ABC", 'C', 5, 0}, {nullptr, 0, 0, 0}},
        {{"A", 'C', 5, 0}, {"a", 'C', 5, 0}, {nullptr, 0, 0, 0}},
        {{"A", 'X', 5, 0}, {nullptr, 0, 0, 0}},
        {{nullptr, 0, 0, 0}},
    };
    int n = 0;
    for (const auto &fields : cases) {
        // The number is raised here, so the messages below count from 1 while the file names count
        // from 0: a failure marked 1 belongs to "bad0".
        std::string path = dir.file("bad" + std::to_string(n++));
        EXPECT_EQ(xbase_create(&t.settings, path.c_str(), fields, nullptr), nullptr) << n;
        // A refused list must not leave a file behind, since a later create under the same name
        // would then fail.
        EXPECT_FALSE(xbase::testing::fileExists(path + ".dbf")) << n;
    }
}

TEST(Table, OpenFindsFilesWithoutRegardToCaseAndSeparators) {
    ScratchDir dir;
    TestSettings t;
    ::mkdir(dir.file("Sub").c_str(), 0755);
    XbaseTable *table = createPeople(t, dir.file("Sub/People.DBF"), 1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    // The directory and the file name both differ in case from what is on disk, and the separators
    // are backslashes, so every part of the path after the scratch directory has to be matched and
    // not used as given.
    std::string windowsStyle = dir.path() + "\\SUB\\people";
    table = xbase_open(&t.settings, windowsStyle.c_str());
    ASSERT_NE(table, nullptr);
    // The alias is the file's base name in upper case, without directory or extension.
    EXPECT_STREQ(xbase_alias(table), "PEOPLE");
    ASSERT_EQ(xbase_close(table), 0);
    EXPECT_EQ(xbase_open(&t.settings, dir.file("nosuch").c_str()), nullptr);
}

TEST(Table, OpeningNeverWritesTheFile) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 3);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    // A count beyond the records present: read as the whole records there are.
    std::vector<uint8_t> bytes = readFileBytes(dir.file("people.dbf"));
    // This is the low byte of the count, so the header now claims 9 records while the file holds
    // 3.
    bytes[4] = 9;
    writeFileBytes(dir.file("people.dbf"), bytes);
    table = xbase_open(&t.settings, dir.file("people").c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xbase_recordCount(table), 3);
    // Walking to the end makes sure that reading, and not only opening and closing, leaves the
    // wrong count in the file. Correcting it is left to the next real change.
    for (int i = 0; xbase_eof(table) == 0; ++i) ASSERT_LE(xbase_skip(table, 1), XBASE_EOF);
    ASSERT_EQ(xbase_close(table), 0);
    EXPECT_EQ(readFileBytes(dir.file("people.dbf")), bytes);
}

TEST(Table, TruncatedLastRecordLosesOnlyThatRecord) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 4);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    std::vector<uint8_t> whole = readFileBytes(dir.file("people.dbf"));
    size_t headerLength = 32 + 5 * 32 + 1, recordLength = 43;
    size_t lastStart = headerLength + 3 * recordLength;
    // Record 4 starts at 193 + 3 * 43 = 322, so the lengths run from 322, with nothing of it left,
    // to 365, where it is whole and only the end marker is missing. The header still claims 4
    // records throughout.
    for (size_t cut = lastStart; cut <= lastStart + recordLength; ++cut) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        std::string path = dir.file("cut.dbf");
        writeFileBytes(path, part);
        table = xbase_open(&t.settings, path.c_str());
        ASSERT_NE(table, nullptr) << cut;
        // The last record counts only when all 43 of its bytes are there; a missing end marker
        // costs nothing.
        long expected = cut == lastStart + recordLength ? 4 : 3;
        ASSERT_EQ(xbase_recordCount(table), expected) << cut;
        for (long r = 1; r <= 3; ++r) {
            ASSERT_EQ(xbase_go(table, r), 0);
            EXPECT_EQ(std::string(xbase_fieldText(xbase_fieldByName(table, "NAME"))),
                      ("person " + std::to_string(r) + "            "))
                << cut;
        }
        // Appending after a cut record puts the new one where it belongs.
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "NAME"), "after");
        ASSERT_EQ(xbase_append(table), 0);
        ASSERT_EQ(xbase_close(table), 0);
        // Opening again makes the count and the last row come from the file rather than from what
        // the appending handle remembers. With a partial record 4, the new row must take its place
        // as number 4.
        table = xbase_open(&t.settings, path.c_str());
        ASSERT_EQ(xbase_recordCount(table), expected + 1);
        ASSERT_EQ(xbase_bottom(table), 0);
        EXPECT_STREQ(xbase_fieldText(xbase_fieldByName(table, "NAME")), "after               ");
        ASSERT_EQ(xbase_close(table), 0);
        ::unlink(path.c_str());
    }
}

// A process killed between appends leaves every record it appended, and a
// write the file system refuses (here: the file size limit, as a full disk
// would) adds nothing, reports the error, and the next append goes on.
TEST(Table, AppendsReachTheFileAtOnceAndAFailedWriteAddsNothing) {
    ScratchDir dir;
    TestSettings t;
    const std::string path = dir.file("people.dbf");
    XbaseTable *table = createPeople(t, dir.file("people"), 2);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);

    // The table is closed before the fork, so parent and child share no open handle. The child
    // reports through its exit status, because a failed test assertion there would not reach the
    // parent, and _exit skips the destructors of the objects it inherited, such as the scratch
    // directory.
    pid_t pid = ::fork();
    if (pid == 0) {
        TestSettings c;
        XbaseTable *own = xbase_open(&c.settings, path.c_str());
        if (!own) ::_exit(98);
        for (int i = 0; i < 50; ++i) {
            xbase_appendStart(own, 0);
            xbase_blankRecord(own);
            xbase_assignText(xbase_fieldByName(own, "NAME"), ("child " + std::to_string(i)).c_str());
            if (xbase_append(own) != 0) ::_exit(97);
        }
        ::_exit(0); // no close, no flush: as if killed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    // The 2 rows from before and the child's 50 must all be counted, although the child never
    // closed the table.
    EXPECT_EQ(xbase_recordCount(table), 52);
    ASSERT_EQ(xbase_bottom(table), 0);
    EXPECT_STREQ(xbase_fieldText(xbase_fieldByName(table, "NAME")), "child 49            ");
    ASSERT_EQ(xbase_close(table), 0);

    pid = ::fork();
    // The child ignores SIGXFSZ because its default action would end the process at the size
    // limit. Ignored, the write fails with an error that the library can report.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) ::_exit(98);
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered and the hard limit is kept, so the process may raise it
        // again later without special rights.
        struct rlimit small = limit;
        // At 52 rows the file is 193 + 52 * 43 + 1 = 2430 bytes, so the limit is 2450: some bytes
        // of the new record may still go in, but not all 43.
        small.rlim_cur = rlim_t(st.st_size + 20); // half a record more
        TestSettings c;
        XbaseTable *own = xbase_open(&c.settings, path.c_str());
        if (!own) ::_exit(98);
        ::setrlimit(RLIMIT_FSIZE, &small);
        xbase_appendStart(own, 0);
        xbase_blankRecord(own);
        xbase_assignText(xbase_fieldByName(own, "NAME"), "refused");
        // Exit 1 means the append was not refused with the write error, 2 that the count changed
        // anyway, 3 that the next append failed, and 4 that closing did.
        if (xbase_append(own) != XBASE_ERR_WRITE) ::_exit(1);
        if (xbase_recordCount(own) != 52) ::_exit(2);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The same handle is used again without reopening, so the failed append must not leave it
        // in a state that blocks later ones.
        xbase_appendStart(own, 0);
        xbase_blankRecord(own);
        xbase_assignText(xbase_fieldByName(own, "NAME"), "accepted");
        if (xbase_append(own) != 0) ::_exit(3);
        ::_exit(xbase_close(own) == 0 ? 0 : 4);
    }
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xbase_recordCount(table), 53);
    // Record 52 is checked as well as 53, to show that the refused write did not damage the row
    // before it and that the accepted row took the very next number.
    ASSERT_EQ(xbase_go(table, 52), 0);
    EXPECT_STREQ(xbase_fieldText(xbase_fieldByName(table, "NAME")), "child 49            ");
    ASSERT_EQ(xbase_go(table, 53), 0);
    EXPECT_STREQ(xbase_fieldText(xbase_fieldByName(table, "NAME")), "accepted            ");
    ASSERT_EQ(xbase_close(table), 0);
}

TEST(Table, DamagedHeadersAreRefused) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 2);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    std::vector<uint8_t> good = readFileBytes(dir.file("people.dbf"));
    // Each entry overwrites one byte of a good 280-byte file. Setting byte 9 to 0xFF turns the
    // header length 193 into 65473, far beyond the file, and setting byte 8 to 5 makes it shorter
    // than the 32-byte fixed part. A record length of 16 is less than the 43 that the fields need.
    struct Damage {
        const char *what;
        size_t offset;
        uint8_t value;
    } damages[] = {
        {"foreign version byte", 0, 0x99},
        {"dBASE 7 version", 0, 0x04},
        {"header length beyond the file", 9, 0xFF},
        {"header length too small", 8, 0x05},
        {"record length zero", 10, 0x00},
        {"field longer than the record", 32 + 16, 0xFF},
        {"record length smaller than fields", 10, 0x10},
    };
    for (const Damage &d : damages) {
        std::vector<uint8_t> bad = good;
        bad[d.offset] = d.value;
        // The record length takes two bytes, so the high one is cleared to make the value exactly
        // 0 or 16.
        if (d.offset == 10) bad[11] = 0;
        std::string path = dir.file("bad.dbf");
        writeFileBytes(path, bad);
        // The settings are shared by all the cases, so an error kept from an earlier one would
        // hide a refusal that reported nothing.
        t.errors.clear();
        XbaseTable *opened = xbase_open(&t.settings, path.c_str());
        EXPECT_EQ(opened, nullptr) << d.what;
        if (opened) xbase_close(opened);
        EXPECT_FALSE(t.errors.empty()) << d.what;
        EXPECT_EQ(readFileBytes(path), bad) << d.what;
    }
    std::string shortFile = dir.file("short.dbf");
    // 20 bytes do not even hold the 32-byte fixed part of the header.
    writeFileBytes(shortFile, std::vector<uint8_t>(good.begin(), good.begin() + 20));
    EXPECT_EQ(xbase_open(&t.settings, shortFile.c_str()), nullptr);
}

TEST(Table, ReadOnlySwitchOpensReadOnlyAndRefusesChanges) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createPeople(t, dir.file("people"), 2);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    // The switch is set while the table is closed, so the open that follows finds the file not
    // writable and falls back to read-only instead of failing.
    ASSERT_EQ(xbase_testSetNotWritable(dir.file("people.dbf").c_str(), 1), 0);
    std::vector<uint8_t> before = readFileBytes(dir.file("people.dbf"));
    table = xbase_open(&t.settings, dir.file("people").c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xbase_readOnly(table), 1);
    ASSERT_EQ(xbase_top(table), 0);
    // The assignment reaches only the buffer. The refusal comes from the skip, which has to write
    // the changed record before it can move.
    xbase_assignText(xbase_fieldByName(table, "NAME"), "nope");
    EXPECT_EQ(xbase_skip(table, 1), XBASE_ERR_READ_ONLY);
    xbase_appendStart(table, 0);
    EXPECT_EQ(xbase_append(table), XBASE_ERR_READ_ONLY);
    EXPECT_EQ(xbase_removeRecords(table, 1, 2), XBASE_ERR_READ_ONLY);
    ASSERT_EQ(xbase_close(table), 0);
    // The close succeeds after three refused changes, and the file must still be the same byte for
    // byte.
    EXPECT_EQ(readFileBytes(dir.file("people.dbf")), before);
    ASSERT_EQ(xbase_testSetNotWritable(dir.file("people.dbf").c_str(), 0), 0);
    table = xbase_open(&t.settings, dir.file("people").c_str());
    EXPECT_EQ(xbase_readOnly(table), 0);
    ASSERT_EQ(xbase_close(table), 0);
}

} // namespace
