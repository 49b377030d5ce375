// Column type sizes: defaults, fixed sizes and refused sizes.
#include <gtest/gtest.h>

#include "sql/lex/tokens.h"
#include "sql/parse/tree_builder.h"

using namespace dbserver;

namespace {

TEST(CheckDataTypeTest, SizesByType) {
    struct Case {
        int32_t token, width, scale;
        int result;
        int32_t wantWidth, wantScale;
    };
    const Case cases[] = {
        {TOKEN_CHAR, -1, -1, 0, 1, 0},
        {TOKEN_CHAR, 254, -1, 0, 254, 0},
        {TOKEN_CHAR, 1, -1, 0, 1, 0},
        {TOKEN_CHAR, 0, -1, -1, 0, -1},
        {TOKEN_CHAR, 255, -1, -1, 255, -1},
        {TOKEN_DECIMAL, -1, -1, 0, 19, 0},
        {TOKEN_DECIMAL, 5, -1, 0, 5, 0},
        {TOKEN_DECIMAL, 19, 18, 0, 19, 18},
        {TOKEN_DECIMAL, 20, -1, -1, 20, -1},
        {TOKEN_DECIMAL, 0, -1, -1, 0, -1},
        {TOKEN_DECIMAL, 19, 19, -1, 19, 19},
        {TOKEN_NUMERIC, -1, -1, 0, 20, 0},
        {TOKEN_NUMERIC, 20, 18, 0, 20, 18},
        {TOKEN_NUMERIC, 21, -1, -1, 21, -1},
        {TOKEN_NUMERIC, 5, 5, 0, 5, 5},
        {TOKEN_INTEGER, -1, -1, 0, 11, 0},
        {TOKEN_SMALLINT, -1, -1, 0, 6, 0},
        {TOKEN_REAL, -1, -1, 0, 20, 18},
        {TOKEN_DOUBLE_PRECISION, -1, -1, 0, 20, 18},
        {TOKEN_DATE, -1, -1, 0, 8, 0},
        {TOKEN_LOGICAL, -1, -1, 0, 1, 0},
        {TOKEN_STRING, -1, -1, -1, -1, -1},
        {TOKEN_IDENTIFIER, 5, 0, -1, 5, 0},
    };
    for (const Case &c : cases) {
        int32_t width = c.width, scale = c.scale;
        EXPECT_EQ(checkDataType(&width, &scale, c.token), c.result)
            << c.token << " " << c.width << "," << c.scale;
        EXPECT_EQ(width, c.wantWidth) << c.token;
        EXPECT_EQ(scale, c.wantScale) << c.token;
    }
}

// A scale larger than the precision would lose every value stored.
TEST(CheckDataTypeTest, ScaleLargerThanPrecisionIsRefused) {
    for (int32_t token : {TOKEN_DECIMAL, TOKEN_NUMERIC}) {
        int32_t width = 5, scale = 10;
        EXPECT_EQ(checkDataType(&width, &scale, token), -1) << token;
        width = 5, scale = 6;
        EXPECT_EQ(checkDataType(&width, &scale, token), -1) << token;
    }
}

} // namespace
