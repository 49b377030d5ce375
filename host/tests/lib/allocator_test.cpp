// The host allocator's ledger and its failure switch.
#include <gtest/gtest.h>

#include "host_control.h"

namespace {

// Calls the allocation functions and then asks the host's control side what it recorded: live
// blocks, refused frees and owners. Where a count is checked, it is compared with one taken at the
// start of the test, so blocks left live elsewhere do not matter, but the test must release its
// own before the closing comparison. The failure switch is armed just before the allocations it is
// meant to hit, because it counts them down.
TEST(AllocatorTest, LedgerTracksLiveBlocks) {
    size_t before = host::liveBlockCount();
    void *a = dlmSystem_apxMalloc(10);
    void *b = dlmSystem_apxCalloc(4, 8);
    EXPECT_EQ(host::liveBlockCount(), before + 2);
    EXPECT_TRUE(host::isLiveBlock(a));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(static_cast<unsigned char *>(b)[i], 0);
    void *grown = dlmSystem_apxRealloc(a, 5000);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(host::isLiveBlock(grown));
    // A grown block replaces its old ledger entry, moved or not, so two blocks are still live.
    EXPECT_EQ(host::liveBlockCount(), before + 2);
    dlmSystem_apxFree(grown);
    dlmSystem_apxFree(b);
    dlmSystem_apxFree(nullptr);
    EXPECT_EQ(host::liveBlockCount(), before);
}

TEST(AllocatorTest, DoubleAndForeignFreesAreRefusedAndCounted) {
    unsigned long before = host::invalidFreeCount();
    void *a = dlmSystem_apxMalloc(4);
    dlmSystem_apxFree(a);
    // No allocation comes between the two frees, so the address cannot have been handed out again.
    // This free and the one of a stack address make the two refusals expected below.
    dlmSystem_apxFree(a);
    int onStack = 0;
    dlmSystem_apxFree(&onStack);
    EXPECT_EQ(host::invalidFreeCount(), before + 2);
}

TEST(AllocatorTest, FailsTheNthAllocationOnce) {
    // Armed with 2, the switch spares the first call and fails the second, a calloc, which shows
    // that both functions share one countdown. The third call succeeds because the switch is
    // spent.
    host::failAllocationAfter(2);
    void *first = dlmSystem_apxMalloc(8);
    void *second = dlmSystem_apxCalloc(1, 8);
    void *third = dlmSystem_apxMalloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    host::failAllocationAfter(1);
    EXPECT_EQ(dlmSystem_apxRealloc(first, 100), nullptr);
    EXPECT_TRUE(host::isLiveBlock(first)); // a failed realloc keeps the block
    dlmSystem_apxFree(first);
    dlmSystem_apxFree(third);
}

TEST(AllocatorTest, CallocRefusesOverflowingSizes) {
    // The product is 2^32, which wraps to 0 in 32-bit arithmetic and would otherwise pass as a
    // tiny request.
    EXPECT_EQ(dlmSystem_apxCalloc(0x10000, 0x10000), nullptr);
}

TEST(AllocatorTest, BlocksChargedToAnApplicationRecordTheirOwner) {
    // The descriptors are arbitrary numbers that this test only compares; the null one covers a
    // block charged to nobody.
    const ApplicationDescriptor owners[] = {reinterpret_cast<ApplicationDescriptor>(0x9010),
                                            reinterpret_cast<ApplicationDescriptor>(0x9020), nullptr};
    size_t before = host::liveBlockCount();
    for (ApplicationDescriptor owner : owners) {
        void *block = dlmSystem_apxMallocWithDescr(8192, owner);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(host::isLiveBlock(block));
        EXPECT_EQ(host::blockOwner(block), owner);
        void *grown = dlmSystem_apxRealloc(block, 9000);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(host::blockOwner(grown), owner) << "a moved block keeps its owner";
        dlmSystem_apxFree(grown);
        // The freed address serves only as a lookup key here: its owner must be forgotten with the
        // block.
        EXPECT_EQ(host::blockOwner(grown), nullptr);
    }
    void *plain = dlmSystem_apxMalloc(8);
    EXPECT_EQ(host::blockOwner(plain), nullptr);
    dlmSystem_apxFree(plain);
    EXPECT_EQ(host::liveBlockCount(), before);
}

TEST(AllocatorTest, TheFailureSwitchCountsBlocksChargedToAnApplication) {
    ApplicationDescriptor owner = reinterpret_cast<ApplicationDescriptor>(0x9030);
    size_t before = host::liveBlockCount();
    host::failAllocationAfter(2);
    void *first = dlmSystem_apxMallocWithDescr(16, owner);
    void *second = dlmSystem_apxMallocWithDescr(16, owner);
    void *third = dlmSystem_apxMallocWithDescr(16, owner);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    dlmSystem_apxFree(first);
    dlmSystem_apxFree(third);
    EXPECT_EQ(host::liveBlockCount(), before);
}

} // namespace
