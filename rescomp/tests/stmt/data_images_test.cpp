// Resource data through `tessa mkres -o`, read back by the independent
// reader (tools/rsc_read.py): the initializers' edge cases byte by byte; a
// struct with every scalar kind, a nested struct, a string, bit fields, a
// constant member and an open array under every platform row, chosen with
// -f and with #pragma, against an image built here from the row's
// alignments and byte orders; and the same data against gcc -m32 static
// objects (native with -mms-bitfields; pc under pack(1); mac under pack(2)
// with its scalars swapped).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "apx_rscfile.h"
#include "stmt_test_support.h"

namespace {

std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    ::pclose(pipe);
    return out;
}

// The reader's verdict on the file and the hex bytes of one resource.
std::string readerCheck(const stmttest::Folder &folder) {
    return run("python3 " RSC_READ_PY " --check " + folder.path("out.rsc"));
}
std::string resourceHex(const stmttest::Folder &folder, const std::string &type, int id) {
    std::string hex = run("python3 " RSC_READ_PY " --data " + type + ":" + std::to_string(id) + " " +
                          folder.path("out.rsc"));
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == ' ')) hex.pop_back();
    return hex;
}

struct EdgeCase {
    const char *declarations; // typedef S
    const char *initializer;
    const char *hex;
};

const EdgeCase kEdgeCases[] = {
    {"typedef struct { char s[8]; } S;", "{\"abc\"}", "6162630000000000"},
    {"typedef struct { char s[8]; } S;", "{\"abcdefgh\"}", "6162636465666768"},
    // The count 3, the characters and their terminator; the struct, which
    // holds an open array, is padded to 4.
    {"typedef struct { char s[]; } S;", "{\"ab\"}", "0300000061620000"},
    {"typedef struct { long n[]; } S;", "{{1, 2, 3}}", "03000000010000000200000003000000"},
    {"typedef struct { long n[]; } S;", "{{}}", "00000000"},
    {"typedef struct { long a; unsigned short b : 4; unsigned short c : 4; } S;", "{1, 2, 3}",
     "0100000032000000"},
    {"typedef struct { long a[2]; long b[2]; } S;", "{1, 2, 3, 4}", "01000000020000000300000004000000"},
    {"typedef struct { long a; long 7; } S;", "{1}", "0100000000000000"},
    // A constant array member: each element in its own size.
    {"typedef struct { short 0x0102[3]; char c; } S;", "{9}", "0201020102010900"},
    {"typedef struct { char 65[2][2]; long x; } S;", "{5}", "4141414105000000"},
    {"typedef struct { unsigned x : 32; } S;", "{0x12345678}", "78563412"},
    // A 32-bit field after a 16-bit one starts a unit of its own.
    {"typedef struct { unsigned short a : 3; unsigned x : 29; } S;", "{7, 0x1FFFFFFF}", "07000000ffffff1f"},
    {"typedef struct { double d; } S;", "{1.5}", "000000000000f83f"},
};

TEST(DataImages, InitializerEdgeCases) {
    for (const EdgeCase &c : kEdgeCases) {
        stmttest::Folder folder;
        folder.write("d.r", std::string(c.declarations) +
                                "\nresourceclass S 0x44617461;\nS 1 = " + c.initializer + ";\n");
        stmttest::Result result = folder.compile("d.r", {"-o"});
        ASSERT_EQ(result.status, 0) << c.declarations << "\n" << result.messages;
        EXPECT_EQ(readerCheck(folder), "ok\n") << c.declarations;
        EXPECT_EQ(resourceHex(folder, "Data", 1), c.hex) << c.declarations << " = " << c.initializer;
    }
}

// ---- Every platform row ------------------------------------------------------

struct Props {
    int charAlign, shortAlign, longAlign, doubleAlign;
    int shortOrder, longOrder, doubleOrder;
};

struct Row {
    const char *name;
    int format;
    Props props;
};

