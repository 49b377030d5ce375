// The resource file writer on its own: the header per layout, sorted
// entries and the type list, alias parts, duplicate lines, the header
// rewrite, alias tables released on every path, and the alias lists the
// host appends. Every file is also judged by the independent reader
// (tools/rsc_read.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apx_resource.h"
#include "apx_rscfile.h"
#include "base/compile_exit.h"
#include "base/compile_output.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "host_control.h"
#include "rsc/rsc_writer.h"
#include "support/dump_stream.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

namespace fs = std::filesystem;

const int32_t kMacProps[9] = {1, 2, 2, 2, 2, 2, 1, 2, 1};
const int32_t kNativeProps[9] = {1, 2, 4, 4, 4, 8, 0, 0, 0};

struct ReaderRun {
    int status;
    std::string output;
};

// The arguments go to the shell unquoted, so callers build them as shell words. 2>&1 adds the
// error stream to the output, which lets a failed check show the reader's own message. The status
// stays -1 when the pipe can't be opened.
ReaderRun runReader(const std::string &args) {
    std::string command = std::string("python3 ") + RSC_READER + " " + args + " 2>&1";
    ReaderRun run{-1, ""};
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
    int status = ::pclose(pipe);
    // A reader ended by a signal has no exit code and counts as -1, so it can't pass for the 0 of
    // an accepted file.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<uint8_t> fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Reads four bytes in the host's byte order, by memcpy since the offset need not be aligned. Too
// few bytes left give 0, so an expected 0 alone doesn't prove that the field exists.
uint32_t u32At(const std::vector<uint8_t> &bytes, size_t offset) {
    uint32_t value = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

std::string printed() {
    const char *text = messageBufferText();
    return text ? text : "";
}

// Carries a test through the writer's stages: open makes the type table and the output, resource
// writes data and its entry, finish completes and closes the file, release drops the state. After
// a release a test may open again.
class RscWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rescomp-rsc-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "out.rsc").string();
        messageBufferReset();
        compile_resetSettings();
        diag_resetForCompile();
        // Taken after the resets, so what they free or keep isn't counted as the test's own.
        // TearDown repeats the resets before it compares.
        baseline_ = host::liveBlockCount();
    }
    void TearDown() override {
        // Covers tests that stopped at a failed ASSERT. After a test's own release it runs a
        // second time, so its steps must cope with nothing left to free.
        release();
        EXPECT_EQ(rscTypes_liveAliasTables(), 0);
        diag_resetForCompile();
        messageBufferReset();
        EXPECT_EQ(host::liveBlockCount(), baseline_);
        fs::remove_all(dir_);
    }

    // Table and output as compile_run sets them up.
    void open(int32_t format, const int32_t *props, bool output = true) {
        compileSettings.writeOutput = output;
        // Borrows the characters of path_, which must not change while the settings point at them.
        compileSettings.outputName = output ? path_.c_str() : nullptr;
        rscTypes_createTable(format);
        if (output) compile_openOutputFile(format, props);
    }
    // One resource of n bytes (each the byte fill), its entry in row.
    void resource(RscTypeRow *row, int32_t id, uint32_t n, uint8_t fill, const char *alias = nullptr) {
        // The position before the write is the entry's offset; read after it, the entry would
        // point just past its own data.
        auto offset = static_cast<uint32_t>(rscOut_tell());
        std::vector<uint8_t> data(n, fill);
        rscOut_writeBytes(data.data(), n);
        // addTypeEntry takes the alias from this buffer and empties it, which the check below
        // confirms. Without an alias the buffer is empty from the start.
        char pending[80] = {};
        if (alias) std::snprintf(pending, sizeof pending, "%s", alias);
        addTypeEntry(row, id, offset, n, pending);
        EXPECT_EQ(pending[0], 0);
    }
    // The finish steps of compile_finish.
    void finish() {
        // The order matters. The directory goes through the buffered stream while the header
        // rewrite works on the FILE below it, so the stream is flushed in between. The alias lists
        // are appended by path, after the output is closed; format 0 has none to append.
        rscTypes_writeDirectory();
        dumpstream_flush(compile_outputStream());
        compile_rewriteHeader(compile_outputStream()->file);
        compile_closeOutput();
        if (!rscTypes_layoutIsFormat0()) rscTypes_flushAliases(path_.c_str());
    }
    void release() {
        rscTypes_freeTable();
        dumpstream_closeAll();
        compile_forgetOutput();
    }
    void expectReaderAccepts(const std::string &extra = "") {
        ReaderRun run = runReader("--check " + extra + " " + path_);
        EXPECT_EQ(run.status, 0) << run.output;
    }

    fs::path dir_;
    std::string path_;
    size_t baseline_ = 0;
};

