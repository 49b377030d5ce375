// The host's conversion on load as a differential test: every_kind.r
// compiled for each platform row (chosen with -f and with #pragma, and
// with byte-order and alignment pragmas, also between classes), with -o
// and -h. Every resource of its classes, loaded through the host, must
// equal the native compile's bytes, each class must carry its data
// definition, and the command-number header must be the native one.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host_control.h"
#include "portable_test_support.h"
#include "stmt_test_support.h"

namespace {

using portabletest::EntryKey;
using portabletest::Loaded;

const char kMiddleMarker[] = "/* properties may change here */";

struct Variant {
    std::string name;     // the test's name
    std::string platform; // -f argument, or "" for the default
    std::string top;      // lines put before the source
    std::string middle;   // lines put at the marked line
};

struct Row {
    const char *name;
    bool formatZero;
};

// The platform table's names, in its order.
const Row kRows[] = {
    {"4x", true},
    {"4xData", true},
    {"pc", false},
    {"pcData", false},
    {"mac", false},
    {"macData", false},
    {"clipper", false},
    {"clipperData", false},
    {"clipperEv", false},
    {"clipperX", false},
    {"sparc", false},
    {"sparcData", false},
    {"hp700", false},
    {"hp700Data", false},
    {"vax", false},
    {"vaxData", false},
    {"rs6000", false},
    {"rs6000Data", false},
    {"winNT", false},
    {"winNTData", false},
    {"native", false},
    {"nativeData", false},
    {"packedLittleEndian", false},
    {"packedLittleEndianData", false},
    {"sgimips", false},
    {"sgimipsData", false},
    {"SolarisX86", false},
    {"SolarisX86Data", false},
    {"powerMac", false},
    {"powerMacData", false},
    {"os2x86", false},
    {"os2x86Data", false},
};

void PrintTo(const Variant &variant, std::ostream *out) { *out << variant.name; }

std::vector<Variant> allVariants() {
    std::vector<Variant> variants;
    for (const Row &row : kRows) variants.push_back({std::string("switch_") + row.name, row.name, "", ""});
    for (const Row &row : kRows) {
        std::string name = row.name;
        if (name == "vax") continue; // the word abbreviates the vaxdDoubles pragma, searched first
        variants.push_back({"pragma_" + name, "", "#pragma " + name + "\n", ""});
    }
    const Variant mixes[] = {
        {"middleEndianLongs", "", "#pragma middleEndian\n", ""},
        {"vaxdDoublesOnly", "", "#pragma vaxdDoubles\n", ""},
        {"bigEndianShortsOnly", "", "#pragma bigEndian short\n", ""},
        {"bigEndianButLittleLongs", "", "#pragma bigEndian\n#pragma littleEndian long\n", ""},
        {"macWithLittleLongs", "mac", "#pragma littleEndian long\n", ""},
        {"macWithShortAlign1", "", "#pragma mac\n#pragma shortAlign 1\n", ""},
        // Rows of a two-dimensional short array whose size is not a multiple
        // of the short's alignment.
        {"macWithShortAlign4", "", "#pragma mac\n#pragma shortAlign 4\n", ""},
        // Count words aligned above a resource's usual start alignment.
        {"pcWithLongAlign8", "pc", "#pragma longAlign 8\n", ""},
        {"sparcWithDoubleAlign2", "sparc", "#pragma doubleAlign 2\n", ""},
        {"sparcMiddleEndianVaxd", "sparc", "#pragma middleEndian\n#pragma vaxdDoubles\n", ""},
        {"nativeWithCharAlign2", "", "#pragma charAlign 2\n", ""},
        {"pcWithDoubleAlign4BigEndian", "pc", "#pragma doubleAlign 4\n#pragma bigEndian\n", ""},
        {"pcThenMacTables", "pc", "", "#pragma mac\n"},
        {"macThenLittleEndianTables", "mac", "", "#pragma littleEndian\n"},
        {"nativeThenBigEndianTables", "", "", "#pragma bigEndian\n#pragma longAlign 2\n"},
        {"vaxThenPushedSparc", "vax", "", "#pragma pushDataProps\n#pragma sparc\n"},
    };
    for (const Variant &v : mixes) variants.push_back(v);
    return variants;
}

std::string sourceFor(const Variant &variant) {
    std::string text = portabletest::readWholeFile(EVERY_KIND_SOURCE);
    size_t marker = text.find(kMiddleMarker);
    if (marker != std::string::npos) text.replace(marker, sizeof kMiddleMarker - 1, variant.middle);
    return variant.top + text;
}

struct Compiled {
    stmttest::Result result;
    std::vector<EntryKey> entries; // every entry, 'dDef' included
    std::string readerProblems;
    std::string header;
    std::vector<Loaded> loaded; // the resources of entries, through the host
};

Compiled compileAndLoad(const stmttest::Folder &folder, const Variant &variant) {
    Compiled c;
    folder.write("every_kind.r", sourceFor(variant));
    std::vector<std::string> switches = {"-o", "-ho" + folder.path("out.h")};
    if (!variant.platform.empty()) switches.push_back("-f" + variant.platform);
    c.result = folder.compile("every_kind.r", switches);
    c.entries = portabletest::entriesOf(folder.path("out.rsc"), c.readerProblems);
    c.header = portabletest::readWholeFile(folder.path("out.h"));
    c.loaded = portabletest::loadThroughHost(folder.path("out.rsc"), c.entries);
    return c;
}

const Compiled &nativeCompile() {
    static stmttest::Folder folder;
    static Compiled native = compileAndLoad(folder, {"native", "", "", ""});
    return native;
}

std::vector<EntryKey> resourcesOnly(const std::vector<EntryKey> &entries) {
    std::vector<EntryKey> out;
    for (const EntryKey &e : entries)
        if (e.type != "dDef") out.push_back(e);
    return out;
}

// The classes of every_kind.r, in the order of their first resource.
const char *const kClasses[] = {"eVry", "pLst", "wGht", "sMal", "wOrd", "nUms",
                                "tExt", "tRip", "mIds", "CmdT", "CmdX"};

class ConversionDifferential : public ::testing::TestWithParam<Variant> {};

TEST_P(ConversionDifferential, ResourcesAndHeaderEqualTheNativeCompile) {
    const Variant &variant = GetParam();
    const Compiled &native = nativeCompile();
    ASSERT_EQ(native.result.status, 0) << native.result.messages;

    size_t blocksBefore = host::liveBlockCount();
    stmttest::Folder folder;
    Compiled c = compileAndLoad(folder, variant);
    EXPECT_EQ(host::liveBlockCount(), blocksBefore) << "blocks left on the host heap";
    ASSERT_EQ(c.result.status, 0) << c.result.messages;
    EXPECT_EQ(c.result.messages, native.result.messages);
    EXPECT_EQ(c.readerProblems, "");

    // The same resources in the same order; a data definition per class
    // unless the whole file is of format 0.
    std::vector<EntryKey> resources = resourcesOnly(c.entries);
    ASSERT_EQ(resources.size(), resourcesOnly(native.entries).size());
    for (size_t i = 0; i < resources.size(); ++i) {
        EXPECT_EQ(resources[i].type, resourcesOnly(native.entries)[i].type) << "entry " << i;
        EXPECT_EQ(resources[i].id, resourcesOnly(native.entries)[i].id) << "entry " << i;
    }
    // A format-0 row, by switch or pragma, makes the compile write no
    // definitions (the file stays of the format it was opened with).
    bool formatZero = false;
    for (const Row &row : kRows)
        if (row.formatZero &&
            (variant.platform == row.name || variant.top == std::string("#pragma ") + row.name + "\n"))
            formatZero = true;
    std::set<int32_t> definitions;
    for (const EntryKey &e : c.entries)
        if (e.type == "dDef") definitions.insert(e.id);
    std::set<int32_t> expectedDefinitions;
    if (!formatZero)
        for (const char *cls : kClasses)
            expectedDefinitions.insert(static_cast<int32_t>(portabletest::typeIdOf(cls)));
    EXPECT_EQ(definitions, expectedDefinitions);

    // Every resource through the host, against the native bytes.
    for (size_t i = 0, n = 0; i < c.entries.size(); ++i) {
        if (c.entries[i].type == "dDef") continue;
        const Loaded &mine = c.loaded[i];
        const Loaded *theirs = nullptr;
        for (size_t j = 0, k = 0; j < native.entries.size(); ++j)
            if (native.entries[j].type != "dDef" && k++ == n) theirs = &native.loaded[j];
        ++n;
        ASSERT_NE(theirs, nullptr);
        std::string where = c.entries[i].type + " " + std::to_string(c.entries[i].id);
        EXPECT_TRUE(mine.found) << where << ": " << mine.failure;
        EXPECT_EQ(portabletest::hexOf(mine.bytes), portabletest::hexOf(theirs->bytes)) << where;
    }

    EXPECT_EQ(c.header, native.header);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ConversionDifferential, ::testing::ValuesIn(allVariants()),
                         [](const ::testing::TestParamInfo<Variant> &info) { return info.param.name; });

// The reference itself: the native file's resources come through the host
// as stored, every class has its definition, and the header holds every
// command of both tables.
TEST(ConversionReference, NativeResourcesComeAsStored) {
    const Compiled &native = nativeCompile();
    ASSERT_EQ(native.result.status, 0) << native.result.messages;
    EXPECT_EQ(native.readerProblems, "");
    std::string file = native.result.output;
    ASSERT_EQ(resourcesOnly(native.entries).size(), 20u);
    for (size_t i = 0; i < native.entries.size(); ++i) {
        const EntryKey &e = native.entries[i];
        ASSERT_TRUE(native.loaded[i].found) << e.type << " " << e.id << ": " << native.loaded[i].failure;
        EXPECT_NE(native.loaded[i].bytes, "") << e.type << " " << e.id;
        ASSERT_LE(e.offset + e.size, file.size());
        EXPECT_EQ(portabletest::hexOf(native.loaded[i].bytes),
                  portabletest::hexOf(file.substr(e.offset, e.size)))
            << e.type << " " << e.id;
    }
}

TEST(ConversionReference, NativeHeaderHoldsEveryCommand) {
    const Compiled &native = nativeCompile();
    const char *const blocks[] = {
        "#define CMD_PLACE                               0x01000000  /* PLACEMENT */ \n"
        "#define CMD_PLACE_LINE                          0x01010000  /* PLACEMENT */ \n"
        "#define CMD_PLACE_CIRCLE                        0x01020000  /* PLACEMENT */ \n"
        "#define CMD_PLACE_CIRCLE_CENTER                 0x01020500  /* PLACEMENT */ \n"
        "#define CMD_VIEW                                0x03000000  /* VIEWING */ \n"
        "#define CMD_VIEW_ZOOM                           0x03010000  /* VIEWING */ \n"
        "#define CMD_VIEW_PAN                            0x03020000  /* PLOT */ \n"
        "#define CMD_BIG                                 0xc8000000  /* WINDOWMAN */ \n"
        "#define CMD_REQUIRED                            0x04000000  /* class 0 */ \n"
        "#define CMD_ODD                                 0x05000000  /* class 28 */ \n",
        "#define CMD_EXTENDED                            0x06000000  /* FENCE */ \n"
        "#define CMD_EXTENDED_INNER                      0x06010000  /* FENCE */ \n"
        "#define CMD_NEEDED                              0x07000000  /* PARAMETERS */ \n",
    };
    for (const char *block : blocks) EXPECT_NE(native.header.find(block), std::string::npos) << native.header;
    EXPECT_EQ(native.header.size(), std::string(blocks[0]).size() + std::string(blocks[1]).size())
        << native.header;
}

} // namespace