// The platform table as the file format defines it.
const Row kRows[] = {
    {"4x", 0, {1, 2, 4, 8, 0, 0, 0}},
    {"4xData", 0, {1, 2, 4, 8, 0, 0, 0}},
    {"pc", 1, {1, 1, 1, 1, 0, 0, 0}},
    {"pcData", 1, {1, 1, 1, 1, 0, 0, 0}},
    {"mac", 3, {1, 2, 2, 2, 1, 2, 1}},
    {"macData", 3, {1, 2, 2, 2, 1, 2, 1}},
    {"clipper", 2, {1, 2, 4, 8, 0, 0, 0}},
    {"clipperData", 2, {1, 2, 4, 8, 0, 0, 0}},
    {"clipperEv", 20, {1, 2, 4, 8, 0, 0, 0}},
    {"clipperX", 21, {1, 2, 4, 8, 0, 0, 0}},
    {"sparc", 4, {1, 2, 4, 8, 1, 2, 1}},
    {"sparcData", 4, {1, 2, 4, 8, 1, 2, 1}},
    {"hp700", 6, {1, 2, 4, 8, 1, 2, 1}},
    {"hp700Data", 6, {1, 2, 4, 8, 1, 2, 1}},
    {"vax", 5, {1, 1, 1, 1, 0, 0, 2}},
    {"vaxData", 5, {1, 1, 1, 1, 0, 0, 2}},
    {"rs6000", 9, {1, 2, 4, 4, 1, 2, 1}},
    {"rs6000Data", 9, {1, 2, 4, 4, 1, 2, 1}},
    {"winNT", 10, {1, 2, 4, 8, 0, 0, 0}},
    {"winNTData", 10, {1, 2, 4, 8, 0, 0, 0}},
    {"native", 10, {1, 2, 4, 8, 0, 0, 0}},
    {"nativeData", 10, {1, 2, 4, 8, 0, 0, 0}},
    {"packedLittleEndian", 1, {1, 1, 1, 1, 0, 0, 0}},
    {"packedLittleEndianData", 1, {1, 1, 1, 1, 0, 0, 0}},
    {"sgimips", 7, {1, 2, 4, 8, 1, 2, 1}},
    {"sgimipsData", 7, {1, 2, 4, 8, 1, 2, 1}},
    {"SolarisX86", 12, {1, 2, 4, 4, 0, 0, 0}},
    {"SolarisX86Data", 12, {1, 2, 4, 4, 0, 0, 0}},
    {"powerMac", 14, {1, 2, 4, 4, 1, 2, 1}},
    {"powerMacData", 14, {1, 2, 4, 4, 1, 2, 1}},
    {"os2x86", 16, {1, 2, 4, 8, 0, 0, 0}},
    {"os2x86Data", 16, {1, 2, 4, 8, 0, 0, 0}},
};

const char kAllKinds[] =
    "typedef struct { char a; short b; } Inner;\n"
    "typedef struct {\n"
    "  char c; short s; long l; double d; unsigned char uc; unsigned short us;\n"
    "  unsigned long ul; Inner in; char str[5]; unsigned short ba : 4; unsigned short bb : 8;\n"
    "  long 0x01020304; long open[];\n"
    "} All;\n"
    "resourceclass All 0x44617461;\n"
    "All 1 = { 0x11, 0x2233, 0x44556677, 1.5, 0x88, 0x99AA, 0xBBCCDDEE, { 0x12, 0x3456 },\n"
    "          \"abcd\", 5, 0xAB, { 7, 8 } };\n";

