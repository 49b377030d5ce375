/* The parsers' record pools; see parse_memory.h. Sizes are rounded up to
 * 4 bytes, so each 4-byte class has its own pool. */
#include "parse/parse_memory.h"

#include "base/compile_exit.h"
#include "support/memory_pools.h"

namespace rescomp {

namespace {

constexpr size_t kUnit = 4;
// The extra entry lets the largest size use its class number as index; class 0 is never used.
constexpr size_t kClasses = kMaxParseRecord / kUnit + 1;
constexpr uint32_t kRecordsPerChunk = 64;

FixedMemPool *pools[kClasses];

} // namespace

void *parse_alloc(size_t size) {
    // Rounds up: 13 bytes give (13 + 3) / 4 = 4, the 16-byte pool.
    size_t sizeClass = (size + kUnit - 1) / kUnit;
    if (sizeClass == 0) sizeClass = 1;
    if (sizeClass >= kClasses) compile_fatal("Insufficient memory");
    FixedMemPool *&pool = pools[sizeClass];
    if (pool == nullptr) pool = fixedmem_create(static_cast<uint32_t>(sizeClass * kUnit), kRecordsPerChunk);
    void *record = pool != nullptr ? fixedmem_alloc(pool) : nullptr;
    // The fatal exit does not return, so callers need no null test.
    if (record == nullptr) compile_fatal("Insufficient memory");
    return record;
}

const FixedMemPool *parse_poolFor(size_t size) {
    size_t sizeClass = (size + kUnit - 1) / kUnit;
    if (sizeClass == 0) sizeClass = 1;
    return sizeClass < kClasses ? pools[sizeClass] : nullptr;
}

void parse_free(void *record) {
    // No size is passed; fixedmem_free works from the record alone.
    if (record != nullptr) fixedmem_free(record);
}

void parse_releaseMemory() {
    for (FixedMemPool *&pool : pools) {
        fixedmem_destroy(pool);
        // A null entry makes the next parse_alloc create a new pool instead of using a destroyed
        // one.
        pool = nullptr;
    }
}

} // namespace rescomp
