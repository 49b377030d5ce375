// The platform table, name-table matching, the data-property pragmas and
// their effect on the built-in type nodes, and the look-ups by format
// number and platform name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/data_props.h"
#include "data/name_table.h"
#include "driver/front_end_text.h"
#include "lex/token_stream.h"
#include "parse/type_nodes.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

struct PlatformRow {
    const char *name;
    int32_t format;
    DataProps props;
};

// The platform rows in table order.
const PlatformRow kPlatforms[] = {
    {"4x", 0, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"4xData", 0, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"pc", 1, {1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {"pcData", 1, {1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {"mac", 3, {1, 2, 2, 2, 2, 2, 1, 2, 1}},
    {"macData", 3, {1, 2, 2, 2, 2, 2, 1, 2, 1}},
    {"clipper", 2, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"clipperData", 2, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"clipperEv", 20, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"clipperX", 21, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"sparc", 4, {1, 2, 4, 4, 4, 8, 1, 2, 1}},
    {"sparcData", 4, {1, 2, 4, 4, 4, 8, 1, 2, 1}},
    {"hp700", 6, {1, 2, 4, 4, 4, 8, 1, 2, 1}},
    {"hp700Data", 6, {1, 2, 4, 4, 4, 8, 1, 2, 1}},
    {"vax", 5, {1, 1, 1, 1, 1, 1, 0, 0, 2}},
    {"vaxData", 5, {1, 1, 1, 1, 1, 1, 0, 0, 2}},
    {"rs6000", 9, {1, 2, 4, 4, 4, 4, 1, 2, 1}},
    {"rs6000Data", 9, {1, 2, 4, 4, 4, 4, 1, 2, 1}},
    {"winNT", 10, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"winNTData", 10, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"native", 10, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"nativeData", 10, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"packedLittleEndian", 1, {1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {"packedLittleEndianData", 1, {1, 1, 1, 1, 1, 1, 0, 0, 0}},
    {"sgimips", 7, {1, 2, 4, 4, 4, 8, 1, 2, 1}},
    {"sgimipsData", 7, {1, 2, 4, 4, 4, 8, 1, 2, 1}},
    {"SolarisX86", 12, {1, 2, 4, 4, 4, 4, 0, 0, 0}},
    {"SolarisX86Data", 12, {1, 2, 4, 4, 4, 4, 0, 0, 0}},
    {"powerMac", 14, {1, 2, 4, 4, 4, 4, 1, 2, 1}},
    {"powerMacData", 14, {1, 2, 4, 4, 4, 4, 1, 2, 1}},
    {"os2x86", 16, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
    {"os2x86Data", 16, {1, 2, 4, 4, 4, 8, 0, 0, 0}},
};

// Compares raw bytes, which equals a comparison by member only while DataProps has no padding.
bool sameProps(const DataProps &a, const DataProps &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Puts a blank after each of the nine values, the last included, so the expected texts in the
// tests below end in a blank too.
std::string propsText(const DataProps &p) {
    std::string out;
    for (int32_t value : {p.charAlign, p.shortAlign, p.longAlign, p.intAlign, p.floatAlign, p.doubleAlign,
                          p.shortOrder, p.longOrder, p.doubleOrder})
        out += std::to_string(value) + " ";
    return out;
}

// The alignments and byte orders the built-in nodes carry, as one text:
// char uchar short ushort long ulong void function double / orders.
std::string builtinsText() {
    // The char nodes appear only before the slash, as their byte order is not listed. The native
    // platform gives "1 1 2 2 4 4 4 4 8 / 0 0 0 0 0 0 0".
    std::string out;
    for (const TypeNode *node : {&type_char, &type_unsignedChar, &type_short, &type_unsignedShort, &type_long,
                                 &type_unsignedLong, &type_void, &type_function, &type_double})
        out += std::to_string(node->alignment) + " ";
    out += "/";
    for (const TypeNode *node : {&type_short, &type_unsignedShort, &type_long, &type_unsignedLong, &type_void,
                                 &type_function, &type_double})
        out += " " + std::to_string(node->byteOrder);
    return out;
}

// The state at the end of one run, copied out as plain values so that it can be compared after the
// front end has returned.
struct Observed {
    std::string props;
    int32_t format;
    std::string builtins;
    std::string messages;
};

// Runs the text (its #pragma lines) through the front end and reads the
// properties at its end.
Observed afterPragmas(const std::string &text, const char *platform = nullptr) {
    Observed seen{};
    frontEndText_run(text, {}, [&] {
        if (platform) nameTable_dispatch(dataFormat_platformTable, platform, std::strlen(platform));
        while (lex_advance() != TOK_EOF) {}
        seen.props = propsText(dataFormat_currentProps());
        seen.format = dataFormat_currentFormat();
        seen.builtins = builtinsText();
    });
    // A null buffer text counts as no messages, which lets the tests compare with "".
    const char *printed = messageBufferText();
    seen.messages = printed ? printed : "";
    return seen;
}

TEST(PlatformTable, RowsInOrderWithTheirRecords) {
    size_t index = 0;
    for (const NameTableRow *row = dataFormat_platformTable; row->name; ++row, ++index) {
        // Stops the test before kPlatforms is indexed past its end, should the real table have
        // more rows.
        ASSERT_LT(index, std::size(kPlatforms));
        const PlatformRow &expected = kPlatforms[index];
        EXPECT_STREQ(row->name, expected.name);
        const auto *record = static_cast<const DataFormatRecord *>(row->argument);
        ASSERT_NE(record, nullptr) << row->name;
        EXPECT_EQ(record->formatNumber, expected.format) << row->name;
        EXPECT_EQ(propsText(record->props), propsText(expected.props)) << row->name;
    }
    // The loop ends at the row with a null name, so a table that is too short would pass every
    // check above; only this count catches it.
    EXPECT_EQ(index, std::size(kPlatforms));
}

TEST(PlatformTable, EveryRowSelectedByPragmaSetsPropsFormatAndBuiltins) {
    for (const PlatformRow &row : kPlatforms) {
        // The word vax begins the data-property row vaxdDoubles, which is
        // searched first: it is that pragma (shown below).
        if (std::strcmp(row.name, "vax") == 0) continue;
        Observed seen = afterPragmas(std::string("#pragma ") + row.name + "\n");
        EXPECT_EQ(seen.props, propsText(row.props)) << row.name;
        EXPECT_EQ(seen.format, row.format) << row.name;
        const DataProps &p = row.props;
        std::string builtins;
        // Void and function follow the long class, so longAlign stands four times here and
        // longOrder four times below. For mac the whole text is "1 1 2 2 2 2 2 2 2 / 1 1 2 2 2 2
        // 1".
        for (int32_t a : {p.charAlign, p.charAlign, p.shortAlign, p.shortAlign, p.longAlign, p.longAlign,
                          p.longAlign, p.longAlign, p.doubleAlign})
            builtins += std::to_string(a) + " ";
        builtins += "/";
        for (int32_t o :
             {p.shortOrder, p.shortOrder, p.longOrder, p.longOrder, p.longOrder, p.longOrder, p.doubleOrder})
            builtins += " " + std::to_string(o);
        EXPECT_EQ(seen.builtins, builtins) << row.name;
        EXPECT_EQ(seen.messages, "") << row.name;
    }
}

// A word matches a row when the row's name begins with it, not the other way round: "po" finds
// powerMac, but "macDataX" finds nothing although mac and macData both begin it. Only the given
// length counts, so "sparc junk" with length 5 is just "sparc".
TEST(NameTable, FirstRowThatBeginsWithTheWordWins) {
    struct Case {
        const char *word;
        size_t length;
        int32_t format; // -1: no row
    } cases[] = {
        {"", 0, 0},          // the first row, 4x
        {"p", 1, 1},         // pc before packedLittleEndian and powerMac
        {"po", 2, 14},       // powerMac
        {"na", 2, 10},       // native, as the driver selects it at start-up
        {"clipperE", 8, 20}, // clipperEv
        {"macDataX", 8, -1}, // longer than every name it begins with
        {"Mac", 3, -1},      // case matters
        {"sparc junk", 5, 4},
    };
    for (const Case &c : cases) {
        int32_t format = -1;
        int result = 0;
        frontEndText_run("", {}, [&] {
            // Format -1 belongs to no platform, so finding it afterwards proves that no row was
            // applied. Without it, a failed match would show whatever format was in force before.
            dataFormat_setProps({{0, 0, 0, 0, 0, 0, 0, 0, 0}, -1});
            result = nameTable_dispatch(dataFormat_platformTable, c.word, c.length);
            format = dataFormat_currentFormat();
        });
        EXPECT_EQ(result, c.format < 0 ? NAME_TABLE_NOT_FOUND : 0) << c.word;
        EXPECT_EQ(format, c.format) << c.word;
    }
}

TEST(DataPropertyPragmas, ByteOrdersAndAlignments) {
    struct Case {
        const char *platform; // selected first, or null for native
        const char *text;
        // The nine values in the order of propsText: alignments of char, short, long, int, float
        // and double, then the orders of short, long and double.
        const char *props;
        const char *messages;
    } cases[] = {
        {"mac", "#pragma littleEndian long\n", "1 2 2 2 2 2 1 0 1 ", ""},
        {"mac", "#pragma littleEndian\n", "1 2 2 2 2 2 0 0 0 ", ""},
        {"mac", "#pragma littleEndian quad\n", "1 2 2 2 2 2 1 2 1 ", ""},
        {nullptr, "#pragma bigEndian\n", "1 2 4 4 4 8 1 2 1 ", ""},
        {nullptr, "#pragma bigEndian short\n", "1 2 4 4 4 8 1 0 0 ", ""},
        {nullptr, "#pragma bigEndian double\n", "1 2 4 4 4 8 0 0 1 ", ""},
        {nullptr, "#pragma middleEndian\n", "1 2 4 4 4 8 0 1 0 ", ""},
        {nullptr, "#pragma vaxdDoubles\n", "1 2 4 4 4 8 0 0 2 ", ""},
        {nullptr, "#pragma shortAlign 0\n", "1 1 4 4 4 8 0 0 0 ", ""},
        {nullptr, "#pragma shortAlign\n", "1 1 4 4 4 8 0 0 0 ", ""},
        {nullptr, "#pragma shortAlign -4\n", "1 1 4 4 4 8 0 0 0 ", ""},
        {nullptr, "#pragma longAlign 2\n#pragma doubleAlign 4\n", "1 2 2 4 4 4 0 0 0 ", ""},
        {nullptr, "#pragma charAlign 128\n#pragma intAlign 16\n#pragma floatAlign 8\n",
         "128 2 4 16 8 8 0 0 0 ", ""},
        {nullptr, "#pragma longAlign 3\n", "1 2 4 4 4 8 0 0 0 ",
         "text.r(1) : warning: #pragma directive ignored.\n"},
        {nullptr, "\n#pragma doubleAlign 256\n", "1 2 4 4 4 8 0 0 0 ",
         "text.r(2) : warning: #pragma directive ignored.\n"},
        {nullptr, "#pragma shortAlign 99999999999999999999\n", "1 2 4 4 4 8 0 0 0 ",
         "text.r(1) : warning: #pragma directive ignored.\n"},
        {"vax", "#pragma pushDataProps\n#pragma sparc\n#pragma popDataProps\n", "1 1 1 1 1 1 0 0 2 ", ""},
        {nullptr, "#pragma pushDataProps\n#pragma pc\n#pragma pushDataProps\n#pragma popDataProps\n",
         "1 2 4 4 4 8 0 0 0 ", "text.r(3) : warning: Data properties cannot be pushed again\n"},
        {nullptr, "#pragma popDataProps\n", "1 2 4 4 4 8 0 0 0 ",
         "text.r(1) : warning: There are no pushed properties to be popped\n"},
    };
    // Only one set of properties can be pushed. In the case with two pushes, the second draws the
    // warning and leaves the saved set alone, so the pop brings back native's "1 2 4 4 4 8"; had
    // it saved again, the pop would give pc's six ones.
    for (const Case &c : cases) {
        Observed seen = afterPragmas(c.text, c.platform);
        EXPECT_EQ(seen.props, c.props) << c.text;
        EXPECT_EQ(seen.messages, c.messages) << c.text;
    }
}

TEST(DataPropertyPragmas, TheWordVaxIsTheDoubleOrderPragma) {
    Observed seen = afterPragmas("#pragma vax\n");
    EXPECT_EQ(seen.props, "1 2 4 4 4 8 0 0 2 ");
    // The format stays native's 10, where the platform row would have set 5: only the double order
    // changed.
    EXPECT_EQ(seen.format, 10);
    // Matching minds case, so vaxData is no beginning of vaxdDoubles and gets through to the
    // platform table.
    seen = afterPragmas("#pragma vaxData\n");
    EXPECT_EQ(seen.props, "1 1 1 1 1 1 0 0 2 ");
    EXPECT_EQ(seen.format, 5);
}

// The pop brings the native alignments and orders back but leaves mac's format number 3, so
// properties and format can disagree after a pop.
TEST(DataPropertyPragmas, FormatNumberIsNotPushed) {
    Observed seen = afterPragmas("#pragma pushDataProps\n#pragma mac\n#pragma popDataProps\n");
    EXPECT_EQ(seen.props, "1 2 4 4 4 8 0 0 0 ");
    EXPECT_EQ(seen.format, 3);
}

// Only the fifth property, the float alignment, moves from 4 to 2; the listed nodes keep their
// native values.
TEST(DataPropertyPragmas, FloatAlignmentChangesNoType) {
    Observed seen = afterPragmas("#pragma floatAlign 2\n");
    EXPECT_EQ(seen.props, "1 2 4 4 2 8 0 0 0 ");
    EXPECT_EQ(seen.builtins, "1 1 2 2 4 4 4 4 8 / 0 0 0 0 0 0 0");
}

TEST(DataPropertyPragmas, ByteOrderWordFollowedByABlankSelectsNothing) {
    DataProps props{};
    frontEndText_run("", {}, [&] {
        // The length 9 covers just "bigEndian", and the operand is read from the text behind it.
        // The blank after "long" keeps it from matching, and it does not count as a missing
        // operand either, which would have set the orders to 1 2 1.
        nameTable_dispatch(dataFormat_propertyPragmas, "bigEndian long ", 9);
        props = dataFormat_currentProps();
    });
    EXPECT_EQ(propsText(props), "1 2 4 4 4 8 0 0 0 ");
}

TEST(DataFormatLookups, ByNumberAndByName) {
    for (const PlatformRow &row : kPlatforms) {
        const DataProps *props = dataFormat_propsOf(row.format);
        ASSERT_NE(props, nullptr) << row.name;
        // The first row of the number: packedLittleEndian gives pc's, winNT's serves native.
        const PlatformRow *first = nullptr;
        // There is no break, so the test on first is what keeps the earliest match. It cannot stay
        // null, because the row itself is among the candidates. For sparcData it ends at sparc,
        // whose name is then the one expected for format 4.
        for (const PlatformRow &candidate : kPlatforms)
            if (candidate.format == row.format && !first) first = &candidate;
        EXPECT_TRUE(sameProps(*props, first->props)) << row.name;
        EXPECT_STREQ(dataFormat_platformName(row.format), first->name);
        EXPECT_EQ(dataFormat_formatNumber(row.name), row.format);
    }
    // No row has format 8: the properties come back null, but the name is still a printable text.
    EXPECT_EQ(dataFormat_propsOf(8), nullptr);
    EXPECT_STREQ(dataFormat_platformName(8), "not recognized");
    EXPECT_EQ(dataFormat_formatNumber("amiga"), DATA_FORMAT_NATIVE);
    // Look-up by name needs the whole name, unlike the name-table dispatch, where "ma" would
    // select mac.
    EXPECT_EQ(dataFormat_formatNumber("ma"), DATA_FORMAT_NATIVE);
}

TEST(DataFormatState, SaveRestoreAndPacked) {
    std::string packed, restored;
    int32_t formatAfter = 0;
    frontEndText_run("", {}, [&] {
        nameTable_dispatch(dataFormat_platformTable, "mac", 3);
        DataProps saved;
        dataFormat_saveProps(saved);
        dataFormat_usePacked();
        // Both texts joined: nine properties, then nine node alignments, a slash and seven node
        // orders. This shows that packing and restoring reach the built-in nodes as well as the
        // current properties.
        packed = propsText(dataFormat_currentProps()) + builtinsText();
        dataFormat_restoreProps(saved);
        restored = propsText(dataFormat_currentProps()) + builtinsText();
        formatAfter = dataFormat_currentFormat();
    });
    EXPECT_EQ(packed, "1 1 1 1 1 1 0 0 0 1 1 1 1 1 1 1 1 1 / 0 0 0 0 0 0 0");
    EXPECT_EQ(restored, "1 2 2 2 2 2 1 2 1 1 1 2 2 2 2 2 2 2 / 1 1 2 2 2 2 1");
    EXPECT_EQ(formatAfter, 1); // the format number is not part of the saved properties
}

// The answers are joined as single digits in the order of kinds. The rs6000 row aligns doubles to
// 4 rather than 8, hence "1244", and a char has order 0 even on this big-endian platform, hence
// "0121".
TEST(DataFormatState, TypeAlignmentAndByteOrderOfKinds) {
    int align[4] = {}, order[4] = {};
    frontEndText_run("", {}, [&] {
        nameTable_dispatch(dataFormat_platformTable, "rs6000", 6);
        int kinds[4] = {KIND_UCHAR, KIND_USHORT, KIND_ULONG, KIND_DOUBLE};
        for (int i = 0; i < 4; ++i) {
            align[i] = dataFormat_typeAlignment(kinds[i]);
            order[i] = dataFormat_typeByteOrder(kinds[i]);
        }
    });
    EXPECT_EQ(std::to_string(align[0]) + std::to_string(align[1]) + std::to_string(align[2]) +
                  std::to_string(align[3]),
              "1244");
    EXPECT_EQ(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]) +
                  std::to_string(order[3]),
              "0121");
}

} // namespace