// The image of All 1 built from the row's properties alone.
class Image {
public:
    explicit Image(const Props &p) : p_(p) {}
    void align(int alignment) {
        while (bytes_.size() % static_cast<size_t>(alignment)) bytes_.push_back(0);
    }
    void put(std::vector<uint8_t> littleEndian, int order, bool isDouble) {
        if (isDouble && order == 1) std::reverse(littleEndian.begin(), littleEndian.end());
        if (isDouble && order == 2) littleEndian = {0xC0, 0x40, 0, 0, 0, 0, 0, 0}; // 1.5 in VAX D_floating
        if (!isDouble && littleEndian.size() == 2 && order == 1) std::swap(littleEndian[0], littleEndian[1]);
        if (!isDouble && littleEndian.size() == 4 && order == 2)
            std::reverse(littleEndian.begin(), littleEndian.end());
        if (!isDouble && littleEndian.size() == 4 && order == 1)
            littleEndian = {littleEndian[2], littleEndian[3], littleEndian[0], littleEndian[1]};
        bytes_.insert(bytes_.end(), littleEndian.begin(), littleEndian.end());
    }
    void charValue(uint8_t v) { bytes_.push_back(v); }
    void shortValue(uint16_t v) {
        align(p_.shortAlign);
        put({static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}, p_.shortOrder, false);
    }
    void longValue(uint32_t v) {
        align(p_.longAlign);
        put({static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
             static_cast<uint8_t>(v >> 24)},
            p_.longOrder, false);
    }
    void doubleValue(double v) {
        align(p_.doubleAlign);
        std::vector<uint8_t> b(8);
        std::memcpy(b.data(), &v, 8);
        put(b, p_.doubleOrder, true);
    }
    std::string hex() const {
        std::string out;
        char two[3];
        for (uint8_t b : bytes_) {
            std::snprintf(two, sizeof two, "%02x", b);
            out += two;
        }
        return out;
    }
    std::vector<uint8_t> bytes_;

private:
    Props p_;
};

std::string expectedAllKinds(const Props &p) {
    Image image(p);
    image.charValue(0x11);
    image.shortValue(0x2233);
    image.longValue(0x44556677);
    image.doubleValue(1.5);
    image.charValue(0x88);
    image.shortValue(0x99AA);
    image.longValue(0xBBCCDDEE);
    image.align(std::max(p.charAlign, p.shortAlign)); // Inner
    image.charValue(0x12);
    image.shortValue(0x3456);
    image.align(std::max(p.charAlign, p.shortAlign));
    for (char c : std::string("abcd")) image.charValue(static_cast<uint8_t>(c));
    image.charValue(0);
    image.align(p.shortAlign); // the bit-field unit: lowest byte and bit first on every target
    image.charValue(0xB5);
    image.charValue(0x0A);
    image.longValue(0x01020304);
    image.longValue(2); // the open array's count word, then its elements
    image.longValue(7);
    image.longValue(8);
    // A struct with an open array is aligned to at least 4.
    image.align(std::max({4, p.charAlign, p.shortAlign, p.longAlign, p.doubleAlign}));
    return image.hex();
}

// A 32-bit field of the file's header.
uint32_t headerWord(const std::string &file, size_t offset) {
    uint32_t v = 0;
    if (file.size() >= offset + 4) std::memcpy(&v, file.data() + offset, 4);
    return v;
}

TEST(DataImages, EveryPlatformRowWithTheSwitch) {
    for (const Row &row : kRows) {
        stmttest::Folder folder;
        folder.write("p.r", kAllKinds);
        stmttest::Result result = folder.compile("p.r", {"-o", std::string("-f") + row.name});
        ASSERT_EQ(result.status, 0) << row.name << "\n" << result.messages;
        EXPECT_EQ(readerCheck(folder), "ok\n") << row.name;
        EXPECT_EQ(headerWord(result.output, offsetof(rsc::FileHeader, formatNumber)),
                  static_cast<uint32_t>(row.format))
            << row.name;
        EXPECT_EQ(resourceHex(folder, "Data", 1), expectedAllKinds(row.props)) << row.name;
    }
}

