// Resource files: written by the host's writer and by tessa mkres from
// message sources, read back through apxResource_*, damaged files refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apx_rscfile.h"
#include "host_control.h"
#include "rsc_writer.h"

namespace {

namespace fs = std::filesystem;

// Builds small resource files in a scratch directory and checks what the apxResource_* calls make
// of them. Most tests start from writeLists, which writes one fixed file and returns its path;
// they then open it as it is, or rewrite some of its bytes first. The handle that
// apxResource_openFile fills in is passed to each later load and to the closing call. Other tests
// encode a list without a file, write thousands of entries, or run the mkres command. SetUp makes
// the directory and TearDown removes it, so no test sees another's files.
class ResourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("tessa-rsc-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Two string lists and one resource of another type. List 1 is out of numeric order and holds
    // an empty text, and the other list has a negative id, so lookups meet those cases too. The
    // checks are EXPECT_ because ASSERT_ macros cannot be used in a function that returns a value.
    std::string writeLists() {
        rsc::ResourceFileWriter writer;
        std::vector<uint8_t> body;
        EXPECT_TRUE(rsc::encodeStringList({{2001, "first"}, {2013, "last"}, {7, ""}}, body));
        writer.add(rsc::kStringListType, 1, body);
        EXPECT_TRUE(rsc::encodeStringList({{108, "printer %s"}}, body));
        writer.add(rsc::kStringListType, -2, body);
        writer.add(rsc::typeId("Othr"), 5, {1, 2, 3});
        std::string path = (dir_ / "lists.rsc").string();
        std::string error;
        EXPECT_TRUE(writer.write(path, error)) << error;
        return path;
    }
    fs::path dir_;
};

TEST_F(ResourceFileTest, HeaderIsTheStandardOne) {
    std::string path = writeLists();
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // A missing or short file ends the test here, before the memcpy reads from the vector.
    ASSERT_GE(bytes.size(), 340u);
    rsc::FileHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // The byte after the 37 characters is 0x1A and not a zero, so the text is cut to length before
    // it is compared as a C string.
    EXPECT_STREQ(std::string(header.text, 37).c_str(), "Tessarion Resource File - Version 5.0");
    EXPECT_EQ(static_cast<uint8_t>(header.text[37]), 0x1A);
    EXPECT_EQ(header.fileVersion, 0x500u);
    EXPECT_EQ(header.magic, 0x7246696Cu);
    // Three resources but two types: both string lists share one type entry.
    EXPECT_EQ(header.typeCount, 2u);
    EXPECT_EQ(header.formatNumber, 0u);
    // The type list comes last: its two entries of 24 bytes end exactly where the file ends.
    EXPECT_EQ(header.typeListOffset + 2 * 24, bytes.size());
}

TEST_F(ResourceFileTest, MembersAreFoundByNumber) {
    RscFileHandle handle = 0;
    ASSERT_EQ(apxResource_openFile(&handle, writeLists().c_str(), 0), 0);
    EXPECT_NE(handle, 0u);
    // The load call is given no buffer size, so the buffer must have room for the longest text the
    // interface allows.
    char text[APX_MAX_STRING_LIST_TEXT];
    ASSERT_EQ(apxResource_loadFromStringList(text, handle, 1, 2013), 0);
    EXPECT_STREQ(text, "last");
    // An empty text is a successful lookup; the status, not the text, tells it from a missing
    // number.
    ASSERT_EQ(apxResource_loadFromStringList(text, handle, 1, 7), 0);
    EXPECT_STREQ(text, "");
    ASSERT_EQ(apxResource_loadFromStringList(text, handle, -2, 108), 0);
    EXPECT_STREQ(text, "printer %s");
    // A marker for the next three lookups, which fail on an absent number, an absent list and a
    // zero handle: none of them may write to the buffer.
    std::strcpy(text, "untouched");
    EXPECT_NE(apxResource_loadFromStringList(text, handle, 1, 2002), 0);
    EXPECT_NE(apxResource_loadFromStringList(text, handle, 3, 2001), 0);
    EXPECT_NE(apxResource_loadFromStringList(text, 0, 1, 2001), 0);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(apxResource_closeFile(handle), 0);
    EXPECT_NE(apxResource_loadFromStringList(text, handle, 1, 2001), 0);
}

TEST_F(ResourceFileTest, DamagedFilesAreRefused) {
    std::string path = writeLists();
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), {});
    // One header field to spoil: value overwrites the four bytes at offset, and what names the
    // field in a failure message.
    struct Damage {
        const char *what;
        size_t offset;
        uint32_t value;
    };
    // The last two aim at range checks. 0x7FFFFFF0 lies far beyond this small file, and 0x10000000
    // entries of 24 bytes make 0x180000000 bytes, which a 32-bit product would cut to 0x80000000.
    const Damage damages[] = {
        {"file version", offsetof(rsc::FileHeader, fileVersion), 0x400},
        {"magic", offsetof(rsc::FileHeader, magic), 0},
        {"type list offset", offsetof(rsc::FileHeader, typeListOffset), 0x7FFFFFF0},
        {"type count", offsetof(rsc::FileHeader, typeCount), 0x10000000},
    };
    for (const Damage &d : damages) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + d.offset, &d.value, sizeof d.value);
        std::string badPath = (dir_ / "bad.rsc").string();
        // The unnamed stream is destroyed at the end of the statement, so the bytes are flushed
        // and the file closed before it is opened below.
        std::ofstream(badPath, std::ios::binary).write(reinterpret_cast<char *>(bad.data()), bad.size());
        // Starts non-zero so that the check for 0 proves the failed open reset it.
        RscFileHandle handle = 99;
        EXPECT_NE(apxResource_openFile(&handle, badPath.c_str(), 0), 0) << d.what;
        EXPECT_EQ(handle, 0u) << d.what;
    }
    // Truncated anywhere: refused or readable, never a read past the end.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        std::string badPath = (dir_ / "cut.rsc").string();
        std::ofstream(badPath, std::ios::binary).write(reinterpret_cast<char *>(good.data()), cut);
        RscFileHandle handle = 0;
        if (apxResource_openFile(&handle, badPath.c_str(), 0) == 0) {
            char text[APX_MAX_STRING_LIST_TEXT];
            // The status is not compared, since a cut file may or may not still hold the member;
            // the calls only have to survive each length.
            apxResource_loadFromStringList(text, handle, 1, 2013);
            apxResource_closeFile(handle);
        }
    }
}

