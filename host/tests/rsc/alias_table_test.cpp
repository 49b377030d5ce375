// Alias tables and alias string lists: the host fills a module's 36-byte
// block, finds aliases in it, empties it, refuses blocks it did not
// initialise, and appends a type's alias list to a file opened for reading
// and writing, rewriting the directory after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apx_allocator.h"
#include "apx_resource.h"
#include "apx_rscfile.h"
#include "host_control.h"
#include "rsc_writer.h"

namespace {

namespace fs = std::filesystem;

// The fixture gives each test one block of garbage bytes, which becomes an alias table on the
// first add that passes 0 for initialised. Later adds pass 1 and extend that table, lookups match
// a hash together with an id, and a flush writes the table into a resource file under one type.
// TearDown releases the table before the block that leads to it, then compares the host's live
// block count with the one taken at the start, so a test that leaves a counted block behind fails.
class AliasTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the block is allocated, so the comparison in TearDown covers the block as
        // well.
        baseline_ = host::liveBlockCount();
        dir_ = fs::temp_directory_path() / ("tessa-alias-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        table_ = dlmSystem_apxMalloc(rsc::kAliasTableBlockSize);
        std::memset(table_, 0xEE, rsc::kAliasTableBlockSize); // as a module's fresh block may be
    }
    void TearDown() override {
        // The result is ignored because some tests have already freed the table or never
        // initialised it, and the call then reports an error.
        apxAvlTree_free(table_, nullptr, nullptr);
        dlmSystem_apxFree(table_);
        EXPECT_EQ(host::liveBlockCount(), baseline_);
        fs::remove_all(dir_);
    }
    uint32_t hashOf(const char *text) {
        uint32_t hash = 0;
        apxResource_generateHashValue(&hash, text, 0);
        return hash;
    }
    // Passing 0 for initialised starts an empty table in the block, so a test's first add must do
    // so. A failed ASSERT_EQ leaves this helper but not the calling test, which runs on.
    void add(const char *alias, int32_t id, uint32_t index, int initialised = 1) {
        ASSERT_EQ(
            apxResource_addAliasToAliasTable(table_, initialised, alias, hashOf(alias), id, index, 0, 0), 0);
    }
    // Two types with three resources in all: a flushed alias list therefore brings the type count
    // from 2 to 3.
    std::string writeFile() {
        rsc::ResourceFileWriter writer;
        writer.add(rsc::typeId("Test"), 1, {1, 2, 3, 4});
        writer.add(rsc::typeId("Test"), 2, {5});
        writer.add(rsc::typeId("Othr"), 9, {6, 7});
        std::string path = (dir_ / "aliases.rsc").string();
        std::string error;
        EXPECT_TRUE(writer.write(path, error)) << error;
        return path;
    }
    // Reads the file from disk, independently of what an open handle believes it holds. The empty
    // braces stand for the end-of-stream iterator.
    std::vector<uint8_t> bytesOf(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }

    size_t baseline_ = 0;
    fs::path dir_;
    void *table_ = nullptr;
};