TEST_F(RscWriterTest, HeaderFollowsTheLayout) {
    struct Case {
        int32_t format;
        const int32_t *props;
        uint32_t magic;
        uint32_t dataFlag;
    };
    // Format 0 has its own magic and a data flag of 0; formats 3 and 10 share the other magic and
    // set the flag. Format 0 is given properties too, to show that they don't reach its header.
    const Case cases[] = {
        {0, kNativeProps, 0x7246696C, 0},
        {3, kMacProps, 0x72466C35, 1},
        {10, kNativeProps, 0x72466C35, 1},
    };
    for (const Case &c : cases) {
        open(c.format, c.props);
        resource(addType(rsc::typeId("Test")), 1, 3, 0xAB);
        finish();
        release();
        std::vector<uint8_t> bytes = fileBytes(path_);
        ASSERT_GE(bytes.size(), rsc::kHeaderSize);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes.data())),
                  "Tessarion Resource File - Version 5.0\x1A");
        // The title is 37 characters plus the 0x1A byte, so the unused part of the 64-byte text
        // field starts at index 38.
        for (size_t i = 38; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
        EXPECT_EQ(u32At(bytes, offsetof(rsc::FileHeader, fileVersion)), 0x500u);
        EXPECT_EQ(u32At(bytes, offsetof(rsc::FileHeader, version)), 0u);
        EXPECT_EQ(u32At(bytes, offsetof(rsc::FileHeader, magic)), c.magic);
        EXPECT_EQ(u32At(bytes, offsetof(rsc::FileHeader, formatNumber)), static_cast<uint32_t>(c.format));
        EXPECT_EQ(u32At(bytes, offsetof(rsc::FileHeader, hasDataProps)), c.dataFlag);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(u32At(bytes, offsetof(rsc::FileHeader, dataProps) + 4 * i),
                      c.format ? static_cast<uint32_t>(c.props[i]) : 0u);
        for (size_t i = offsetof(rsc::FileHeader, reserved); i < rsc::kHeaderSize; ++i)
            EXPECT_EQ(bytes[i], 0);
        EXPECT_EQ(bytes[rsc::kHeaderSize], 0xAB);
        expectReaderAccepts();
    }
}

