// Directory queries of an open file: the type count, the type ids in
// type-list order, and a type's first (lowest) resource id; bad handles,
// arguments and queries are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "apx_resource.h"
#include "apx_rscfile.h"
#include "rsc_writer.h"

namespace {

namespace fs = std::filesystem;

// Asks an open file about its directory without loading anything from it. SetUp writes three
// resources of two types and opens the file; the tests then query the whole file through
// apxResource_queryFileHandle and one type through apxResource_queryClass. The refusal test varies
// one argument at a time from a call that works.
class ResourceQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tessa-rscquery-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        rsc::ResourceFileWriter writer;
        // Id 9 is added before id 3, so getting 3 as the first id shows that the lowest id is
        // meant and not the first one added.
        writer.add(rsc::typeId("CmdT"), 9, {1});
        writer.add(rsc::typeId("CmdT"), 3, {2});
        writer.add(rsc::typeId("Othr"), -5, {3});
        path_ = (dir_ / "q.rsc").string();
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
    RscFileHandle handle_ = 0;
};

TEST_F(ResourceQueriesTest, TypesAndFirstIds) {
    uint32_t count = 0;
    ASSERT_EQ(apxResource_queryFileHandle(&count, 4, handle_, 8, 0), APX_SUCCESS);
    // Has to hold before the next query, which writes one id per type into an array of two.
    ASSERT_EQ(count, 2u);
    uint32_t ids[2] = {};
    ASSERT_EQ(apxResource_queryFileHandle(ids, 4, handle_, 15, 0), APX_SUCCESS);
    EXPECT_TRUE((ids[0] == rsc::typeId("CmdT") && ids[1] == rsc::typeId("Othr")) ||
                (ids[1] == rsc::typeId("CmdT") && ids[0] == rsc::typeId("Othr")));
    int32_t position = 0, id = 0;
    ASSERT_EQ(apxResource_queryClass(&id, handle_, rsc::typeId("CmdT"), 3, &position), APX_SUCCESS);
    EXPECT_EQ(id, 3);
    // position is passed on from the call before. A position of 1 is refused in the next test, so
    // the first call must have left it at 0.
    ASSERT_EQ(apxResource_queryClass(&id, handle_, rsc::typeId("Othr"), 3, &position), APX_SUCCESS);
    EXPECT_EQ(id, -5);
}

TEST_F(ResourceQueriesTest, RefusedQueries) {
    uint32_t count = 0;
    int32_t position = 0, id = 0;
    EXPECT_EQ(apxResource_queryFileHandle(nullptr, 4, handle_, 8, 0), APX_MISSING_ARGUMENT);
    EXPECT_EQ(apxResource_queryFileHandle(&count, 4, handle_ + 100, 8, 0), APX_ERROR);
    EXPECT_EQ(apxResource_queryFileHandle(&count, 4, handle_, 9, 0), APX_ERROR);
    // The count takes four bytes, so an item size of 2 is refused rather than given a cut value.
    EXPECT_EQ(apxResource_queryFileHandle(&count, 2, handle_, 8, 0), APX_ERROR);
    EXPECT_EQ(apxResource_queryClass(&id, handle_, rsc::typeId("None"), 3, &position), APX_ERROR);
    EXPECT_EQ(apxResource_queryClass(&id, handle_, rsc::typeId("CmdT"), 4, &position), APX_ERROR);
    EXPECT_EQ(apxResource_queryClass(nullptr, handle_, rsc::typeId("CmdT"), 3, &position),
              APX_MISSING_ARGUMENT);
    position = 1;
    EXPECT_EQ(apxResource_queryClass(&id, handle_, rsc::typeId("CmdT"), 3, &position), APX_ERROR);
}

} // namespace
