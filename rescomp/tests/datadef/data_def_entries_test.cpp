// The 'dDef' resources of whole compiles by `tessa mkres`, read back by the
// independent reader: the entries of scalars under several platforms and
// byte-order pragmas, structs with their start and end entries, open and
// nested arrays, arrays of structs, bit-field groups (whose unit entries
// carry the little-endian attribute on every target), top-level open
// arrays; one definition per class, at -r's resourceclass statement or at
// the first resource; none in format 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datadef_test_support.h"

namespace {

using ddtest::Entry;

struct EntriesCase {
    const char *what;
    const char *switches;
    const char *source; // class 1 is the one examined
    std::vector<Entry> entries;
};

// Flag values: FIRSTMEM | S_ALIGN(code) is 2 + 4 * code; ARRAYMEM is 1.
const EntriesCase kCases[] = {
    {"a long under the native platform", "", "typedef long L; resourceclass L 1; L 1 = 5;", {{3, 4, 0, 0}}},
    {"a long under sparc is big-endian",
     "-fsparc",
     "typedef long L; resourceclass L 1; L 1 = 5;",
     {{3, 4, 2, 0}}},
    {"a long after the middleEndian pragma",
     "-fmac",
     "#pragma middleEndian\ntypedef long L; resourceclass L 1; L 1 = 5;",
     {{3, 2, 1, 0}}},
    {"a short under mac", "-fmac", "typedef short S; resourceclass S 1; S 1 = 5;", {{2, 2, 1, 0}}},
    {"a char under mac has no byte order",
     "-fmac",
     "typedef char C; resourceclass C 1; C 1 = 5;",
     {{1, 1, 0, 0}}},
    {"a double under vax", "-fvax", "typedef double D; resourceclass D 1; D 1 = 1.5;", {{4, 1, 2, 0}}},
    {"a double under the pc row", "-fpc", "typedef double D; resourceclass D 1; D 1 = 1.5;", {{4, 1, 0, 0}}},
    {"a char and a double under mac",
     "-fmac",
     "typedef struct { char c; double d; } S; resourceclass S 1; S 1 = {1, 2.0};",
     {{7, 2, 0, 4}, {1, 2, 0, 2 + 16}, {4, 2, 1, 0}, {8, 2, 1, 4}}},
    {"a char and a double under the native platform",
     "",
     "typedef struct { char c; double d; } S; resourceclass S 1; S 1 = {1, 2.0};",
     {{7, 8, 0, 4}, {1, 8, 0, 2 + 16}, {4, 8, 0, 0}, {8, 8, 1, 4}}},
    {"an open char array after a long",
     "",
     "typedef struct { long n; char name[]; } S; resourceclass S 1; S 1 = {1, \"abc\"};",
     {{7, 4, 0, 3}, {3, 4, 0, 2 + 12}, {3, 4, 0, 0}, {5, 0, 0, 1}, {1, 1, 0, 1}, {8, 4, 3, 3}}},
    // The struct's class is its element's (1); its alignment is at least 4
    // for the variable-sized member. The count and the element both take
    // the FIRSTMEM class.
    {"an open char array as the only member",
     "",
     "typedef struct { char name[]; } S; resourceclass S 1; S 1 = {\"abc\"};",
     {{7, 4, 0, 1}, {3, 1, 0, 2 + 4}, {5, 0, 0, 1}, {1, 1, 0, 2 + 4 + 1}, {8, 1, 1, 1}}},
    {"unsigned short bit fields of widths 8 and 8",
     "",
     "typedef struct { unsigned short a : 8; unsigned short b : 8; } S; resourceclass S 1; S 1 = {1, 2};",
     {{7, 2, 0, 2}, {2, 2, 0, 2 + 8}, {8, 2, 2, 2}}},
    {"a 16-bit unit under mac stays little-endian",
     "-fmac",
     "typedef struct { unsigned short a : 8; unsigned short b : 8; } S; resourceclass S 1; S 1 = {1, 2};",
     {{7, 2, 0, 2}, {2, 2, 0, 2 + 8}, {8, 2, 2, 2}}},
    {"a 32-bit unit under sparc stays little-endian",
     "-fsparc",
     "typedef struct { long x; unsigned long a : 20; unsigned long b : 12; } S; resourceclass S 1;"
     " S 1 = {1, 2, 3};",
     {{7, 4, 0, 3}, {3, 4, 2, 2 + 12}, {3, 4, 0, 0}, {8, 4, 3, 3}}},
    {"two 16-bit units in one group, then a long",
     "",
     "typedef struct { unsigned short a : 16; unsigned short b : 4; unsigned short c : 12; long n; } S;"
     " resourceclass S 1; S 1 = {1, 2, 3, 4};",
     {{7, 4, 0, 3}, {2, 4, 0, 2 + 12}, {2, 2, 0, 0}, {3, 4, 0, 0}, {8, 4, 2, 3}}},
    {"a nested struct, a two-level array and an array of structs",
     "",
     "typedef struct { short s; double d; } In;\n"
     "typedef struct { char c; In in; long a[2][3]; In list[2]; } S;\n"
     "resourceclass S 1; S 1 = {1, {2, 3.0}, {{1, 2, 3}, {4, 5, 6}}, {{1, 2.0}, {3, 4.0}}};",
     {{7, 8, 0, 4},
      {1, 8, 0, 2 + 16},
      {7, 8, 0, 4},
      {2, 8, 0, 2 + 16},
      {4, 8, 0, 0},
      {8, 8, 2, 4},
      {5, 0, 2, 1},
      {5, 0, 3, 1},
      {3, 4, 0, 1},
      {5, 0, 2, 4},
      {7, 8, 0, 4},
      {2, 8, 0, 2 + 16 + 1},
      {4, 8, 0, 1},
      {8, 8, 2, 4},
      {8, 8, 1, 4}}},
    {"the same struct under mac",
     "-fmac",
     "typedef struct { short s; double d; } In;\n"
     "typedef struct { char c; In in; long a[2][3]; In list[2]; } S;\n"
     "resourceclass S 1; S 1 = {1, {2, 3.0}, {{1, 2, 3}, {4, 5, 6}}, {{1, 2.0}, {3, 4.0}}};",
     {{7, 2, 0, 4},
      {1, 2, 0, 2 + 16},
      {7, 2, 0, 4},
      {2, 2, 1, 2 + 16},
      {4, 2, 1, 0},
      {8, 2, 2, 4},
      {5, 0, 2, 1},
      {5, 0, 3, 1},
      {3, 2, 2, 1},
      {5, 0, 2, 4},
      {7, 2, 0, 4},
      {2, 2, 1, 2 + 16 + 1},
      {4, 2, 1, 1},
      {8, 2, 2, 4},
      {8, 2, 1, 4}}},
    {"an open array of structs counts the element's entries",
     "",
     "typedef struct { long n; char c; } E; typedef struct { E list[]; } S; resourceclass S 1;"
     " S 1 = {{{1, 2}}};",
     {{7, 4, 0, 3},
      {3, 4, 0, 2 + 12},
      {5, 0, 0, 4},
      {7, 4, 0, 3},
      {3, 4, 0, 2 + 12 + 1},
      {1, 1, 0, 1},
      {8, 4, 3, 3},
      {8, 4, 3, 3}}},
    {"a top-level open array of longs",
     "",
     "typedef long T[]; resourceclass T 1; T 1 = {1, 2};",
     {{3, 4, 0, 1}, {5, 0, 0, 1}, {3, 4, 0, 1}}},
    {"a top-level array of three shorts under mac",
     "-fmac",
     "typedef short T[3]; resourceclass T 1; T 1 = {1, 2, 3};",
     {{5, 0, 3, 1}, {2, 2, 1, 1}}},
    {"a platform pragma before the class",
     "",
     "#pragma mac\ntypedef long L; resourceclass L 1; L 1 = 5;",
     {{3, 2, 2, 0}}},
};

TEST(DataDefEntries, EveryCaseThroughTessaMkres) {
    for (const EntriesCase &c : kCases) {
        ddtest::Folder folder;
        folder.write("d.r", std::string(c.source) + "\n");
        ddtest::Run run = folder.mkres(std::string("-oout.rsc ") + c.switches, "d.r");
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(folder.check("out.rsc"), "ok\n") << c.what;
        ddtest::DataDef def = folder.dataDef("out.rsc", 1);
        ASSERT_TRUE(def.present) << c.what;
        EXPECT_EQ(def.count, static_cast<int32_t>(c.entries.size())) << c.what;
        EXPECT_EQ(def.size, 4 + 16 * c.entries.size()) << c.what;
        EXPECT_EQ(def.entries, c.entries) << c.what;
    }
}

TEST(DataDefEntries, FormatZeroHasNoDefinitions) {
    ddtest::Folder folder;
    folder.write("d.r", "typedef long L; resourceclass L 1; L 1 = 5;\n"
                        "typedef struct { char c; double d; } S; resourceclass S 2; S 1 = {1, 2.0};\n");
    ddtest::Run run = folder.mkres("-oout.rsc -f4x", "d.r");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(folder.check("out.rsc"), "ok\n");
    EXPECT_EQ(folder.listing("out.rsc").find("dDef"), std::string::npos);
}

// A format-0 pragma stops the definitions from its line on; the file's
// layout stays the one chosen when the output was opened.
TEST(DataDefEntries, AFormatZeroPragmaStopsThem) {
    ddtest::Folder folder;
    folder.write("d.r", "typedef long L; resourceclass L 1; L 1 = 5;\n#pragma 4x\n"
                        "typedef short S; resourceclass S 2; S 1 = 2;\n");
    ddtest::Run run = folder.mkres("-oout.rsc", "d.r");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(folder.dataDef("out.rsc", 1).present);
    EXPECT_FALSE(folder.dataDef("out.rsc", 2).present);
}

// Without -r a class gets its definition at its first resource only, and a
// class without resources none; with -r every class at its statement.
TEST(DataDefEntries, OnePerClassAtTheFirstResourceOrWithRAtTheStatement) {
    const char source[] = "typedef short S; resourceclass S 7;\n"
                          "typedef long L; resourceclass L 8;\n"
                          "L 1 = 1; L 2 = 2; L 3 = 3;\n";
    for (bool eachClass : {false, true}) {
        ddtest::Folder folder;
        folder.write("d.r", source);
        ddtest::Run run = folder.mkres(eachClass ? "-r -oout.rsc" : "-oout.rsc", "d.r");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(folder.check("out.rsc"), "ok\n");
        std::string listing = folder.listing("out.rsc");
        EXPECT_NE(listing.find(eachClass ? "type 'dDef' entries=2 " : "type 'dDef' entries=1 "),
                  std::string::npos)
            << listing;
        EXPECT_EQ(folder.dataDef("out.rsc", 7).present, eachClass);
        EXPECT_EQ(folder.dataDef("out.rsc", 8).entries, std::vector<Entry>{(Entry{3, 4, 0, 0})});
        if (eachClass) {
            EXPECT_EQ(folder.dataDef("out.rsc", 7).entries, std::vector<Entry>{(Entry{2, 2, 0, 0})});
        }
    }
}

// A definition starts at the long alignment in force, after zero bytes.
TEST(DataDefEntries, StartsAtTheLongAlignment) {
    ddtest::Folder folder;
    folder.write("d.r", "typedef char C; resourceclass C 1; C 1 = 5;\n"
                        "typedef short S; resourceclass S 2; S 1 = 2;\n");
    ddtest::Run run = folder.mkres("-oout.rsc", "d.r");
    EXPECT_EQ(run.status, 0);
    std::string listing = folder.listing("out.rsc");
    // The char at 340, then its class's definition after 3 zero bytes; the
    // short at 364, then its class's definition after 2 zero bytes.
    EXPECT_NE(listing.find("entry '\\x00\\x00\\x00\\x01' id=1 offset=340 size=1 "), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("entry 'dDef' id=1 offset=344 size=20 "), std::string::npos) << listing;
    EXPECT_NE(listing.find("entry '\\x00\\x00\\x00\\x02' id=1 offset=364 size=2 "), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("entry 'dDef' id=2 offset=368 size=20 "), std::string::npos) << listing;
    EXPECT_EQ(ddtest::commandOutput("od -An -tx1 -j341 -N3 " + folder.path("out.rsc")), " 00 00 00\n");
    EXPECT_EQ(ddtest::commandOutput("od -An -tx1 -j366 -N2 " + folder.path("out.rsc")), " 00 00\n");
}

// A long alignment of 64 from a pragma pads 43 bytes after a char at 340.
TEST(DataDefEntries, ALargeLongAlignmentPadsFurther) {
    ddtest::Folder folder;
    folder.write("d.r", "#pragma longAlign 64\ntypedef char C; resourceclass C 1; C 1 = 5;\n");
    ddtest::Run run = folder.mkres("-oout.rsc", "d.r");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(folder.check("out.rsc"), "ok\n");
    std::string listing = folder.listing("out.rsc");
    EXPECT_NE(listing.find("entry 'dDef' id=1 offset=384 size=20 "), std::string::npos) << listing;
    std::string zeros;
    for (int i = 0; i < 43; ++i) zeros += " 00";
    EXPECT_EQ(ddtest::commandOutput("od -An -tx1 -w64 -j341 -N43 " + folder.path("out.rsc")), zeros + "\n");
}

} // namespace