TEST_F(ResourceFileTest, AnyTextInTheHeaderIsAccepted) {
    std::string path = writeLists();
    std::vector<uint8_t> bytes;
    {
        // The inner block closes the reader before the same path is rewritten.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first text replaces 17 bytes and leaves the tail of the standard one behind it. The last
    // is built with a count because a literal would end at its first zero.
    const std::string texts[] = {"My own resources\x1A", std::string(64, 'x'), std::string(64, '\0')};
    for (const std::string &text : texts) {
        std::memcpy(bytes.data() + offsetof(rsc::FileHeader, text), text.data(), text.size());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char *>(bytes.data()), bytes.size());
        RscFileHandle handle = 0;
        ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 0), 0) << text;
        char member[APX_MAX_STRING_LIST_TEXT];
        EXPECT_EQ(apxResource_loadFromStringList(member, handle, 1, 2013), 0);
        EXPECT_STREQ(member, "last");
        apxResource_closeFile(handle);
    }
}

TEST_F(ResourceFileTest, ModesAreReadAndReadWrite) {
    std::string path = writeLists();
    RscFileHandle handle = 0;
    ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 1), 0);
    EXPECT_NE(handle, 0u);
    apxResource_closeFile(handle);
    for (int mode : {-1, 2, 3}) {
        handle = 5;
        EXPECT_NE(apxResource_openFile(&handle, path.c_str(), mode), 0) << mode;
        EXPECT_EQ(handle, 0u);
    }
    // Owner read is the only permission left, so mode 1 must fail while mode 0 still opens the
    // file. TearDown can still delete it, as that needs write access to the directory, not to the
    // file.
    fs::permissions(path, fs::perms::owner_read);
    if (::access(path.c_str(), W_OK) != 0) { // not when the tests run as root
        EXPECT_NE(apxResource_openFile(&handle, path.c_str(), 1), 0);
        ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 0), 0);
        apxResource_closeFile(handle);
    }
}

