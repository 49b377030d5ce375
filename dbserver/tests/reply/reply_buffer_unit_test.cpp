// Result sets and the reply buffers built from them: header, names, pad
// byte, type and width words, growth, and the packing helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "base/text.h"
#include "host_control.h"
#include "reply/reply_buffer.h"
#include "sql/eval/result_set.h"
#include "sql/parse/tree.h"

using namespace dbserver;

namespace {

// Copied out with memcpy, since a cast would need a suitably aligned address; the two bytes are
// taken in the machine's own order.
uint16_t wordAt(const uint8_t *buffer, size_t offset) {
    uint16_t word;
    std::memcpy(&word, buffer + offset, 2);
    return word;
}

ReplyBufferHeader headerOf(const uint8_t *buffer) {
    ReplyBufferHeader header;
    std::memcpy(&header, buffer, sizeof header);
    return header;
}

const char *payloadOf(const uint8_t *buffer) {
    return reinterpret_cast<const char *>(buffer) + kReplyHeaderSize;
}

// Zeroed throughout, so a non-zero length, attached flag or size seen later was written by the
// code under test.
ServerRequest blankRequest() {
    ServerRequest request;
    std::memset(&request, 0, sizeof request);
    return request;
}

// Reads the pointer out of the request afresh. Growth may move the buffer, so take the address
// after the fill call, not before it.
uint8_t *attached(const ServerRequest &request) {
    return static_cast<uint8_t *>(requestPointer(&request, OFFSET_BUFFER));
}

// The caller owns the returned set and releases it with freeResultSet. The check inside is an
// EXPECT because gtest's ASSERT macros need a function returning void.
ResultSet *setWith(const std::vector<ColumnInfo> &columns) {
    ResultSet *set = newResultSet(static_cast<int32_t>(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(setResultColumn(set, static_cast<int32_t>(i), &columns[i], 1), 0);
    return set;
}

ColumnInfo column(const char *name, int32_t type, int32_t width, int32_t decimals, int32_t nullsOk) {
    ColumnInfo c{};
    std::snprintf(c.name, sizeof c.name, "%s", name);
    c.type = type;
    c.width = width;
    c.decimals = decimals;
    c.nullsOk = nullsOk;
    return c;
}

// Compares the host's count of live blocks before and after each test. Every test therefore has to
// release both its result set and the attached buffer, also on paths where the reply fails; a leak
// shows up in TearDown and not at the line that caused it.
class ReplyBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { blocksBefore = host::liveBlockCount(); }
    void TearDown() override { EXPECT_EQ(host::liveBlockCount(), blocksBefore); }
    size_t blocksBefore = 0;
};

// Layout traced: 6 header bytes, then names of 2 + 3 + 4 = 9 bytes end at offset 15. One pad byte
// moves the type words to 16; three of them end at 22, three width words end at 28, which is the
// used length.
TEST_F(ReplyBuilderTest, DescriptionOfThreeColumns) {
    ResultSet *set = setWith({column("A", VALUE_CHARACTER, 20, 0, 1), column("BB", VALUE_DECIMAL, 10, 2, 0),
                              column("CCC", VALUE_DATE, 8, 0, 1)});
    ServerRequest request = blankRequest();
    ASSERT_NE(reply_attachNew(&request, kDescribeTableLength), nullptr);
    EXPECT_EQ(request.attached, 1);
    EXPECT_EQ(request.attachedSize, 2048);
    // A fresh buffer already counts its header as used, so the first payload byte goes to offset
    // 6.
    EXPECT_EQ(requestInt(&request, OFFSET_USED_LENGTH), 6);
    ASSERT_EQ(reply_fillDescription(&request, set), 0);
    // The set is released before the buffer is inspected: the reply has to hold its own copies of
    // the names.
    freeResultSet(set);

    const uint8_t *b = attached(request);
    EXPECT_EQ(headerOf(b).columnCount, 3);
    EXPECT_EQ(headerOf(b).kind, REPLY_DESCRIPTION);
    // A description counts three items per column: name, type word and width word.
    EXPECT_EQ(headerOf(b).items, 9);
    const size_t nameBytes = 9;
    EXPECT_EQ(std::string(payloadOf(b), nameBytes), std::string("A\0BB\0CCC\0", 9));
    const size_t typesAt = replyTypeWordsAt(nameBytes);
    EXPECT_EQ(typesAt, kReplyHeaderSize + nameBytes + 1) << "the names end at an odd offset";
    EXPECT_EQ(b[typesAt - 1], 0) << "pad byte";
    const uint16_t types[] = {0x8001, 2, 0x8003};
    // A decimal packs its width in the high byte and its decimals in the low one, 10 * 256 + 2 =
    // 2562. Character and date widths are stored as plain numbers.
    const uint16_t widths[] = {20, 10 * 256 + 2, 8};
    const size_t columns = 3;
    const size_t widthsAt = typesAt + 2 * columns;
    for (size_t i = 0; i < columns; ++i) {
        EXPECT_EQ(wordAt(b, typesAt + 2 * i), types[i]) << i;
        EXPECT_EQ(wordAt(b, widthsAt + 2 * i), widths[i]) << i;
    }
    EXPECT_EQ(requestInt(&request, OFFSET_USED_LENGTH), static_cast<int32_t>(widthsAt + 2 * columns));
    EXPECT_EQ(requestInt(&request, OFFSET_USED_LENGTH), 28);
    EXPECT_EQ(request.length, kDescribeTableLength);
    dlmSystem_apxFree(attached(request));
}

// Here the names take 2 + 2 = 4 bytes and end at offset 10, already even. Types fill 10 to 13 and
// widths 14 to 17, giving a used length of 18.
TEST_F(ReplyBuilderTest, NamesEndingOnAnEvenOffsetGetNoPad) {
    ResultSet *set = setWith({column("A", VALUE_INTEGER, 11, 0, 0), column("B", VALUE_LOGICAL, 1, 0, 1)});
    ServerRequest request = blankRequest();
    ASSERT_NE(reply_attachNew(&request, kDescribeTableLength), nullptr);
    ASSERT_EQ(reply_fillDescription(&request, set), 0);
    freeResultSet(set);
    const uint8_t *b = attached(request);
    EXPECT_EQ(headerOf(b).items, 6);
    const size_t nameBytes = 4;
    EXPECT_EQ(std::string(payloadOf(b), nameBytes), std::string("A\0B\0", 4));
    const size_t typesAt = replyTypeWordsAt(nameBytes);
    EXPECT_EQ(typesAt, kReplyHeaderSize + nameBytes) << "no pad byte";
    // The integer's width is shifted into the high byte even with no decimals, 11 * 256 = 2816,
    // while the logical column keeps a plain 1.
    const uint16_t words[] = {4, 0x8001, 11 * 256, 1}; // two types, two widths
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(wordAt(b, typesAt + 2 * i), words[i]) << i;
    EXPECT_EQ(requestInt(&request, OFFSET_USED_LENGTH), 18);
    dlmSystem_apxFree(attached(request));
}

// The first two cases need 6 + 3000 = 3006 bytes, reached by two values or by a single one, and so
// outgrow the 2048-byte start. The third needs 6 + 101 + 201 = 308 and fits.
TEST_F(ReplyBuilderTest, RowValuesGrowTheBufferInSteps) {
    struct Case {
        std::vector<size_t> lengths;
        int32_t grownTo;
    };
    const Case cases[] = {{{1499, 1499}, 4096}, {{2999}, 5048}, {{100, 200}, 2048}};
    for (const Case &c : cases) {
        ResultSet *set = newResultSet(static_cast<int32_t>(c.lengths.size()));
        std::string expected;
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            // Each value gets its own letter, so values copied in the wrong order or overlapping
            // after a growth would not match.
            std::string value(c.lengths[i], static_cast<char>('a' + i));
            // The set owns these copies; freeResultSet is what releases them.
            set->values[i] = dupString(value.c_str());
            expected += value + '\0';
        }
        ServerRequest request = blankRequest();
        ASSERT_NE(reply_attachNew(&request, kFetchRowLength), nullptr);
        ASSERT_EQ(reply_fillRow(&request, set), 0);
        freeResultSet(set);
        const uint8_t *b = attached(request);
        EXPECT_EQ(headerOf(b).columnCount, c.lengths.size());
        EXPECT_EQ(headerOf(b).kind, REPLY_ROW);
        // A row counts one item per value, unlike the three per column of a description.
        EXPECT_EQ(headerOf(b).items, c.lengths.size());
        EXPECT_EQ(std::string(payloadOf(b), expected.size()), expected);
        EXPECT_EQ(requestInt(&request, OFFSET_USED_LENGTH),
                  static_cast<int32_t>(kReplyHeaderSize + expected.size()));
        EXPECT_EQ(request.attachedSize, 2048) << "the size field keeps the size at creation";
        EXPECT_EQ(request.length, kFetchRowLength);
        // The host's ledger knows the block and its size.
        EXPECT_TRUE(host::isLiveBlock(b));
        dlmSystem_apxFree(attached(request));
    }
}

// Each name is 10 characters and a NUL, so 150 of them end at 6 + 1650 = 1656 and need no pad. The
// type words end at 1956 and still fit; the width words run to 2256, so the 2048-byte limit is
// crossed in the middle of the last section.
TEST_F(ReplyBuilderTest, DescriptionGrowsPastItsFirstBuffer) {
    std::vector<ColumnInfo> columns;
    for (int i = 0; i < 150; ++i)
        columns.push_back(column(("COLUMN" + std::to_string(1000 + i)).c_str(), 1, 10, 0, 0));
    ResultSet *set = setWith(columns);
    ServerRequest request = blankRequest();
    ASSERT_NE(reply_attachNew(&request, kDescribeTableLength), nullptr);
    ASSERT_EQ(reply_fillDescription(&request, set), 0);
    freeResultSet(set);
    const uint8_t *b = attached(request);
    EXPECT_EQ(headerOf(b).items, 450);
    size_t names = 150 * 11;
    size_t typesAt = replyTypeWordsAt(names);
    EXPECT_EQ(wordAt(b, typesAt), 1);
    EXPECT_EQ(wordAt(b, typesAt + 2 * 150 + 2 * 149), 10);
    EXPECT_EQ(requestInt(&request, OFFSET_USED_LENGTH), static_cast<int32_t>(typesAt + 4 * 150));
    dlmSystem_apxFree(attached(request));
}

// One value fits, 6 + 20001 = 20007 bytes, but the second would bring the total to 40008, above
// 32767. The failed fill leaves the buffer attached, and the test has to free it.
TEST_F(ReplyBuilderTest, RepliesStopAtTheirLimit) {
    ResultSet *set = newResultSet(2);
    std::string value(20000, 'v');
    set->values[0] = dupString(value.c_str());
    set->values[1] = dupString(value.c_str());
    ServerRequest request = blankRequest();
    ASSERT_NE(reply_attachNew(&request, kFetchRowLength), nullptr);
    EXPECT_EQ(reply_fillRow(&request, set), STATUS_FAILURE);
    freeResultSet(set);
    dlmSystem_apxFree(attached(request));

    ResultSet *one = newResultSet(1);
    one->values[0] = dupString("x");
    ServerRequest nothing = blankRequest();
    EXPECT_EQ(reply_fillRow(&nothing, one), STATUS_FAILURE) << "no buffer attached";
    freeResultSet(one);
}

// The single values need 6 + 32761 = 32767 bytes, which just fits, and one byte more, which fails.
// With 254-character values, 128 of them need 6 + 128 * 255 = 32646 and fit, while 129 need 32901
// and fail.
TEST_F(ReplyBuilderTest, ARowFillsTheBufferUpToItsLastByte) {
    struct Case {
        int32_t count;
        size_t valueLength;
        int32_t result;
    };
    // 6 header bytes and the values with their NULs: up to 32767 bytes fit,
    // reached in one growth or in 2048-byte steps.
    for (const Case &c : {Case{1, 32760, STATUS_OK}, Case{1, 32761, STATUS_FAILURE},
                          Case{128, 254, STATUS_OK}, Case{129, 254, STATUS_FAILURE}}) {
        const std::string label = std::to_string(c.count) + " x " + std::to_string(c.valueLength);
        ResultSet *set = newResultSet(c.count);
        for (int32_t i = 0; i < c.count; ++i)
            set->values[i] = dupString(std::string(c.valueLength, 'v').c_str());
        ServerRequest request = blankRequest();
        ASSERT_NE(reply_attachNew(&request, kFetchRowLength), nullptr);
        EXPECT_EQ(reply_fillRow(&request, set), c.result) << label;
        if (c.result == STATUS_OK) {
            const size_t used = 6 + c.count * (c.valueLength + 1);
            EXPECT_EQ(requestInt(&request, OFFSET_USED_LENGTH), static_cast<int32_t>(used)) << label;
            // The last used byte is the NUL of the last value, so the terminator has to fit too.
            EXPECT_EQ(attached(request)[used - 1], 0) << label;
            EXPECT_EQ(request.attachedSize, 2048) << "the size field keeps its first value";
        }
        freeResultSet(set);
        dlmSystem_apxFree(attached(request));
    }
}

// The 3000-character value cannot fit in 2048 bytes, so the fill has to allocate. That failure has
// its own status, distinct from the STATUS_FAILURE given when the size limit is passed.
TEST_F(ReplyBuilderTest, GrowthThatCannotBeHadIsOutOfMemory) {
    ResultSet *set = newResultSet(1);
    set->values[0] = dupString(std::string(3000, 'v').c_str());
    ServerRequest request = blankRequest();
    ASSERT_NE(reply_attachNew(&request, kFetchRowLength), nullptr);
    // Armed after the set and the first buffer exist, so the failure hits the growth itself; it is
    // switched off with 0 before anything else runs.
    host::failAllocationAfter(1);
    EXPECT_EQ(reply_fillRow(&request, set), STATUS_OUT_OF_MEMORY);
    host::failAllocationAfter(0);
    EXPECT_TRUE(host::isLiveBlock(attached(request))) << "the old buffer stays attached";
    freeResultSet(set);
    dlmSystem_apxFree(attached(request));

    // When the first allocation fails, the request stays as it was, with no attached flag or
    // length, and there is nothing to free.
    ServerRequest untouched = blankRequest();
    host::failAllocationAfter(1);
    EXPECT_EQ(reply_attachNew(&untouched, kDescribeTableLength), nullptr);
    host::failAllocationAfter(0);
    EXPECT_EQ(untouched.attached, 0);
    EXPECT_EQ(untouched.length, 0);
}

// Reply codes are not the internal ones: VALUE_DATE, internally 2, becomes 3, and decimals take
// the 2. Character, logical and memo share code 1. The nullable bit passes through unchanged.
TEST_F(ReplyBuilderTest, TypeWords) {
    EXPECT_EQ(replyTypeWord(VALUE_DECIMAL), 2);
    EXPECT_EQ(replyTypeWord(VALUE_DATE), 3);
    EXPECT_EQ(replyTypeWord(VALUE_INTEGER), 4);
    EXPECT_EQ(replyTypeWord(VALUE_CHARACTER), 1);
    EXPECT_EQ(replyTypeWord(VALUE_LOGICAL), 1);
    EXPECT_EQ(replyTypeWord(VALUE_MEMO | kNullableBit), 0x8001);
    EXPECT_EQ(replyTypeWord(VALUE_INTEGER | kNullableBit), 0x8004);
}

TEST_F(ReplyBuilderTest, ResultSetColumnsAndPacking) {
    ResultSet *set = newResultSet(3);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, 3);
    ColumnInfo decimal = column("PRICE", VALUE_DECIMAL, 10, 2, 1);
    ColumnInfo text = column("NAME", VALUE_CHARACTER, 20, 0, 0);
    EXPECT_EQ(setResultColumn(set, 0, &decimal, 1), 0);
    EXPECT_EQ(setResultColumn(set, 1, &text, 1), 0);
    // Valid indexes run from 0 to count - 1, so 3 and -1 are refused for a set of three.
    EXPECT_EQ(setResultColumn(set, 3, &text, 1), STATUS_FAILURE);
    EXPECT_EQ(setResultColumn(set, -1, &text, 1), STATUS_FAILURE);
    EXPECT_STREQ(set->names[0], "PRICE");
    EXPECT_EQ(set->types[0], VALUE_DECIMAL | kNullableBit);
    EXPECT_EQ(set->sizes[0], 2562);
    EXPECT_EQ(set->types[1], VALUE_CHARACTER);
    EXPECT_EQ(set->sizes[1], 20);
    // The 16-bit types and 32-bit sizes must each start at an address their element size divides.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(set->types) % 2, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(set->sizes) % 4, 0u);
    EXPECT_LE(static_cast<uint8_t *>(set->spare) - static_cast<uint8_t *>(set->block), 16 * 3 + 6);
    freeResultSet(set);
    freeResultSet(nullptr);
    EXPECT_EQ(newResultSet(-1), nullptr);
    EXPECT_EQ(newResultSet(40000), nullptr);

