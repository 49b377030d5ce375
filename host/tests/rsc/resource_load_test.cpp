// Loading resources: apxResource_load hands out a host-heap copy of a
// resource's bytes, apxResource_query gives its size, apxResource_free
// releases it; missing files, types and ids give null, and blocks the host
// did not hand out are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "apx_resource.h"
#include "apx_rscfile.h"
#include "host_control.h"
#include "rsc_writer.h"

namespace {

namespace fs = std::filesystem;

// Loads resources from a file of three entries in two types and checks the life of the blocks
// handed out. SetUp writes and opens the file, each test goes through handle_, and TearDown closes
// it before the directory is removed. A block goes from apxResource_load through apxResource_query
// to apxResource_free, after which the host no longer knows it.
class ResourceLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tessa-rscload-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        rsc::ResourceFileWriter writer;
        writer.add(rsc::typeId("rtCf"), -1, {1, 2, 3, 4, 5});
        writer.add(rsc::typeId("rtCf"), 7, {});
        writer.add(rsc::typeId("Othr"), -1, {9});
        path_ = (dir_ / "tessacore.rsc").string();
        std::string error;
        ASSERT_TRUE(writer.write(path_, error)) << error;
        ASSERT_EQ(apxResource_openFile(&handle_, path_.c_str(), 0), 0);
    }
    void TearDown() override {
        apxResource_closeFile(handle_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string path_;
    // TearDown runs even when SetUp stops at a failed ASSERT, and then passes this zero to the
    // close call.
    RscFileHandle handle_ = 0;
};

TEST_F(ResourceLoadTest, ACopyOfTheBytesWithItsSize) {
    // Compared again after the free, so a load that left any host block behind would show.
    size_t before = host::liveBlockCount();
    void *block = apxResource_load(handle_, rsc::typeId("rtCf"), -1);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(host::isLiveBlock(block));
    uint32_t size = 0;
    EXPECT_EQ(apxResource_query(&size, block, 1), APX_SUCCESS);
    EXPECT_EQ(size, 5u);
    const uint8_t expected[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(block, expected, sizeof expected), 0);
    apxResource_free(block);
    EXPECT_EQ(host::liveBlockCount(), before);
}

TEST_F(ResourceLoadTest, AnEmptyResourceHasSizeZero) {
    void *block = apxResource_load(handle_, rsc::typeId("rtCf"), 7);
    ASSERT_NE(block, nullptr);
    // Starts at 99 so that the 0 must come from the query. The block itself is not null, which
    // keeps null free to mean failure.
    uint32_t size = 99;
    EXPECT_EQ(apxResource_query(&size, block, 1), APX_SUCCESS);
    EXPECT_EQ(size, 0u);
    apxResource_free(block);
}

TEST_F(ResourceLoadTest, MissingResourcesGiveNull) {
    EXPECT_EQ(apxResource_load(handle_, rsc::typeId("rtCf"), 3), nullptr);
    EXPECT_EQ(apxResource_load(handle_, rsc::typeId("None"), -1), nullptr);
    EXPECT_EQ(apxResource_load(0, rsc::typeId("rtCf"), -1), nullptr);
    // A non-zero handle that this fixture did not open.
    EXPECT_EQ(apxResource_load(handle_ + 100, rsc::typeId("rtCf"), -1), nullptr);
}

TEST_F(ResourceLoadTest, QueriesAndFreesOfOtherBlocksAreRefused) {
    uint32_t size = 0;
    int local = 0;
    EXPECT_EQ(apxResource_query(&size, &local, 1), APX_ERROR);
    // With a null argument the answer is APX_MISSING_ARGUMENT and not APX_ERROR, although &local
    // is no host block either: arguments are checked first.
    EXPECT_EQ(apxResource_query(nullptr, &local, 1), APX_MISSING_ARGUMENT);
    EXPECT_EQ(apxResource_query(&size, nullptr, 1), APX_MISSING_ARGUMENT);
    void *block = apxResource_load(handle_, rsc::typeId("Othr"), -1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(apxResource_query(&size, block, 2), APX_ERROR);
    unsigned long invalidBefore = host::invalidFreeCount();
    apxResource_free(&local); // not handed out: ignored
    apxResource_free(nullptr);
    // The foreign pointer must be turned away before it reaches the heap, which would have counted
    // it as an invalid free.
    EXPECT_EQ(host::invalidFreeCount(), invalidBefore);
    apxResource_free(block);
    EXPECT_EQ(apxResource_query(&size, block, 1), APX_ERROR);
}

TEST_F(ResourceLoadTest, AFailedAllocationGivesNull) {
    // Host-wide state, not part of the fixture, so it is put back to 0 below before other tests
    // allocate.
    host::failAllocationAfter(1);
    EXPECT_EQ(apxResource_load(handle_, rsc::typeId("rtCf"), -1), nullptr);
    host::failAllocationAfter(0);
}

} // namespace
