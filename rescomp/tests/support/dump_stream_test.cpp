// The output streams: positions reported by writes (the buffer's edge, a
// flush, a spill to a temporary file), the table of seven, write failures
// as counted errors, the read-back, and closing everything.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/dump_stream.h"
#include "support/library_reports.h"
#include "support/runtime_heap.h"

using namespace rescomp;

namespace {

std::vector<std::string> errors;
void recordError(const char *message) { errors.push_back(message); }

// What the file holds once the C library's own buffer is written out.
std::string readFile(const std::string &path, DumpStream *stream = nullptr) {
    if (stream && stream->file) std::fflush(stream->file);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DumpStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        dumpstream_closeAll();
        baseline_ = liveRuntimeBlocks();
        char pattern[] = "/tmp/dumpstreamXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        errors.clear();
        library_setReporters(recordError, nullptr);
    }
    void TearDown() override {
        dumpstream_closeAll();
        library_setReporters(nullptr, nullptr);
        EXPECT_EQ(liveRuntimeBlocks(), baseline_);
        std::system(("rm -rf " + dir_).c_str());
    }
    std::string path(const char *name) const { return dir_ + "/" + name; }
    size_t baseline_ = 0;
    std::string dir_;
};

TEST_F(DumpStreamTest, AFullBufferStaysUntilTheNextByteSpillsIt) {
    DumpStream *stream = dumpstream_create(4096);
    ASSERT_NE(dumpstream_open(stream, path("out.rsc").c_str(), "wb"), nullptr);
    std::vector<char> bytes(4096, 'x');
    EXPECT_EQ(dumpstream_write(4096, bytes.data(), stream), 0);
    EXPECT_EQ(readFile(path("out.rsc"), stream).size(), 0u);
    EXPECT_EQ(dumpstream_write(1, "y", stream), 4096);
    EXPECT_TRUE(readFile(path("out.rsc"), stream) == std::string(4096, 'x'));
    dumpstream_flush(stream);
    EXPECT_TRUE(readFile(path("out.rsc"), stream) == std::string(4096, 'x') + "y");
}

TEST_F(DumpStreamTest, WritesReportWhereTheirBytesBegin) {
    DumpStream *stream = dumpstream_create(16);
    dumpstream_open(stream, path("a").c_str(), "wb");
    std::vector<char> bytes(30, 'z');
    EXPECT_EQ(dumpstream_write(10, bytes.data(), stream), 0);
    EXPECT_EQ(dumpstream_write(20, bytes.data(), stream), 10);
    EXPECT_EQ(dumpstream_write(30, bytes.data(), stream), 30);
    EXPECT_EQ(dumpstream_write(0, nullptr, stream), 60);
    dumpstream_flush(stream);
    EXPECT_EQ(readFile(path("a"), stream).size(), 60u);
}

TEST_F(DumpStreamTest, AfterAFlushTheNextWriteStartsAtTheFilesPosition) {
    DumpStream *stream = dumpstream_create(64);
    dumpstream_open(stream, path("b").c_str(), "wb");
    dumpstream_write(10, "0123456789", stream);
    dumpstream_flush(stream);
    std::fseek(stream->file, 4, SEEK_SET); // the resource writer repositions after a flush
    dumpstream_flush(stream);
    EXPECT_EQ(dumpstream_write(2, "AB", stream), 4);
    dumpstream_flush(stream);
    EXPECT_EQ(readFile(path("b"), stream), "0123AB6789");
}

TEST_F(DumpStreamTest, AStreamWithoutAFileSpillsToATemporaryFileAndReadsBack) {
    DumpStream *stream = dumpstream_create(8);
    std::string text = "a text longer than the buffer";
    EXPECT_EQ(dumpstream_write(static_cast<uint32_t>(text.size()), text.data(), stream), 0);
    ASSERT_NE(stream->file, nullptr);
    ASSERT_EQ(dumpstream_rewind(stream), 0);
    std::string back(text.size() + 5, '\0');
    EXPECT_EQ(dumpstream_read(static_cast<uint32_t>(back.size()), back.data(), stream), text.size());
    back.resize(text.size());
    EXPECT_EQ(back, text);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DumpStreamTest, SevenStreamsAtMostUntilAllAreClosed) {
    for (int i = 0; i < 7; ++i) EXPECT_NE(dumpstream_create(32), nullptr);
    EXPECT_EQ(dumpstream_create(32), nullptr);
    EXPECT_EQ(dumpstream_liveCount(), 7);
    dumpstream_closeAll();
    EXPECT_EQ(dumpstream_liveCount(), 0);
    EXPECT_NE(dumpstream_create(32), nullptr);
}

TEST_F(DumpStreamTest, CreationFailsForNoBufferOrCapacityZero) {
    failRuntimeAllocationAfter(1);
    EXPECT_EQ(dumpstream_create(32), nullptr);
    EXPECT_EQ(dumpstream_create(0), nullptr);
    EXPECT_EQ(dumpstream_liveCount(), 0);
}

TEST_F(DumpStreamTest, AShortWriteIsACountedErrorAndMinusOne) {
    std::ofstream(path("ro")) << "existing";
    DumpStream *stream = dumpstream_create(4);
    ASSERT_NE(dumpstream_open(stream, path("ro").c_str(), "rb"), nullptr);
    EXPECT_EQ(dumpstream_write(4, "abcd", stream), 0);
    EXPECT_EQ(dumpstream_write(1, "e", stream), -1);
    EXPECT_EQ(dumpstream_flush(stream), -1);
    EXPECT_EQ(stream->used, 4u) << "the buffer stays as it was";
    EXPECT_EQ(errors, (std::vector<std::string>{"Error writing dumpstream information to file",
                                                "Error writing dumpstream information to file"}));
    EXPECT_EQ(readFile(path("ro")), "existing");
}

TEST_F(DumpStreamTest, OpenFindsAnExistingNameWithoutRegardToCaseAndBothSeparators) {
    std::ofstream(path("MIXED.rsc")) << "old";
    DumpStream *stream = dumpstream_create(8);
    std::string name = dir_ + "\\mixed.RSC";
    ASSERT_NE(dumpstream_open(stream, name.c_str(), "wb"), nullptr);
    dumpstream_write(3, "new", stream);
    dumpstream_flush(stream);
    EXPECT_EQ(readFile(path("MIXED.rsc"), stream), "new");
    EXPECT_EQ(dumpstream_open(stream, (dir_ + "/no/such/dir/x").c_str(), "wb"), nullptr);
}

TEST_F(DumpStreamTest, ClosingTheFileDetachesItFromTheStream) {
    DumpStream *stream = dumpstream_create(8);
    dumpstream_open(stream, path("c").c_str(), "wb");
    dumpstream_write(3, "abc", stream);
    dumpstream_flush(stream);
    EXPECT_EQ(dumpstream_closeFile(stream), 0);
    EXPECT_EQ(stream->file, nullptr);
    EXPECT_EQ(readFile(path("c")), "abc");
}

} // namespace
