// The result-set record in-process: its one block of arrays, the packing
// of type words and sizes, and describing statements that are no SELECT.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/text.h"
#include "host_control.h"
#include "sql/eval/result_set.h"

using namespace dbserver;

namespace {

// Builds result sets of several sizes and checks where their arrays lie in the block, then fills
// columns from catalog entries and tries the packing and naming functions on plain values. The
// first two tests compare the host's live block count before and after, so a name or value that
// freeResultSet leaves behind shows as a difference.
TEST(ResultSetRecord, ArraysShareOneBlock) {
    size_t before = host::liveBlockCount();
    for (int32_t n : {0, 1, 3, 7, 100}) {
        ResultSet *set = newResultSet(n);
        ASSERT_NE(set, nullptr) << n;
        EXPECT_EQ(set->count, n);
        auto *block = static_cast<uint8_t *>(set->block);
        auto at = [&](const void *p) { return static_cast<size_t>(static_cast<const uint8_t *>(p) - block); };
        EXPECT_EQ(at(set->values), 0u);
        EXPECT_EQ(at(set->names), n * sizeof(char *));
        EXPECT_EQ(at(set->types) % 2, 0u);
        // Two pointer arrays come first. With 4-byte pointers and n 3, names start at 12, types at
        // 24 and end at 30, so sizes, kept on a 4-byte boundary, start at 32 or later.
        EXPECT_EQ(at(set->types), 2 * n * sizeof(char *));
        EXPECT_EQ(at(set->sizes) % 4, 0u);
        EXPECT_GE(at(set->sizes), at(set->types) + n * sizeof(uint16_t));
        EXPECT_EQ(at(set->spare), at(set->sizes) + n * sizeof(int32_t));
        if (sizeof(char *) == 4) {
            // A column costs 4 + 4 + 2 + 4 = 14 bytes here, so the bound leaves room for the
            // padding before sizes.
            EXPECT_LE(at(set->spare), 16u * n + 6);
        }
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(set->values[i], nullptr);
            EXPECT_EQ(set->names[i], nullptr);
            EXPECT_EQ(set->types[i], 0);
            EXPECT_EQ(set->sizes[i], 0);
        }
        if (n > 0) {
            set->names[0] = dupString("A");
            set->values[n - 1] = dupString("text");
        }
        clearResultValues(set);
        if (n > 0) {
            EXPECT_EQ(set->values[n - 1], nullptr);
        }
        freeResultSet(set);
    }
    EXPECT_EQ(newResultSet(-1), nullptr);
    EXPECT_EQ(newResultSet(32768), nullptr);
    freeResultSet(nullptr);
    EXPECT_EQ(host::liveBlockCount(), before);
}

TEST(ResultSetRecord, ColumnsFromTheCatalog) {
    size_t before = host::liveBlockCount();
    ResultSet *set = newResultSet(3);
    ASSERT_NE(set, nullptr);
    ColumnInfo decimal{"C", 3, 10, 2, 1, 1};
    ColumnInfo text{"NAME", 1, 20, 0, 2, 0};
    ColumnInfo integer{"A", 4, 11, 0, 3, 1};
    // The last argument decides whether the column's name is stored: C gets one, NAME passes 0 and
    // its slot stays null.
    EXPECT_EQ(setResultColumn(set, 0, &decimal, 1), 0);
    EXPECT_EQ(setResultColumn(set, 1, &text, 0), 0);
    EXPECT_EQ(setResultColumn(set, 2, &integer, 1), 0);
    EXPECT_EQ(setResultColumn(set, 3, &integer, 1), 0x8000);
    EXPECT_EQ(setResultColumn(set, -1, &integer, 1), 0x8000);
    EXPECT_STREQ(set->names[0], "C");
    EXPECT_EQ(set->names[1], nullptr);
    EXPECT_EQ(set->types[0], 0x8003);
    EXPECT_EQ(set->types[1], 1);
    EXPECT_EQ(set->types[2], 0x8004);
    // Numbers pack as width * 256 + decimals, here 10 * 256 + 2; the text column keeps its bare
    // width of 20.
    EXPECT_EQ(set->sizes[0], 2562);
    EXPECT_EQ(set->sizes[1], 20);
    EXPECT_EQ(set->sizes[2], 11 * 256);
    freeResultSet(set);
    EXPECT_EQ(host::liveBlockCount(), before);
}

TEST(ResultSetRecord, Packing) {
    int32_t packed = -1;
    packWidthDecimals(&packed, 10, 2);
    EXPECT_EQ(packed, 2562);
    // Each part is cut to its low byte first: 0x1FF becomes 0xFF and 0x103 becomes 0x03.
    packWidthDecimals(&packed, 0x1FF, 0x103);
    EXPECT_EQ(packed, 0xFF03);
    packWidthDecimals(nullptr, 1, 1);
    int32_t high = -1, low = -1;
    // The high part comes back in place, not shifted down: 2560 rather than 10.
    unpackWidthDecimals(&high, &low, 2562);
    EXPECT_EQ(high, 2560);
    EXPECT_EQ(low, 2);
    // With one output missing neither is written: high keeps 2560 although 5 has a zero high byte.
    unpackWidthDecimals(&high, nullptr, 5);
    EXPECT_EQ(high, 2560);
    uint16_t word = 0;
    packTypeNullable(&word, 3, 1);
    EXPECT_EQ(word, 0x8003);
    packTypeNullable(&word, 5, 0);
    EXPECT_EQ(word, 5);
    int32_t type = -1, nullable = -1;
    unpackTypeNullable(&type, &nullable, 0x8002);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(nullable, 1);
    // Unlike the width pair, the flag is still written when the type output is null.
    unpackTypeNullable(nullptr, &nullable, 4);
    EXPECT_EQ(nullable, 0);
    EXPECT_EQ(dupString(nullptr), nullptr);
}

TEST(ResultSetRecord, NamesAndStatementsThatAreNoSelect) {
    EXPECT_STREQ(resultColumnName("T.A"), "A");
    EXPECT_STREQ(resultColumnName("A+1"), "A+1");
    EXPECT_STREQ(resultColumnName("T.A+T.B"), "A+T.B");
    EXPECT_STREQ(resultColumnName("1.5"), "5");
    EXPECT_EQ(resultColumnName(nullptr), nullptr);
    StmtObj none{SQL_STMT_NONE, nullptr};
    StmtObj update{SQL_STMT_UPDATE, nullptr};
    EXPECT_EQ(describeSelect(nullptr), nullptr);
    EXPECT_EQ(describeSelect(&none), nullptr);
    EXPECT_EQ(describeSelect(&update), nullptr);
    ResultSet *set = newResultSet(1);
    EXPECT_EQ(fetchRowValues(set, &update, 0), 0x8000);
    freeResultSet(set);
}

} // namespace
