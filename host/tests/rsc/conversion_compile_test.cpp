// Conversion on load of files made by `tessa mkres`: one source with every
// scalar kind, bit-field units, nested structs, fixed and open arrays,
// strings and members after open arrays, compiled for other platforms (with
// -f and with byte-order pragmas), loads through the host as the same bytes
// as the native compile; files without usable definitions (format 0, -zs)
// come as stored; string lists made for other platforms are read in the
// native layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apx_datadef.h"
#include "apx_resource.h"
#include "apx_rscfile.h"
#include "host_control.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const char kSource[] =
    "typedef struct { char a; short b; } Inner;\n"
    "typedef struct {\n"
    "  char c; short s; long l; double d; unsigned char uc; unsigned short us;\n"
    "  unsigned long ul; Inner in; char str[5]; unsigned short ba : 4; unsigned short bb : 12;\n"
    "  unsigned long la : 20; unsigned long lb : 12; double pair[2]; Inner inners[2]; long open[];\n"
    "} All;\n"
    "resourceclass All 0x416c6c31;\n"
    "All 1 = { 0x11, 0x2233, 0x44556677, 1.5, 0x88, 0x99AA, 0xBBCCDDEE, { 0x12, 0x3456 },\n"
    "          \"abcd\", 5, 0xABC, 0x12345, 0xFED, { 0.1, -3.75 }, { { 1, 2 }, { 3, 4 } }, { 7, 8 } },\n"
    "      2 = { 1, 2, 3, 4.0, 5, 6, 7, { 8, 9 }, \"x\", 1, 2, 3, 4, { 5, 6 }, { { 7, 8 }, { 9, 10 } }, { } "
    "};\n"
    "typedef struct { long id; char name[]; } Named;\n"
    "resourceclass Named 0x4e616d31;\n"
    "Named 1 = { 7, \"hello\" }, 2 = { 8, \"\" };\n"
    "typedef struct { char tag; double values[]; } Series;\n"
    "resourceclass Series 0x53657231;\n"
    "Series 1 = { 'x', { 1.5, -2.0, 1e30 } };\n"
    "typedef struct { short n; Inner items[]; } List;\n"
    "resourceclass List 0x4c737431;\n"
    "List 1 = { 3, { { 1, 2 }, { 3, 4 }, { 5, 6 } } };\n"
    "typedef struct { char s[]; long after; short last; } After;\n"
    "resourceclass After 0x41667431;\n"
    "After 1 = { \"abc\", 0x1234, 0x5678 };\n"
    "typedef struct { short s[]; double d; } Shorts;\n"
    "resourceclass Shorts 0x53687431;\n"
    "Shorts 1 = { { 1, 2, 3 }, 4.5 };\n"
    "typedef long Num;\n"
    "resourceclass Num 0x4e756d31;\n"
    "Num 1 = 0x01020304;\n"
    "typedef double Dbl;\n"
    "resourceclass Dbl 0x44626c31;\n"
    "Dbl 1 = 0.1;\n";

struct Loaded {
    uint32_t type;
    int32_t id;
};
const Loaded kResources[] = {{rsc::typeId("All1"), 1}, {rsc::typeId("All1"), 2}, {rsc::typeId("Nam1"), 1},
                             {rsc::typeId("Nam1"), 2}, {rsc::typeId("Ser1"), 1}, {rsc::typeId("Lst1"), 1},
                             {rsc::typeId("Aft1"), 1}, {rsc::typeId("Num1"), 1}, {rsc::typeId("Dbl1"), 1},
                             {rsc::typeId("Sht1"), 1}};

class ConversionCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tessa-rscconvc-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        baseline_ = host::liveBlockCount();
    }
    void TearDown() override {
        EXPECT_EQ(host::liveBlockCount(), baseline_);
        fs::remove_all(dir_);
    }

    // Compiles prelude + kSource with the switches; the file's path, or ""
    // when the compile failed.
    std::string compile(const std::string &name, const std::string &switches, const std::string &prelude) {
        fs::path source = dir_ / (name + ".r");
        fs::path out = dir_ / (name + ".rsc");
        std::ofstream(source) << prelude << kSource;
        std::string command = std::string(TESSA_PROGRAM) + " mkres " + switches + " -o " + out.string() +
                              " " + source.string() + " >/dev/null";
        if (std::system(command.c_str()) != 0 || !fs::exists(out)) return "";
        return out.string();
    }

    // Every resource of kResources as the host loads it.
    std::vector<Bytes> loadAll(const std::string &path) {
        std::vector<Bytes> all;
        RscFileHandle handle = 0;
        EXPECT_EQ(apxResource_openFile(&handle, path.c_str(), 0), 0) << path;
        for (const Loaded &r : kResources) {
            void *block = apxResource_load(handle, r.type, r.id);
            uint32_t size = 0;
            if (block) {
                EXPECT_EQ(apxResource_query(&size, block, 1), 0);
            }
            all.push_back(block ? Bytes(static_cast<uint8_t *>(block), static_cast<uint8_t *>(block) + size)
                                : Bytes{0xDE, 0xAD});
            apxResource_free(block);
        }
        apxResource_closeFile(handle);
        return all;
    }

    // Whether every class of kResources has a data definition in the file.
    bool hasDefinitions(const std::string &path) {
        RscFileHandle handle = 0;
        if (apxResource_openFile(&handle, path.c_str(), 0) != 0) return false;
        bool all = true;
        for (const Loaded &r : kResources) {
            void *def = apxResource_load(handle, rsc::kDataDefType, static_cast<int32_t>(r.type));
            uint32_t size = 0;
            if (def) apxResource_query(&size, def, 1);
            all = all && def && size > rsc::kDataDefCountSize;
            apxResource_free(def);
        }
        apxResource_closeFile(handle);
        return all;
    }

    fs::path dir_;
    size_t baseline_ = 0;
};