// A pragma changes the data's properties from its line on; the file's
// layout stays that of the native format it was opened with.
TEST(DataImages, EveryPlatformRowWithThePragma) {
    for (const Row &row : kRows) {
        std::string name = row.name;
        if (name == "vax") continue; // the word abbreviates the vaxdDoubles pragma, searched first
        stmttest::Folder folder;
        folder.write("p.r", "#pragma " + name + "\n" + kAllKinds);
        stmttest::Result result = folder.compile("p.r", {"-o"});
        ASSERT_EQ(result.status, 0) << row.name << "\n" << result.messages;
        EXPECT_EQ(readerCheck(folder), "ok\n") << row.name;
        EXPECT_EQ(headerWord(result.output, offsetof(rsc::FileHeader, formatNumber)), 10u) << row.name;
        EXPECT_EQ(resourceHex(folder, "Data", 1), expectedAllKinds(row.props)) << row.name;
    }
}

TEST(DataImages, ByteOrderPragmas) {
    const struct {
        const char *pragmas;
        Props props;
    } cases[] = {
        {"#pragma middleEndian\n", {1, 2, 4, 8, 0, 1, 0}},
        {"#pragma vaxdDoubles\n", {1, 2, 4, 8, 0, 0, 2}},
        {"#pragma bigEndian short\n", {1, 2, 4, 8, 1, 0, 0}},
        {"#pragma bigEndian\n#pragma littleEndian long\n", {1, 2, 4, 8, 1, 0, 1}},
        {"#pragma mac\n#pragma shortAlign 1\n", {1, 1, 2, 2, 1, 2, 1}},
    };
    for (const auto &c : cases) {
        stmttest::Folder folder;
        folder.write("p.r", std::string(c.pragmas) + kAllKinds);
        stmttest::Result result = folder.compile("p.r", {"-o"});
        ASSERT_EQ(result.status, 0) << c.pragmas << result.messages;
        EXPECT_EQ(resourceHex(folder, "Data", 1), expectedAllKinds(c.props)) << c.pragmas;
    }
}

// ---- Alignments above a type's size -------------------------------------------

// A pragma may align a type above its size: a resource's layout must still
// follow its type alone (not where the resource lies in the file), the
// elements of an array lie back to back, and the entry's size is the bytes
// written. Several resources of one class, so that they start at different
// offsets.
struct AlignedCase {
    const char *name;
    const char *platform;              // -f argument
    const char *source;                // declares the class 'Data'
    std::vector<const char *> hexById; // resources 1, 2, ...
};

const AlignedCase kAlignedCases[] = {
    {"count words aligned to 8 under pc",
     "pc",
     "#pragma longAlign 8\n"
     "typedef struct { char tag; double weight; } Pair;\n"
     "typedef struct { short count; Pair items[]; } S;\n"
     "resourceclass S 0x44617461;\n"
     "S 1 = { 1, { { 1, 1.5 } } };\nS 2 = { 0, { } };\nS 3 = { 2, { { 2, 2.5 }, { 3, 3.5 } } };\n"
     "S 4 = { 0, { } };\n",
     {"01000000000000000100000001000000000000f83f000000", "000000000000000000000000",
      "020000000000000002000000020000000000000440030000000000000c400000", "000000000000000000000000"}},
    {"rows of a short array aligned to 4 under mac",
     "mac",
     "#pragma shortAlign 4\n"
     "typedef struct { char c; short grid[2][3]; } S;\n"
     "resourceclass S 0x44617461;\n"
     "S 1 = { 1, { { 1, 2, 3 }, { 4, 5, 6 } } };\nS 2 = { 2, { { 7, 8, 9 }, { 10, 11, 12 } } };\n",
     {"01000000000100020003000400050006", "02000000000700080009000a000b000c"}},
    {"a short bit-field unit aligned to 4 under mac",
     "mac",
     "#pragma shortAlign 4\n"
     "typedef struct { unsigned short a : 3; unsigned short b : 5; char after; } S;\n"
     "resourceclass S 0x44617461;\n"
     "S 1 = { 5, 17, 0x7E };\nS 2 = { 7, 31, 1 };\n",
     {"8d007e00", "ff000100"}},
};

