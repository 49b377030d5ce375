// The memory pools: fixed-size pools growing by a chunk and handing out
// the slot freed last first, refused foreign frees, the bump pool's chunk
// boundary and blocks of their own, exhaustion (null outside a compile,
// the fatal reporter inside), and everything released again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_control.h"
#include "support/library_reports.h"
#include "support/memory_pools.h"
#include "support/runtime_heap.h"

using namespace rescomp;

namespace {

size_t chunkCount(const FixedMemPool *pool) {
    size_t count = 0;
    for (const PoolChunkNode *node = pool->chunks; node; node = node->next) ++count;
    return count;
}

bool zeroFilled(const void *block, size_t bytes) {
    auto *at = static_cast<const uint8_t *>(block);
    for (size_t i = 0; i < bytes; ++i)
        if (at[i]) return false;
    return true;
}

std::vector<std::string> fatalMessages;
struct FatalForTest {};
void recordFatal(const char *message) {
    fatalMessages.push_back(message);
    throw FatalForTest{};
}

class FixedPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostBaseline_ = host::liveBlockCount();
        fixedmem_setAllocator(dlmSystem_apxMalloc, dlmSystem_apxFree);
    }
    void TearDown() override {
        host::failAllocationAfter(0);
        fixedmem_setAllocator(nullptr, nullptr);
        library_setReporters(nullptr, nullptr);
        EXPECT_EQ(host::liveBlockCount(), hostBaseline_);
    }
    size_t hostBaseline_ = 0;
};

TEST_F(FixedPoolTest, FiveElementsFromOneChunkAndTheSixthGrowsThePool) {
    FixedMemPool *pool = fixedmem_create(24, 5);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(chunkCount(pool), 0u);
    std::vector<uint8_t *> elements;
    for (int i = 0; i < 5; ++i) elements.push_back(static_cast<uint8_t *>(fixedmem_alloc(pool)));
    EXPECT_EQ(chunkCount(pool), 1u);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(elements[i] - elements[i - 1], 28) << "slots in address order";
    fixedmem_alloc(pool);
    EXPECT_EQ(chunkCount(pool), 2u);
    fixedmem_destroy(pool);
}

TEST_F(FixedPoolTest, TheSlotFreedLastIsHandedOutFirstAndZeroFilled) {
    FixedMemPool *pool = fixedmem_create(16, 4);
    auto *a = static_cast<uint8_t *>(fixedmem_alloc(pool));
    auto *b = static_cast<uint8_t *>(fixedmem_alloc(pool));
    std::memset(a, 0xAB, 16);
    std::memset(b, 0xCD, 16);
    EXPECT_EQ(fixedmem_free(a), 0);
    EXPECT_EQ(fixedmem_free(b), 0);
    void *first = fixedmem_alloc(pool);
    EXPECT_EQ(first, b);
    EXPECT_TRUE(zeroFilled(first, 16));
    auto *second = static_cast<uint8_t *>(fixedmem_allocRaw(pool));
    EXPECT_EQ(second, a);
    EXPECT_EQ(second[4], 0xAB) << "the raw allocation leaves the bytes";
    fixedmem_destroy(pool);
}

TEST_F(FixedPoolTest, ForeignAndRepeatedFreesAreRefusedWithTheMessage) {
    FixedMemPool *pool = fixedmem_create(8, 2);
    void *element = fixedmem_alloc(pool);
    uint32_t foreign[4] = {0x12345678, 0, 0, 0};
    std::string printed;
    host::captureOutput(&printed);
    EXPECT_EQ(fixedmem_free(&foreign[1]), 0x8000);
    EXPECT_EQ(fixedmem_free(nullptr), 0x8000);
    EXPECT_EQ(fixedmem_free(element), 0);
    EXPECT_EQ(fixedmem_free(element), 0x8000) << "a free slot's word is a link, not its pool";
    host::captureOutput(nullptr);
    EXPECT_EQ(printed,
              "Bad call to fixedmem_free.\nBad call to fixedmem_free.\nBad call to fixedmem_free.\n");
    fixedmem_destroy(pool);
}

TEST_F(FixedPoolTest, AFailedGrowthChangesNothing) {
    FixedMemPool *pool = fixedmem_create(8, 3);
    for (unsigned long failing : {1ul, 2ul}) { // the chunk, then its list node
        host::failAllocationAfter(failing);
        EXPECT_EQ(fixedmem_alloc(pool), nullptr);
        EXPECT_EQ(chunkCount(pool), 0u);
        EXPECT_EQ(pool->freeList, nullptr);
    }
    host::failAllocationAfter(0);
    EXPECT_NE(fixedmem_alloc(pool), nullptr);
    fixedmem_destroy(pool);
}

TEST_F(FixedPoolTest, InsideACompileExhaustionIsTheFatalInsufficientMemory) {
    FixedMemPool *pool = fixedmem_create(8, 3);
    fatalMessages.clear();
    library_setReporters(nullptr, recordFatal);
    host::failAllocationAfter(1);
    EXPECT_THROW(fixedmem_alloc(pool), FatalForTest);
    EXPECT_EQ(fatalMessages, std::vector<std::string>{"Insufficient memory"});
    fixedmem_destroy(pool);
}