TEST_F(ResourceFileTest, StringListBodyStartsWithTheInfoFieldCount) {
    std::vector<uint8_t> body;
    ASSERT_TRUE(rsc::encodeStringList({{2001, "ab"}, {-3, ""}}, body));
    // Numbers are little-endian: 2001 is 0x7D1, stored as D1 07 00 00. A length counts the closing
    // zero, so "ab" has 3 and the empty text 1, and each text is then padded with zeros to four
    // bytes. Members keep the order they were given in.
    const uint8_t expected[] = {
        1,    0,    0,    0,    2, 0, 0, 0,                 // info fields, members
        0xD1, 7,    0,    0,    3, 0, 0, 0, 'a', 'b', 0, 0, // 2001, "ab"
        0xFD, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0,   0,   0, 0, // -3, ""
    };
    EXPECT_EQ(body, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}

TEST_F(ResourceFileTest, TheFirstOfEqualEntriesIsFoundAmongMany) {
    rsc::ResourceFileWriter writer;
    // Ids are added from high to low, each with its own low byte as the body: 3000 is 0xBB8, so
    // its byte is 0xB8.
    for (int32_t id = 3000; id > 0; --id) writer.add(rsc::typeId("Many"), id, {static_cast<uint8_t>(id)});
    // A second entry with id 7, two bytes long. The size of 1 expected below shows that the entry
    // added first is the one found.
    writer.add(rsc::typeId("Many"), 7, {1, 2});
    std::string path = (dir_ / "many.rsc").string();
    std::string error;
    ASSERT_TRUE(writer.write(path, error)) << error;
    RscFileHandle handle = 0;
    ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 0), 0);
    for (int32_t id : {1, 7, 255, 3000}) {
        void *block = apxResource_load(handle, rsc::typeId("Many"), id);
        ASSERT_NE(block, nullptr) << id;
        uint32_t size = 0;
        apxResource_query(&size, block, 1);
        EXPECT_EQ(size, 1u) << id;
        EXPECT_EQ(*static_cast<uint8_t *>(block), static_cast<uint8_t>(id));
        apxResource_free(block);
    }
    // One past the highest id, then a type that is not in the file.
    EXPECT_EQ(apxResource_load(handle, rsc::typeId("Many"), 3001), nullptr);
    EXPECT_EQ(apxResource_load(handle, rsc::typeId("Mani"), 1), nullptr);
    apxResource_closeFile(handle);
}

TEST_F(ResourceFileTest, MessageSourcesCompileWithMkres) {
    // A message source as the servers' is written: the host's string-list
    // header, then lists of {number, text}.
    fs::path source = dir_ / "messages.r";
    std::ofstream(source)
        << "#include \"apx_stringlist_rsc.h\"\n"
           "StringListBody 1 = {1, {{2001, \"Table \\\"x\\\" missing.\"}, {2013, \"last\"}}};\n"
           "StringListBody 0 = {1, {{5, \"other\"}}};\n";
    fs::path out = dir_ / "MSG.RSC";
    // Shared by both runs below. The -i directory is where the source's #include finds the
    // string-list header.
    std::string mkres = std::string(TESSA_PROGRAM) + " mkres -i " + HOSTAPI_DIR + " -o " + out.string() + " ";
    ASSERT_EQ(std::system((mkres + source.string() + " >/dev/null").c_str()), 0);
    RscFileHandle handle = 0;
    std::string lowerCase = (dir_ / "msg.rsc").string(); // found without regard to case
    ASSERT_EQ(apxResource_openFile(&handle, lowerCase.c_str(), 0), 0);
    char text[APX_MAX_STRING_LIST_TEXT];
    ASSERT_EQ(apxResource_loadFromStringList(text, handle, 1, 2001), 0);
    EXPECT_STREQ(text, "Table \"x\" missing.");
    ASSERT_EQ(apxResource_loadFromStringList(text, handle, 1, 2013), 0);
    EXPECT_STREQ(text, "last");
    // Zero is an ordinary list id, not a mark for "none".
    ASSERT_EQ(apxResource_loadFromStringList(text, handle, 0, 5), 0);
    EXPECT_STREQ(text, "other");
    apxResource_closeFile(handle);

    // A source with an error leaves no file.
    fs::remove(out);
    std::ofstream(source)
        << "#include \"apx_stringlist_rsc.h\"\nStringListBody 1 = {1, {{2001 \"no comma\"}}};\n";
    EXPECT_NE(std::system((mkres + source.string() + " >/dev/null").c_str()), 0);
    // The output of the first run was removed above, so a file found here could only come from the
    // failed run.
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