TEST(DataImages, AlignmentsAboveATypesSize) {
    for (const AlignedCase &c : kAlignedCases) {
        stmttest::Folder folder;
        folder.write("a.r", c.source);
        stmttest::Result result = folder.compile("a.r", {"-o", std::string("-f") + c.platform});
        ASSERT_EQ(result.status, 0) << c.name << "\n" << result.messages;
        EXPECT_EQ(readerCheck(folder), "ok\n") << c.name;
        for (size_t i = 0; i < c.hexById.size(); ++i)
            EXPECT_EQ(resourceHex(folder, "Data", static_cast<int>(i + 1)), c.hexById[i])
                << c.name << ", resource " << i + 1;
    }
}

// ---- Against gcc ---------------------------------------------------------------

const char kGccTypes[] =
    "typedef struct { char a; short b; } Inner;\n"
    "typedef struct {\n"
    "  char c; short s; long l; double d; unsigned char uc; unsigned short us;\n"
    "  unsigned long ul; Inner in; char str[5]; unsigned short ba : 4; unsigned short bb : 8;\n"
    "  unsigned long wide : 20; unsigned long rest : 12; long tail[3];\n"
    "} G;\n";
const char kGccInitializer[] =
    "{ 0x11, 0x2233, 0x44556677, -2.25, 0x88, 0x99AA, 0xBBCCDDEE, { 0x12, 0x3456 },"
    " \"abcd\", 5, 0xAB, 0xFEDCB, 0x321, { -1, 2, 3 } }";

// The scalar members of G (offset expressions and sizes), for the swap of
// a big-endian target's image.
const char kGccSwaps[] =
    "  swap(b, offsetof(G, s), 2); swap(b, offsetof(G, l), 4); swap(b, offsetof(G, d), 8);\n"
    "  swap(b, offsetof(G, us), 2); swap(b, offsetof(G, ul), 4);\n"
    "  swap(b, offsetof(G, in.b), 2);\n"
    "  for (int i = 0; i < 3; ++i) swap(b, offsetof(G, tail) + 4 * i, 4);\n";

std::string gccImage(const std::string &pack, const std::string &flags, bool swapScalars) {
    stmttest::Folder folder;
    std::string program =
        "#include <stdio.h>\n#include <stddef.h>\n#include <string.h>\n" + pack + "\n#define long int\n" +
        kGccTypes + "#undef long\n" + "static G object = " + kGccInitializer +
        ";\n"
        "static void swap(unsigned char *b, size_t at, size_t n) {\n"
        "  for (size_t i = 0; i < n / 2; ++i) { unsigned char t = b[at + i];"
        " b[at + i] = b[at + n - 1 - i]; b[at + n - 1 - i] = t; }\n}\n"
        "int main(void) {\n  unsigned char b[sizeof object];\n  memcpy(b, &object, sizeof b);\n" +
        (swapScalars ? std::string(kGccSwaps) : std::string()) +
        "  for (size_t i = 0; i < sizeof b; ++i) printf(\"%02x\", b[i]);\n  return 0;\n}\n";
    folder.write("g.c", program);
    std::string built = run("gcc -m32 " + flags + " -o " + folder.path("g") + " " + folder.path("g.c") +
                            " 2>&1 && " + folder.path("g"));
    return built;
}

std::string oursImage(const std::string &platform) {
    stmttest::Folder folder;
    folder.write("g.r",
                 std::string(kGccTypes) + "resourceclass G 0x44617461;\nG 1 = " + kGccInitializer + ";\n");
    stmttest::Result result = folder.compile("g.r", {"-o", "-f" + platform});
    if (result.status != 0) return result.messages;
    return resourceHex(folder, "Data", 1);
}

TEST(DataImages, AgainstGccStaticObjects) {
    EXPECT_EQ(oursImage("native"), gccImage("", "-mms-bitfields", false));
    EXPECT_EQ(oursImage("pc"), gccImage("#pragma pack(1)", "-mms-bitfields", false));
    EXPECT_EQ(oursImage("mac"), gccImage("#pragma pack(2)", "-mms-bitfields", true));
}

} // namespace