TEST_F(AliasTableTest, AliasesAreFoundByHashAndIdUntilFreed) {
    add("first", 1, 1, 0);
    add("second", 2, 2);
    const char *text = "untouched";
    uint32_t hash = hashOf("second");
    int32_t id = 2;
    ASSERT_EQ(apxResource_findAliasInfo(nullptr, &text, table_, &hash, &id, 0), 0);
    EXPECT_STREQ(text, "second");
    // Id 1 exists, but under the hash of "first": a matching id alone is not enough, and the
    // failed lookup sets the text pointer to null.
    id = 1;
    EXPECT_NE(apxResource_findAliasInfo(nullptr, &text, table_, &hash, &id, 0), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(apxAvlTree_free(table_, nullptr, nullptr), 0);
    // Back to the pair that was found before, so the failure can come only from the free.
    id = 2;
    EXPECT_NE(apxResource_findAliasInfo(nullptr, &text, table_, &hash, &id, 0), 0);
    EXPECT_NE(apxAvlTree_free(table_, nullptr, nullptr), 0); // freed already
}

TEST_F(AliasTableTest, AFoundTextStaysValidWhileMoreAliasesAreAdded) {
    add("kept", 1, 1, 0);
    const char *text = nullptr;
    uint32_t hash = hashOf("kept");
    int32_t id = 1;
    ASSERT_EQ(apxResource_findAliasInfo(nullptr, &text, table_, &hash, &id, 0), 0);
    // Adds 198 entries with the same text and hash but different ids and indexes. If the texts
    // lived in storage that moves as it grows, the pointer taken above would dangle.
    for (uint32_t i = 2; i < 200; ++i) add("more", static_cast<int32_t>(i), i);
    EXPECT_STREQ(text, "kept");
}

TEST_F(AliasTableTest, BlocksTheHostDidNotInitialiseAreRefused) {
    // Still the module's garbage: neither added to nor freed.
    uint32_t hash = 1;
    EXPECT_NE(apxResource_addAliasToAliasTable(table_, 1, "x", hash, 1, 1, 0, 0), 0);
    EXPECT_NE(apxAvlTree_free(table_, nullptr, nullptr), 0);
    // A block that looks initialised but holds an address the host never
    // gave out.
    rsc::AliasTableBlock forged{};
    // The right signature is not enough: the tree address must be one the host knows, and it has
    // to be rejected without being followed.
    forged.signature = rsc::kAliasTableSignature;
    forged.tree = 0x1234;
    std::memcpy(table_, &forged, sizeof forged);
    EXPECT_NE(apxResource_addAliasToAliasTable(table_, 1, "x", hash, 1, 1, 0, 0), 0);
    EXPECT_NE(apxAvlTree_free(table_, nullptr, nullptr), 0);
    EXPECT_EQ(apxResource_addAliasToAliasTable(nullptr, 0, "x", hash, 1, 1, 0, 0), APX_MISSING_ARGUMENT);
    EXPECT_EQ(apxResource_addAliasToAliasTable(table_, 0, nullptr, hash, 1, 1, 0, 0), APX_MISSING_ARGUMENT);
    // With 0 for initialised even this block would be accepted, so the refusal comes from the 1 in
    // the seventh argument.
    EXPECT_NE(apxResource_addAliasToAliasTable(table_, 0, "x", hash, 1, 1, 1, 0), 0);
}

TEST_F(AliasTableTest, ATableInitialisedAgainStartsEmpty) {
    add("old", 1, 1, 0);
    // The second 0 starts the table over while the first is still live. TearDown's count then
    // expects no counted block of the first table to remain.
    add("new", 2, 1, 0);
    const char *text = nullptr;
    uint32_t hash = hashOf("old");
    int32_t id = 1;
    EXPECT_NE(apxResource_findAliasInfo(nullptr, &text, table_, &hash, &id, 0), 0);
}

TEST_F(AliasTableTest, TheListIsAppendedAndTheDirectoryRewritten) {
    std::string path = writeFile();
    // Added before "alpha" but with the higher alias index, so the order checked in the file
    // cannot be the order of adding.
    add("beta", 2, 2, 0);
    add("alpha", 1, 1);
    RscFileHandle handle = 0;
    ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 1), 0);
    ASSERT_EQ(apxResource_flushAliasStringList(handle, rsc::typeId("Test"), table_), 0);
    // Twice for one type, or for a type the file lacks: refused.
    EXPECT_NE(apxResource_flushAliasStringList(handle, rsc::typeId("Test"), table_), 0);
    EXPECT_NE(apxResource_flushAliasStringList(handle, rsc::typeId("None"), table_), 0);
    // What the handle reads is the file as it is now.
    void *list = apxResource_load(handle, rsc::kAliasListType, static_cast<int32_t>(rsc::typeId("Test")));
    ASSERT_NE(list, nullptr);
    apxResource_free(list);
    apxResource_closeFile(handle);

    std::vector<uint8_t> bytes = bytesOf(path);
    rsc::FileHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    ASSERT_EQ(header.typeCount, 3u);
    // The type list is the last thing in the file: its three rows end exactly at the file's end.
    EXPECT_EQ(header.typeListOffset + 3 * sizeof(rsc::TypeListRow), bytes.size());
    rsc::TypeListRow rows[3];
    std::memcpy(rows, bytes.data() + header.typeListOffset, sizeof rows);
    EXPECT_EQ(rows[0].typeId, rsc::typeId("Test"));
    EXPECT_EQ(rows[2].typeId, rsc::kAliasListType);
    rsc::DirEntry entry;
    uint32_t listEntries = rows[2].entriesOffset;
    // The list is filed under the alias list type, with the id of the type it describes as its
    // resource id.
    std::memcpy(&entry, bytes.data() + listEntries, sizeof entry);
    EXPECT_EQ(entry.resourceId, static_cast<int32_t>(rsc::typeId("Test")));
    EXPECT_EQ(entry.offset % 4, 0u);
    // Members in alias-index order: {id, index, hash}, text.
    std::vector<uint8_t> body(bytes.begin() + entry.offset, bytes.begin() + entry.offset + entry.size);
    uint32_t words[7];
    std::memcpy(words, body.data(), sizeof words);
    EXPECT_EQ(words[0], 3u); // info fields
    EXPECT_EQ(words[1], 2u); // members
    EXPECT_EQ(words[2], 1u); // resource id
    EXPECT_EQ(words[3], 1u); // alias index
    EXPECT_EQ(words[4], hashOf("alpha"));
    // Five letters and the terminating NUL.
    EXPECT_EQ(words[5], 6u); // text bytes
    // The text follows the two header words, the three info fields and the text size, so it starts
    // at word 6, byte 24. Building the string from a pointer relies on the stored NUL.
    size_t firstText = rsc::kStringListHeaderSize + (rsc::kAliasFieldCount + 1) * rsc::kStringListWordBytes;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(body.data()) + firstText), "alpha");

    // The other resources are where they were.
    ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 0), 0);
    void *other = apxResource_load(handle, rsc::typeId("Othr"), 9);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(static_cast<uint8_t *>(other)[1], 7);
    apxResource_free(other);
    apxResource_closeFile(handle);
}

TEST_F(AliasTableTest, OnlyAFileOpenedForWritingTakesAList) {
    std::string path = writeFile();
    add("alpha", 1, 1, 0);
    std::vector<uint8_t> before = bytesOf(path);
    RscFileHandle handle = 0;
    ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 0), 0);
    EXPECT_NE(apxResource_flushAliasStringList(handle, rsc::typeId("Test"), table_), 0);
    apxResource_closeFile(handle);
    // The handle is closed by now, and a closed handle is refused too.
    EXPECT_NE(apxResource_flushAliasStringList(handle, rsc::typeId("Test"), table_), 0);
    EXPECT_EQ(bytesOf(path), before);
    // An empty or foreign table gives nothing to write.
    ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 1), 0);
    uint8_t foreign[rsc::kAliasTableBlockSize] = {};
    EXPECT_NE(apxResource_flushAliasStringList(handle, rsc::typeId("Test"), foreign), 0);
    EXPECT_NE(apxResource_flushAliasStringList(handle, rsc::typeId("Test"), nullptr), 0);
    apxResource_closeFile(handle);
    EXPECT_EQ(bytesOf(path), before);
}

} // namespace