TEST_F(RscWriterTest, EntriesAreSortedPerTypeAndTheTypeListEndsTheFile) {
    open(10, kNativeProps);
    RscTypeRow *first = addType(rsc::typeId("Frst"));
    RscTypeRow *second = addType(rsc::typeId("Scnd"));
    // Data lies in the order of the calls: Frst 5 takes bytes 0 to 3 after the header, Scnd 2
    // takes 4 to 11, Frst -1 takes 12 and 13, Frst 1 takes 14. Sorting moves the entries, not the
    // data.
    resource(first, 5, 4, 1);
    resource(second, 2, 8, 2);
    resource(first, -1, 2, 3);
    resource(first, 1, 1, 4);
    finish();
    release();
    std::vector<uint8_t> bytes = fileBytes(path_);
    uint32_t list = u32At(bytes, offsetof(rsc::FileHeader, typeListOffset));
    ASSERT_EQ(u32At(bytes, offsetof(rsc::FileHeader, typeCount)), 2u);
    ASSERT_EQ(list + 2 * sizeof(rsc::TypeListRow), bytes.size());
    rsc::TypeListRow rows[2];
    std::memcpy(rows, bytes.data() + list, sizeof rows);
    EXPECT_EQ(rows[0].typeId, rsc::typeId("Frst"));
    EXPECT_EQ(rows[0].entryCount, 3u);
    EXPECT_EQ(rows[1].typeId, rsc::typeId("Scnd"));
    EXPECT_EQ(rows[0].nextAliasIndex, 1u);
    EXPECT_EQ(rows[0].aliasMarker, 0u);
    // Data 340..354; Frst's entries right after, then Scnd's.
    EXPECT_EQ(rows[0].entriesOffset, rsc::kHeaderSize + 15);
    EXPECT_EQ(rows[1].entriesOffset, rows[0].entriesOffset + 3 * sizeof(rsc::DirEntry));
    rsc::DirEntry entries[3];
    uint32_t firstEntries = rows[0].entriesOffset;
    std::memcpy(entries, bytes.data() + firstEntries, sizeof entries);
    // Ids sort as signed numbers; an unsigned comparison would put -1 last.
    const int32_t ids[] = {-1, 1, 5};
    const uint32_t offsets[] = {rsc::kHeaderSize + 12, rsc::kHeaderSize + 14, rsc::kHeaderSize};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].resourceId, ids[i]);
        EXPECT_EQ(entries[i].offset, offsets[i]);
    }
    expectReaderAccepts();

    // The runtime library must find the resource by type and id as well. The bytes are copied out
    // before the block is freed, and the last of the eight shows that the whole length was loaded.
    RscFileHandle handle = 0;
    ASSERT_EQ(apxResource_openFile(&handle, path_.c_str(), 0), 0);
    void *block = apxResource_load(handle, rsc::typeId("Scnd"), 2);
    ASSERT_NE(block, nullptr);
    uint8_t data[8];
    std::memcpy(data, block, sizeof data);
    EXPECT_EQ(data[sizeof data - 1], 2);
    apxResource_free(block);
    apxResource_closeFile(handle);
}

