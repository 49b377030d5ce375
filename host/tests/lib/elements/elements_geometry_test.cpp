// The host's vector calls and the rounding conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "host_control.h"

namespace {

struct RoundCase {
    double value;
    int32_t expected;
};

class RoundDoubleToLong : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundDoubleToLong, NearestWithHalvesAwayFromZero) {
    EXPECT_EQ(apxCnv_roundDoubleToLong(GetParam().value), GetParam().expected) << GetParam().value;
}

// 0.49999999999999994 is the largest double below one half; adding 0.5 and cutting off would round
// it up to 1. 2147483646.5 reaches INT32_MAX by rounding alone, while 1e12 and infinity are held
// at the limit. NaN gives 0.
INSTANTIATE_TEST_SUITE_P(Values, RoundDoubleToLong,
                         ::testing::Values(RoundCase{0.0, 0}, RoundCase{0.5, 1}, RoundCase{-0.5, -1},
                                           RoundCase{1.5, 2}, RoundCase{2.5, 3}, RoundCase{-2.5, -3},
                                           RoundCase{0.49999999999999994, 0},
                                           RoundCase{-0.49999999999999994, 0}, RoundCase{32766.5, 32767},
                                           RoundCase{-32766.5, -32767}, RoundCase{2.4, 2},
                                           RoundCase{-2.6, -3}, RoundCase{2147483646.5, INT32_MAX},
                                           RoundCase{1e12, INT32_MAX}, RoundCase{-1e12, INT32_MIN},
                                           RoundCase{-2147483648.0, INT32_MIN},
                                           RoundCase{std::numeric_limits<double>::infinity(), INT32_MAX},
                                           RoundCase{std::numeric_limits<double>::quiet_NaN(), 0}));

TEST(Vectors, DotAddAndNormalize) {
    DVector3d a = {1, 2, 3}, b = {-4, 5, 0.5};
    // By component: 1 * -4, 2 * 5 and 3 * 0.5, together 7.5.
    EXPECT_DOUBLE_EQ(apxVec_dotProduct(&a, &b), -4 + 10 + 1.5);
    DPoint3d sum;
    apxVec_addPoint(&sum, &a, &b);
    EXPECT_EQ(sum.x, -3);
    EXPECT_EQ(sum.z, 3.5);
    apxVec_addPoint(&a, &a, &a); // the result may be an input
    EXPECT_EQ(a.y, 4);

    DVector3d v = {3, 0, 4};
    // Returns the length before scaling, 5 for (3, 0, 4), and may write its result over the input.
    EXPECT_DOUBLE_EQ(apxVec_normalize(&v, &v), 5.0);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
}

TEST(Vectors, NormalizingNothingGivesZeroNotNaN) {
    // The result starts at 7 so that the zeros below must have been written by the call.
    DVector3d zero = {0, 0, 0}, unit = {7, 7, 7};
    EXPECT_EQ(apxVec_normalize(&unit, &zero), 0.0);
    EXPECT_EQ(unit.x, 0.0);
    EXPECT_EQ(unit.y, 0.0);
    EXPECT_EQ(unit.z, 0.0);
    // The length of this vector is NaN, which a plain comparison with zero does not catch.
    // Dividing by it would spread NaN to all three components.
    DVector3d bad = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
    EXPECT_EQ(apxVec_normalize(&unit, &bad), 0.0);
    EXPECT_EQ(unit.x, 0.0);
}

} // namespace