struct PlatformCase {
    const char *name;
    const char *switches;
    const char *prelude;
};

const PlatformCase kPlatforms[] = {
    {"mac", "-fmac", ""},
    {"vax", "-fvax", ""},
    {"pc", "-fpc", ""},
    {"sparc", "-fsparc", ""},
    {"rs6000", "-frs6000", ""},
    {"hp700", "-fhp700", ""},
    {"powerMac", "-fpowerMac", ""},
    {"SolarisX86", "-fSolarisX86", ""},
    {"packedLittleEndian", "-fpackedLittleEndian", ""},
    {"clipperEv", "-fclipperEv", ""},
    {"middle-endian longs", "-fpc", "#pragma middleEndian\n"},
    {"mac with little-endian longs", "-fmac", "#pragma littleEndian long\n"},
    {"native with big-endian shorts and VAX-D doubles", "-fnative",
     "#pragma bigEndian short\n#pragma vaxdDoubles\n"},
    {"native with doubles at 4", "-fnative", "#pragma doubleAlign 4\n"},
    {"native with longs and doubles at 2", "-fnative", "#pragma longAlign 2\n#pragma doubleAlign 2\n"},
};

TEST_F(ConversionCompileTest, EveryPlatformLoadsAsTheNativeCompile) {
    std::string native = compile("native", "-fnative", "");
    ASSERT_FALSE(native.empty());
    std::vector<Bytes> expected = loadAll(native);
    for (const PlatformCase &p : kPlatforms) {
        SCOPED_TRACE(p.name);
        std::string file = compile("p", p.switches, p.prelude);
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(hasDefinitions(file));
        std::vector<Bytes> got = loadAll(file);
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "resource " << i;
    }
}

TEST_F(ConversionCompileTest, FilesWithoutDefinitionsComeAsStored) {
    std::string native = compile("native", "-fnative", "");
    ASSERT_FALSE(native.empty());
    std::vector<Bytes> expected = loadAll(native);
    // Format 0 has the native layout and no definitions; -zs leaves definitions without entries.
    for (const char *switches : {"-f4x", "-fnative -zs"}) {
        SCOPED_TRACE(switches);
        std::string file = compile("p", switches, "");
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(loadAll(file), expected);
    }
    std::string mac = compile("mac", "-fmac -zs", "");
    ASSERT_FALSE(mac.empty());
    std::vector<Bytes> stored = loadAll(mac);
    EXPECT_NE(stored, expected);
    EXPECT_EQ(stored[7], (Bytes{1, 2, 3, 4})); // the long 0x01020304 big-endian, as stored
}

TEST_F(ConversionCompileTest, TheNativeCompileLoadsWhole) {
    std::string native = compile("native", "-fnative", "");
    ASSERT_FALSE(native.empty());
    EXPECT_TRUE(hasDefinitions(native));
    for (const Bytes &loaded : loadAll(native)) EXPECT_NE(loaded, (Bytes{0xDE, 0xAD}));
}

TEST_F(ConversionCompileTest, StringListsOfEveryPlatformAreRead) {
    std::ofstream(dir_ / "messages.r")
        << "#include \"apx_stringlist_rsc.h\"\n"
           "StringListBody 1 = {1, {{2001, \"first\"}, {2013, \"last one\"}}};\n";
    for (const char *platform : {"-fnative", "-fmac", "-fvax", "-fpc", "-fsparc", "-f4x"}) {
        SCOPED_TRACE(platform);
        fs::path out = dir_ / "msg.rsc";
        std::string command = std::string(TESSA_PROGRAM) + " mkres " + platform + " -i " + HOSTAPI_DIR +
                              " -o " + out.string() + " " + (dir_ / "messages.r").string() + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        RscFileHandle handle = 0;
        ASSERT_EQ(apxResource_openFile(&handle, out.string().c_str(), 0), 0);
        char text[APX_MAX_STRING_LIST_TEXT];
        ASSERT_EQ(apxResource_loadFromStringList(text, handle, 1, 2001), 0);
        EXPECT_STREQ(text, "first");
        ASSERT_EQ(apxResource_loadFromStringList(text, handle, 1, 2013), 0);
        EXPECT_STREQ(text, "last one");
        EXPECT_NE(apxResource_loadFromStringList(text, handle, 1, 5), 0);
        apxResource_closeFile(handle);
    }
}

} // namespace