TEST_F(RscWriterTest, AliasPartsFollowTheLayoutFixedAtOpen) {
    // Format 0: the first 16 characters, no terminator at 16.
    open(0, nullptr);
    RscTypeRow *row = addType(rsc::typeId("Test"));
    // 19 characters, three more than the entry's 16-byte alias part holds, so q, r and s are
    // dropped.
    resource(row, 1, 4, 0, "abcdefghijklmnopqrs");
    resource(row, 2, 4, 0, "short");
    EXPECT_EQ(rscTypes_liveAliasTables(), 0);
    finish();
    release();
    std::vector<uint8_t> bytes = fileBytes(path_);
    uint32_t list = u32At(bytes, offsetof(rsc::FileHeader, typeListOffset));
    rsc::TypeListRow typeRow;
    std::memcpy(&typeRow, bytes.data() + list, sizeof typeRow);
    EXPECT_EQ(typeRow.nextAliasIndex, 1u);
    EXPECT_EQ(typeRow.aliasMarker, 0u);
    rsc::DirEntry entries[2];
    std::memcpy(entries, bytes.data() + typeRow.entriesOffset, sizeof entries);
    // Built with an explicit length: a full alias part has no terminator, and reading up to a zero
    // would run on past it.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(entries[0].alias), 16), "abcdefghijklmnop");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(entries[1].alias), 16),
              std::string("short", 6) + std::string(10, '\0'));
    expectReaderAccepts();

    // Format 5 layout: hash, index, length, 0; 'dDef' never has one.
    open(5, kNativeProps);
    row = addType(rsc::typeId("Test"));
    // Indexes follow the order of the calls: 'second' gets 1, the resource without alias gets
    // none, 'first' gets 2. The later sort by id moves the entries but doesn't renumber them.
    resource(row, 9, 4, 0, "second");
    resource(row, 3, 4, 0);
    resource(row, 3, 4, 0, "first");
    // Asking twice gives the same row. An entry added to it leaves the pending alias in the
    // buffer, unlike the entries that resource adds.
    RscTypeRow *defs = rscTypes_dataDefRow();
    EXPECT_EQ(rscTypes_dataDefRow(), defs);
    char pending[] = "kept";
    addTypeEntry(defs, 1, static_cast<uint32_t>(rscOut_tell()), 0, pending);
    EXPECT_STREQ(pending, "kept");
    finish();
    release();
    bytes = fileBytes(path_);
    list = u32At(bytes, offsetof(rsc::FileHeader, typeListOffset));
    std::memcpy(&typeRow, bytes.data() + list, sizeof typeRow);
    EXPECT_EQ(typeRow.nextAliasIndex, 3u);
    EXPECT_EQ(typeRow.aliasMarker, 1u);
    rsc::DirEntry three[3];
    std::memcpy(three, bytes.data() + typeRow.entriesOffset, sizeof three);
    // id 3 without alias (hash 0) before id 3 "first", then id 9.
    EXPECT_EQ(three[0].resourceId, 3);
    EXPECT_EQ(three[1].resourceId, 3);
    EXPECT_EQ(three[2].resourceId, 9);
    rsc::AliasRef none, first, second;
    std::memcpy(&none, three[0].alias, sizeof none);
    std::memcpy(&first, three[1].alias, sizeof first);
    std::memcpy(&second, three[2].alias, sizeof second);
    uint32_t hash = 0;
    apxResource_generateHashValue(&hash, "first", 0);
    EXPECT_EQ(none.hash, 0u);
    EXPECT_EQ(none.index, 0u);
    EXPECT_EQ(first.hash, hash);
    EXPECT_EQ(first.index, 2u);
    EXPECT_EQ(first.length, 5u);
    EXPECT_EQ(second.index, 1u);
    EXPECT_EQ(second.length, 6u);
    expectReaderAccepts("--alias-lists");
    // The list is found under type AlsL with the type id, as a signed number, for its id. Members
    // come in index order, 'second' before 'first', not in the directory's id order.
    ReaderRun run =
        runReader("--data AlsL:" + std::to_string(static_cast<int32_t>(rsc::typeId("Test"))) + " " + path_);
    EXPECT_EQ(run.output, "member 9 1 " + std::to_string(static_cast<int32_t>(second.hash)) +
                              " 'second'\nmember 3 2 " + std::to_string(static_cast<int32_t>(hash)) +
                              " 'first'\n");
}

TEST_F(RscWriterTest, DuplicatesArePrintedLastPairFirstAndBothKept) {
    struct Case {
        int32_t format;
        std::vector<std::pair<int32_t, const char *>> resources;
        std::string lines;
    };
    // A duplicate needs the same id and the same alias as the layout stores it. In format 0 the
    // two long aliases agree in their first 16 characters and count as equal, while 'x' and 'y' on
    // id 4 differ. In format 5 'same' on ids 3 and 4 is no pair. With pairs on 3 and 7, the one on
    // 7 is printed first.
    const Case cases[] = {
        {0,
         {{3, nullptr}, {3, nullptr}},
         "### Duplicate-> TypeId ('Test'), RscId (3, 0x00000003), alias=(NULL) \n"},
        {0,
         {{-1, "abcdefghijklmnopqrs"}, {-1, "abcdefghijklmnopXYZ"}, {4, "x"}, {4, "y"}},
         "### Duplicate-> TypeId ('Test'), RscId (-1, 0xFFFFFFFF), alias=(abcdefghijklmnop) \n"},
        {5,
         {{3, "same"}, {3, "same"}, {4, "same"}, {7, nullptr}, {7, nullptr}},
         "### Duplicate-> TypeId ('Test'), RscId (7, 0x00000007), alias=(NULL) \n"
         "### Duplicate-> TypeId ('Test'), RscId (3, 0x00000003), alias=(same) \n"},
        {5, {{3, "one"}, {3, "two"}, {3, nullptr}}, ""},
    };
    for (const Case &c : cases) {
        messageBufferReset();
        open(c.format, kNativeProps);
        RscTypeRow *row = addType(rsc::typeId("Test"));
        for (const auto &[id, alias] : c.resources) resource(row, id, 4, 0, alias);
        finish();
        release();
        EXPECT_EQ(printed(), c.lines) << c.format;
        std::vector<uint8_t> bytes = fileBytes(path_);
        uint32_t list = u32At(bytes, offsetof(rsc::FileHeader, typeListOffset));
        EXPECT_EQ(u32At(bytes, list + offsetof(rsc::TypeListRow, entryCount)), c.resources.size());
        expectReaderAccepts("--alias-lists");
    }
}

