// The string pool over the stand-in host's allocator: carving from a
// block's end in 8-byte units, blocks of their own for large requests,
// freed pieces never handed out again (only by the reusing allocation),
// pieces outside the pool ignored, the out-of-memory line, and the ledger
// back at its baseline after destroy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_control.h"
#include "support/string_pool.h"

using namespace rescomp;

namespace {

uint8_t *address(void *piece) { return static_cast<uint8_t *>(piece); }

bool zeroFilled(const void *piece, size_t bytes) {
    auto *bytesAt = static_cast<const uint8_t *>(piece);
    for (size_t i = 0; i < bytes; ++i)
        if (bytesAt[i]) return false;
    return true;
}

class StringPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        baseline_ = host::liveBlockCount();
        pool_ = memctl_create(apxSystem_getCurrApxDesc());
        ASSERT_NE(pool_, nullptr);
    }
    void TearDown() override {
        host::failAllocationAfter(0);
        memctl_destroy(pool_);
        EXPECT_EQ(host::liveBlockCount(), baseline_);
    }
    size_t blocksTaken() const { return host::liveBlockCount() - baseline_ - 1; }

    size_t baseline_ = 0;
    MemctlPool *pool_ = nullptr;
};

TEST_F(StringPoolTest, NewPoolHasNoBlockAndTheHeaderFields) {
    EXPECT_EQ(blocksTaken(), 0u);
    EXPECT_EQ(pool_->blockSize, 8192u);
    EXPECT_EQ(pool_->magic, 0x4D454D51u);
    EXPECT_EQ(pool_->top, nullptr);
    EXPECT_EQ(pool_->owner, apxSystem_getCurrApxDesc());
}

TEST_F(StringPoolTest, TwoOneByteAllocationsAreEightBytesApartAtTheBlockEnd) {
    uint8_t *first = address(memctl_alloc(pool_, 1));
    uint8_t *second = address(memctl_alloc(pool_, 1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first - second, 8);
    EXPECT_EQ(first, pool_->blocks + 8192 - 8);
    EXPECT_EQ(pool_->lowLimit, pool_->blocks + 8);
    EXPECT_TRUE(zeroFilled(first, 8) && zeroFilled(second, 8));
    EXPECT_EQ(blocksTaken(), 1u);
}

TEST_F(StringPoolTest, RequestSizesAndTheBlocksTheyTake) {
    struct Case {
        size_t size;
        size_t blocksAfter;     // counted from a new pool, cumulative
        ptrdiff_t fromPrevious; // bytes below the previous piece, 0 = a new block
    };
    const Case cases[] = {
        {8184, 1, 0},              // a whole block
        {8, 2, 0},                 // the full block is left: a new one
        {0, 2, 8},                 // zero bytes take one unit
        {0, 2, 8},     {9, 2, 16}, // rounded up to two units
        {8185, 3, -1},             // a block of its own; the current block stays current
        {1, 3, 8},                 // so this is carved below the 9-byte piece
    };
    uint8_t *lastCarved = nullptr;
    for (const Case &c : cases) {
        uint8_t *piece = address(memctl_alloc(pool_, c.size));
        ASSERT_NE(piece, nullptr) << c.size;
        EXPECT_EQ(blocksTaken(), c.blocksAfter) << c.size;
        if (c.fromPrevious > 0) {
            EXPECT_EQ(lastCarved - piece, c.fromPrevious) << c.size;
        }
        if (c.fromPrevious == 0) {
            EXPECT_EQ(piece + ((c.size + 7) / 8) * 8, pool_->blocks + 8192) << c.size;
        }
        if (c.fromPrevious >= 0) lastCarved = piece;
        EXPECT_TRUE(zeroFilled(piece, c.size)) << c.size;
        std::memset(piece, 0xAB, c.size);
    }
}

TEST_F(StringPoolTest, FreedPiecesAreNotHandedOutAgain) {
    void *piece = memctl_alloc(pool_, 5);
    memctl_free(pool_, 5, piece);
    for (int i = 0; i < 2000; ++i) ASSERT_NE(memctl_alloc(pool_, 5), piece);
    void *other = memctl_alloc(pool_, 16);
    memctl_free(pool_, 16, other);
    EXPECT_EQ(memctl_allocReuse(pool_, 16), other);
    EXPECT_TRUE(zeroFilled(other, 16));
}

TEST_F(StringPoolTest, PiecesOutsideThePoolAreIgnored) {
    memctl_alloc(pool_, 8);
    uint32_t outside[4] = {7, 7, 7, 7};
    MemctlPool *other = memctl_create(apxSystem_getCurrApxDesc());
    void *foreign = memctl_alloc(other, 8);
    size_t before = host::liveBlockCount();
    memctl_free(pool_, 8, outside);
    memctl_free(pool_, 8, foreign);
    memctl_free(pool_, 8, nullptr);
    EXPECT_EQ(outside[0], 7u);
    EXPECT_TRUE(zeroFilled(foreign, 8));
    EXPECT_EQ(host::liveBlockCount(), before); // no size class was made
    EXPECT_EQ(pool_->sizeClasses, nullptr);
    memctl_destroy(other);
}

TEST_F(StringPoolTest, OutOfMemoryPrintsTheLineAndGivesNull) {
    std::string printed;
    host::captureOutput(&printed);
    host::failAllocationAfter(1);
    EXPECT_EQ(memctl_alloc(pool_, 3), nullptr);
    host::captureOutput(nullptr);
    EXPECT_EQ(printed, "**** rtree: OUT OF MEMORY ****\n");
    EXPECT_NE(memctl_alloc(pool_, 3), nullptr); // later requests try again
}

TEST_F(StringPoolTest, StatisticsCountBlocksAndFreedPieces) {
    void *a = memctl_alloc(pool_, 8);
    void *b = memctl_alloc(pool_, 20);
    memctl_free(pool_, 8, a);
    memctl_free(pool_, 20, b);
    memctl_free(pool_, 20, b); // freed twice: counted once
    std::string printed;
    host::captureOutput(&printed);
    memctl_printStats(pool_);
    host::captureOutput(nullptr);
    EXPECT_EQ(printed, "1 blocks allocated to memctl, 2 freed records, 32 bytes\n");
}

TEST_F(StringPoolTest, FreeBlocksKeepsAnEmptiedHeader) {
    memctl_alloc(pool_, 8);
    memctl_alloc(pool_, 9000);
    memctl_freeBlocks(pool_);
    EXPECT_EQ(blocksTaken(), 0u);
    EXPECT_EQ(pool_->top, nullptr);
    EXPECT_NE(memctl_alloc(pool_, 8), nullptr);
}

TEST(StringPoolCreate, NullWithoutMemoryAndNullPoolsAreHarmless) {
    host::failAllocationAfter(1);
    EXPECT_EQ(memctl_create(apxSystem_getCurrApxDesc()), nullptr);
    host::failAllocationAfter(0);
    EXPECT_EQ(memctl_alloc(nullptr, 8), nullptr);
    EXPECT_EQ(memctl_free(nullptr, 8, nullptr), 0);
    EXPECT_EQ(memctl_destroy(nullptr), 0);
}

} // namespace