TEST_F(FixedPoolTest, CreateRefusesEmptyShapesAndAFailedHeader) {
    EXPECT_EQ(fixedmem_create(0, 5), nullptr);
    EXPECT_EQ(fixedmem_create(5, 0), nullptr);
    host::failAllocationAfter(1);
    EXPECT_EQ(fixedmem_create(8, 8), nullptr);
    fixedmem_destroy(nullptr);
}

TEST_F(FixedPoolTest, WithoutAnAllocatorSetThePoolsUseTheRuntimeHeap) {
    fixedmem_setAllocator(nullptr, nullptr);
    size_t runtimeBaseline = liveRuntimeBlocks();
    FixedMemPool *pool = fixedmem_create(12, 2);
    fixedmem_alloc(pool);
    fixedmem_alloc(pool);
    fixedmem_alloc(pool);
    EXPECT_EQ(liveRuntimeBlocks(), runtimeBaseline + 5) << "header, two chunks, two nodes";
    EXPECT_EQ(host::liveBlockCount(), hostBaseline_);
    fixedmem_destroy(pool);
    EXPECT_EQ(liveRuntimeBlocks(), runtimeBaseline);
}

class BumpPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        pool_freeAll();
        baseline_ = liveRuntimeBlocks();
    }
    void TearDown() override {
        failRuntimeAllocationAfter(0);
        library_setReporters(nullptr, nullptr);
        pool_freeAll();
        EXPECT_EQ(liveRuntimeBlocks(), baseline_);
    }
    size_t blocks() const { return liveRuntimeBlocks() - baseline_; } // chunks and their nodes
    size_t baseline_ = 0;
};

struct BumpCase {
    std::vector<size_t> requests;
    size_t chunks;
};

TEST_F(BumpPoolTest, RequestsFillAChunkUpTo9998Bytes) {
    const BumpCase cases[] = {
        {{5000, 4999}, 2},      // 5000 + 4999 reaches the end mark
        {{4999, 4999}, 1},      // 9998 bytes fit
        {{9998}, 1},            //
        {{9998, 1}, 2},         //
        {{1, 2, 3, 9990}, 1},   // 9996
        {{0, 9998, 0}, 1},      // empty requests take no room
        {{100, 9999, 100}, 2},  // a block of its own; the chunk stays current
        {{100, 20000, 9900}, 3} //
    };
    for (const BumpCase &c : cases) {
        pool_freeAll();
        std::vector<uint8_t *> got;
        for (size_t n : c.requests) {
            auto *block = static_cast<uint8_t *>(pool_alloc(n));
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(zeroFilled(block, n));
            std::memset(block, 0x5A, n);
            got.push_back(block);
        }
        EXPECT_EQ(blocks(), 2 * c.chunks) << "case starting " << c.requests[0];
    }
}

TEST_F(BumpPoolTest, ABlockOfItsOwnLeavesTheCurrentChunkCurrent) {
    auto *a = static_cast<uint8_t *>(pool_alloc(100));
    pool_alloc(12000);
    auto *b = static_cast<uint8_t *>(pool_alloc(10));
    EXPECT_EQ(b, a + 100);
}

TEST_F(BumpPoolTest, ExhaustionGivesNullAndChangesNothing) {
    auto *a = static_cast<uint8_t *>(pool_alloc(9000));
    for (unsigned long failing : {1ul, 2ul}) { // the chunk, then its node
        failRuntimeAllocationAfter(failing);
        EXPECT_EQ(pool_alloc(5000), nullptr);
        EXPECT_EQ(blocks(), 2u);
    }
    failRuntimeAllocationAfter(0);
    EXPECT_EQ(pool_alloc(100), a + 9000) << "the current chunk is still current";
}

TEST_F(BumpPoolTest, InsideACompileExhaustionIsFatal) {
    fatalMessages.clear();
    library_setReporters(nullptr, recordFatal);
    failRuntimeAllocationAfter(1);
    EXPECT_THROW(pool_alloc(10), FatalForTest);
    EXPECT_EQ(fatalMessages, std::vector<std::string>{"Insufficient memory"});
}

TEST(UtilAllocation, ResizeKeepsTheOldElementsAndZeroFillsTheRest) {
    size_t baseline = liveRuntimeBlocks();
    auto *old = static_cast<int *>(util_calloc(3 * sizeof(int)));
    old[0] = 7;
    old[2] = 9;
    auto *grown = static_cast<int *>(util_resizeArray(old, 3, 5, sizeof(int)));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 7);
    EXPECT_EQ(grown[2], 9);
    EXPECT_EQ(grown[3], 0);
    EXPECT_EQ(grown[4], 0);
    auto *fresh = static_cast<int *>(util_resizeArray(nullptr, 0, 2, sizeof(int)));
    EXPECT_EQ(fresh[1], 0);
    char *copy = util_strdup("symbol");
    EXPECT_STREQ(copy, "symbol");
    runtimeFree(copy);
    runtimeFree(fresh);
    runtimeFree(grown);
    EXPECT_EQ(liveRuntimeBlocks(), baseline);
}

TEST(UtilAllocation, FailureIsFatalInsideACompileAndNullOutside) {
    failRuntimeAllocationAfter(1);
    EXPECT_EQ(util_malloc(10), nullptr);
    fatalMessages.clear();
    library_setReporters(nullptr, recordFatal);
    failRuntimeAllocationAfter(1);
    EXPECT_THROW(util_calloc(10), FatalForTest);
    library_setReporters(nullptr, nullptr);
    EXPECT_EQ(fatalMessages, std::vector<std::string>{"Insufficient memory"});
}

} // namespace