TEST_F(RscWriterTest, ControlBytesOfATypeIdPrintAsDots) {
    open(0, nullptr);
    // From the highest byte down this is 00, 41, 01, 42: a zero, A, a control byte and B.
    RscTypeRow *row = addType(0x00410142);
    resource(row, 1, 4, 0);
    resource(row, 1, 4, 0);
    finish();
    release();
    // A zero byte copied raw into the message would end the C string there, and this text would
    // not show in printed().
    messageBufferAppend("%s", "later\n");
    EXPECT_EQ(printed(), "### Duplicate-> TypeId ('.A.B'), RscId (1, 0x00000001), alias=(NULL) \nlater\n");
}

TEST_F(RscWriterTest, HeaderRewriteKeepsTheTextAndDropsOnlyQuotes) {
    struct Case {
        int32_t version;
        std::string ident;
        std::string text; // the 64 bytes up to the first zero
    };
    const std::string longText(70, 'x');
    // Blanks after the closing quote go along with the quotes, and a lone opening quote goes too.
    // Of 70 characters 63 are kept, which with the 0x1A byte fill the field without a terminator.
    // An empty ident gives the standard title, but a quoted empty one leaves the field empty,
    // without even the 0x1A.
    const Case cases[] = {
        {0x12AB, "", "Tessarion Resource File - Version 5.0\x1A"},
        {0, "\"Quoted text\"", "Quoted text\x1A"},
        {0, "\"Quoted text\"  ", "Quoted text\x1A"},
        {0, "unquoted", "unquoted\x1A"},
        {0, "\"open only", "open only\x1A"},
        {0, longText, std::string(63, 'x') + "\x1A"},
        {7, "\"\"", ""},
    };
    for (const Case &c : cases) {
        open(10, kNativeProps);
        // Set after open and before finish, so the version and the text must get into the file
        // through the header rewrite.
        compileSettings.headerVersion = c.version;
        std::snprintf(compileSettings.identText, sizeof compileSettings.identText, "%s", c.ident.c_str());
        resource(addType(rsc::typeId("Test")), 1, 4, 0);
        finish();
        release();
        std::vector<uint8_t> bytes = fileBytes(path_);
        ASSERT_GE(bytes.size(), rsc::kHeaderSize);
        std::string text(reinterpret_cast<char *>(bytes.data()),
                         strnlen(reinterpret_cast<char *>(bytes.data()), 64));
        EXPECT_EQ(text, c.text) << c.ident;
        for (size_t i = text.size(); i < 64; ++i) EXPECT_EQ(bytes[i], 0) << c.ident << " at " << i;
        EXPECT_EQ(u32At(bytes, offsetof(rsc::FileHeader, version)), static_cast<uint32_t>(c.version));
        expectReaderAccepts();
        RscFileHandle handle = 0;
        EXPECT_EQ(apxResource_openFile(&handle, path_.c_str(), 0), 0) << c.ident;
        apxResource_closeFile(handle);
    }
}

TEST_F(RscWriterTest, NoResourceIsAnErrorAtTheFinishAndANoteWithoutOutput) {
    open(10, kNativeProps);
    finish();
    EXPECT_TRUE(diagState.errorsSeen);
    EXPECT_EQ(printed(), "There must be at least 1 resource defined. Aborted.\n");
    release();

    messageBufferReset();
    diag_resetForCompile();
    // Without an output no finish is called. The same message then comes from open and release
    // alone, and errorsSeen stays false.
    open(10, kNativeProps, false);
    release();
    EXPECT_FALSE(diagState.errorsSeen);
    EXPECT_EQ(printed(), "There must be at least 1 resource defined. Aborted.\n");
}