    int32_t type = 0;
    int32_t nullable = 0;
    uint16_t word = 0;
    // Any non-zero flag counts as nullable: 5 sets just the top bit, and 0x8000 with type 2 gives
    // 0x8002.
    packTypeNullable(&word, VALUE_DATE, 5);
    EXPECT_EQ(word, 0x8002);
    unpackTypeNullable(&type, &nullable, word);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(nullable, 1);
    // A null output is skipped, so a caller can ask for one half of the word.
    unpackTypeNullable(nullptr, &nullable, 0x0004);
    EXPECT_EQ(nullable, 0);
    int32_t packed = 0;
    packWidthDecimals(&packed, 10, 2);
    EXPECT_EQ(packed, 2562);
    packWidthDecimals(nullptr, 1, 1);
    int32_t high = 0;
    int32_t low = 0;
    unpackWidthDecimals(&high, &low, packed);
    EXPECT_EQ(high, 2560) << "the width byte stays in place";
    EXPECT_EQ(low, 2);
    EXPECT_EQ(dupString(nullptr), nullptr);
}

// Either kind of quote protects the blanks up to its partner. A quote left open protects the rest
// of the text.
TEST(SqueezeBlanksTest, BlanksOutsideQuotesGo) {
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"A + B", "A+B"},
        {"  STR( POSITION ) ", "STR(POSITION)"},
        {"A+\"x y\"", "A+\"x y\""},
        {"A + 'p q' + B", "A+'p q'+B"},
        {"", ""},
        {"'open quote a b", "'open quote a b"},
    };
    for (const Case &c : cases) {
        std::string text(c.in);
        // Works in place, and the string object keeps its old size; the result is therefore
        // compared as a C string, up to its new NUL.
        squeezeBlanks(text.data());
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    squeezeBlanks(nullptr);
}

} // namespace
