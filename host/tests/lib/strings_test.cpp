// The host's text hash: FNV-1a's published vectors, bytes above 0x7F, and
// null arguments and flags refused.
#include <gtest/gtest.h>

#include "host_control.h"

namespace {

// Two tables of inputs drive apxResource_generateHashValue, which returns a status and stores the
// hash through its first argument, so the loops check both results of a call. A separate test
// makes sure that two texts differing in their last letter get different hashes.
struct HashCase {
    const char *text;
    uint32_t hash;
};

TEST(TextHashTest, MatchesTheKnownFnv1aValues) {
    // The empty text mixes in no byte and so gives FNV-1a's starting value, 2166136261. The byte
    // 0xFF would hash differently if it were sign-extended before the XOR.
    const HashCase cases[] = {
        {"", 2166136261u},       {"a", 0xE40C292Cu},    {"b", 0xE70C2DE5u},
        {"foobar", 0xBF9CF968u}, {"\xFF", 0x7A0B824Eu},
    };
    for (const HashCase &c : cases) {
        // No row expects 1, so a call that reports success without storing a hash fails the next
        // check.
        uint32_t hash = 1;
        EXPECT_EQ(apxResource_generateHashValue(&hash, c.text, 0), 0) << c.text;
        EXPECT_EQ(hash, c.hash) << c.text;
    }
}

TEST(TextHashTest, DistinguishesTextsThatDifferInOneByte) {
    uint32_t first = 0, second = 0;
    ASSERT_EQ(apxResource_generateHashValue(&first, "MACRO_A", 0), 0);
    ASSERT_EQ(apxResource_generateHashValue(&second, "MACRO_B", 0), 0);
    EXPECT_NE(first, second);
}

struct RefusedCase {
    bool withHash;
    const char *text;
    int flags;
    int result;
};

TEST(TextHashTest, NullArgumentsAndOtherFlagsAreRefused) {
    const RefusedCase cases[] = {{true, nullptr, 0, APX_MISSING_ARGUMENT},
                                 {false, "a", 0, APX_MISSING_ARGUMENT},
                                 {false, nullptr, 0, APX_MISSING_ARGUMENT},
                                 {true, "a", 1, APX_ERROR},
                                 {true, "a", -1, APX_ERROR}};
    for (const RefusedCase &c : cases) {
        // Starting from a nonzero value shows that a refused call stores 0 when it has somewhere
        // to store it.
        uint32_t hash = 0x1234;
        EXPECT_EQ(apxResource_generateHashValue(c.withHash ? &hash : nullptr, c.text, c.flags), c.result);
        if (c.withHash) {
            EXPECT_EQ(hash, 0u);
        }
    }
}

} // namespace
