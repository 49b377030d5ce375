// Memo fields: created with the table, written, read back, and damaged memo
// files refused without reading outside them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// Writes memo texts through a table, reads them back after reopening, and then damages the memo
// reference or the memo file to see that the read answers an empty text and XBASE_ERR_MEMO.
// createNotes builds the table for every test and hands it over open. The flavour decides the memo
// file's extension, the table's first byte and the place of the length inside a memo block.
const XbaseFieldInfo kNotes[] = {
    {"TITLE", 'C', 10, 0},
    {"BODY", 'M', 10, 0},
    {nullptr, 0, 0, 0},
};

std::string memoExtension() { return xbase_flavour() == 'F' ? "fpt" : "dbt"; }

// Adds one record per body, titled "note 1", "note 2" and so on, so bodies[i] is in record i + 1.
// The caller must close the table it gets; nullptr means that the create or an append failed.
XbaseTable *createNotes(TestSettings &t, const ScratchDir &dir, const std::vector<std::string> &bodies) {
    XbaseTable *table = xbase_create(&t.settings, dir.file("notes").c_str(), kNotes, nullptr);
    if (!table) return nullptr;
    int i = 0;
    for (const std::string &body : bodies) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "TITLE"), ("note " + std::to_string(++i)).c_str());
        xbase_assignMemo(xbase_fieldByName(table, "BODY"), body.data(), unsigned(body.size()));
        if (xbase_append(table) != 0) return nullptr;
    }
    return table;
}

TEST(Memo, TextsRoundTrip) {
    ScratchDir dir;
    TestSettings t;
    std::vector<std::string> bodies = {"First memo\r\n", "", std::string(3000, 'x') + "end",
                                       std::string("binary\0safe", 11), "short"};
    // Replaced, not removed, so that "short" stays record 5 in both flavours.
    if (xbase_flavour() != 'F') bodies[3] = "no nul in dBASE";
    XbaseTable *table = createNotes(t, dir, bodies);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    EXPECT_TRUE(xbase::testing::fileExists(dir.file("notes." + memoExtension())));
    std::vector<uint8_t> header = xbase::testing::readFileBytes(dir.file("notes.dbf"));
    // The table's first byte marks a table with a memo file: 0xF5 for FoxPro, 0x8B for dBASE IV.
    EXPECT_EQ(header[0], xbase_flavour() == 'F' ? 0xF5 : 0x8B);

    table = xbase_open(&t.settings, dir.file("notes").c_str());
    ASSERT_NE(table, nullptr);
    XbaseField *body = xbase_fieldByName(table, "BODY");
    for (size_t i = 0; i < bodies.size(); ++i) {
        ASSERT_EQ(xbase_go(table, long(i + 1)), 0);
        unsigned length = 0;
        const char *text = xbase_memoText(body, &length);
        // Built from pointer and length, so the body with a nul inside is compared over all its 11
        // bytes and not cut after "binary".
        EXPECT_EQ(std::string(text, length), bodies[i]) << i;
    }
    // Replacing a memo keeps the others.
    ASSERT_EQ(xbase_go(table, 1), 0);
    ASSERT_EQ(xbase_assignText(body, "replaced"), 0);
    ASSERT_EQ(xbase_close(table), 0);
    // Reopened so that the texts come from the files and not from what the closed handle had in
    // memory.
    table = xbase_open(&t.settings, dir.file("notes").c_str());
    body = xbase_fieldByName(table, "BODY");
    unsigned length = 0;
    ASSERT_EQ(xbase_go(table, 1), 0);
    EXPECT_EQ(std::string(xbase_memoText(body, &length)), "replaced");
    ASSERT_EQ(xbase_go(table, 5), 0);
    EXPECT_EQ(std::string(xbase_memoText(body, &length)), "short");
    ASSERT_EQ(xbase_close(table), 0);
}

TEST(Memo, BlockBeyondTheFileIsAnError) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createNotes(t, dir, {"one", "two"});
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_go(table, 1), 0);
    // The BODY reference starts at offset 11 of the record: one byte for the deletion mark, then
    // ten for TITLE. It is ten characters wide, a block number in digits.
    char *record = xbase_recordBuffer(table);
    XbaseField *body = xbase_fieldByName(table, "BODY");
    // Point the memo field far beyond the end of the memo file.
    std::memcpy(record + 11, "  99999999", 10);
    t.errors.clear();
    // Starts at 7 so that the 0 expected below must have been set by the failing call.
    unsigned length = 7;
    EXPECT_STREQ(xbase_memoText(body, &length), "");
    EXPECT_EQ(length, 0u);
    ASSERT_FALSE(t.errors.empty());
    EXPECT_EQ(t.errors.back(), XBASE_ERR_MEMO);
    ASSERT_EQ(xbase_close(table), 0);
}

TEST(Memo, LengthBeyondTheFileIsAnError) {
    ScratchDir dir;
    TestSettings t;
    XbaseTable *table = createNotes(t, dir, {"one"});
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(xbase_close(table), 0);
    std::string memoPath = dir.file("notes." + memoExtension());
    std::vector<uint8_t> bytes = xbase::testing::readFileBytes(memoPath);
    if (xbase_flavour() == 'F') {
        // First memo at block 8 of 64 bytes: type, then a huge length.
        bytes[512 + 4] = 0x7F;
    } else {
        // The length is in bytes 4 to 7 of the block in both flavours, but dBASE stores its
        // highest byte last and FoxPro first. Setting that byte to 0x7F claims over two billion
        // bytes while the number stays positive as a signed 32-bit value.
        bytes[512 + 7] = 0x7F;
    }
    xbase::testing::writeFileBytes(memoPath, bytes);
    table = xbase_open(&t.settings, dir.file("notes").c_str());
    ASSERT_NE(table, nullptr);
    t.errors.clear();
    unsigned length = 0;
    EXPECT_STREQ(xbase_memoText(xbase_fieldByName(table, "BODY"), &length), "");
    EXPECT_EQ(t.errors.back(), XBASE_ERR_MEMO);
    ASSERT_EQ(xbase_close(table), 0);
}

} // namespace