TEST_F(RscWriterTest, AfterErrorsTheEntriesAreLeftOutAndTheAliasTablesReleased) {
    open(5, kNativeProps);
    RscTypeRow *row = addType(rsc::typeId("Test"));
    resource(row, 1, 4, 0, "alias");
    diag_setErrorsSeen();
    finish();
    EXPECT_EQ(rscTypes_liveAliasTables(), 0);
    release();
    std::vector<uint8_t> bytes = fileBytes(path_);
    uint32_t list = u32At(bytes, offsetof(rsc::FileHeader, typeListOffset));
    // The type list starts right behind the 4 data bytes, where the entries would otherwise stand,
    // and its single row ends the file.
    EXPECT_EQ(list, rsc::kHeaderSize + 4);
    EXPECT_EQ(bytes.size(), list + sizeof(rsc::TypeListRow));
}

TEST_F(RscWriterTest, AliasTablesAreReleasedOnEveryPath) {
    // Without -o (the default format has alias records), then at a fatal
    // error, then when the file is format 0 but the entries came from a
    // format-5 table: cleanup releases what is still held.
    open(10, kNativeProps, false);
    // Zero bytes of data, as there is no output. The two types get an alias table each with their
    // first alias, hence the count of 2.
    resource(addType(rsc::typeId("Aaaa")), 1, 0, 0, "one");
    resource(addType(rsc::typeId("Bbbb")), 1, 0, 0, "two");
    EXPECT_EQ(rscTypes_liveAliasTables(), 2);
    release();
    EXPECT_EQ(rscTypes_liveAliasTables(), 0);

    open(5, kNativeProps);
    resource(addType(rsc::typeId("Test")), 1, 4, 0, "one");
    // compile_returnPoint gives 1 when the callback ends in a fatal error, as a second Test type
    // does. No release follows: the alias table and the output file must already be gone when the
    // status comes back.
    int status = compile_returnPoint([] {
        addType(rsc::typeId("Test"));
        ADD_FAILURE() << "a duplicate type returned";
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(rscTypes_liveAliasTables(), 0);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_NE(printed().find("duplicate Type Identifier. Check \"resourceclass\"."), std::string::npos);
}

TEST_F(RscWriterTest, ABadRowIsFatal) {
    open(5, kNativeProps);
    int status = compile_returnPoint([] {
        addTypeEntry(nullptr, 1, 0, 0, nullptr);
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_NE(printed().find("Bad pointer passed in to addTypeEntry."), std::string::npos);
}

TEST_F(RscWriterTest, ManyTypesAndEntriesGrowTheirTables) {
    open(5, kNativeProps);
    // These pointers are used after 120 rows have been added, so rows must keep their addresses
    // while the table grows.
    std::vector<RscTypeRow *> rows;
    for (int t = 0; t < 120; ++t) rows.push_back(addType(0x41410000u + static_cast<uint32_t>(t)));
    // Every seventh type, 18 of the 120, gets 80 one-byte resources; the others stay empty. Ids
    // fall from 80 to 1, so the sort has to reverse them, and every third round adds an alias, 27
    // per type.
    for (int i = 0; i < 80; ++i)
        for (int t = 0; t < 120; t += 7)
            resource(rows[static_cast<size_t>(t)], 80 - i, 1, static_cast<uint8_t>(i),
                     i % 3 ? nullptr : "al");
    EXPECT_EQ(rscTypes_count(), 120);
    finish();
    release();
    expectReaderAccepts("--alias-lists");
}

TEST_F(RscWriterTest, SeekAndTellWithoutOutputDoNothing) {
    compileSettings.writeOutput = false;
    // Neither the three bytes nor the seek to 100 moves the position from 0.
    rscOut_writeBytes("abc", 3);
    rscOut_seek(SEEK_SET, 100);
    EXPECT_EQ(rscOut_tell(), 0);
}

} // namespace
