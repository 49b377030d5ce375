// Conversion on load: resources of a file outside format 0 whose type has a
// data definition come in the native layout (little-endian, IEEE doubles,
// char 1, short 2, long 4, double 8); bytes that do not fit the definition
// and damaged definitions give null; everything else comes as stored.
// Files are made by hand with the host's writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apx_datadef.h"
#include "apx_resource.h"
#include "apx_rscfile.h"
#include "host_control.h"
#include "rsc_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Entries = std::vector<rsc::DataDefEntry>;

constexpr uint32_t kType = rsc::typeId("cnvT");
constexpr uint32_t kFirst = rsc::kMemberFirst;
constexpr uint32_t kInArray = rsc::kMemberInArray;
constexpr uint32_t sAlign(uint32_t code) { return rsc::memberStructAlign(code); }

// Platform rows: format number and the nine data properties.
struct Platform {
    uint32_t format;
    std::vector<uint32_t> props;
};
const Platform kMac{3, {1, 2, 2, 2, 2, 2, 1, 2, 1}};
const Platform kPc{1, {1, 1, 1, 1, 1, 1, 0, 0, 0}};
const Platform kNative{10, {1, 2, 4, 4, 4, 8, 0, 0, 0}};
const Platform kVax{5, {1, 1, 1, 1, 1, 1, 0, 0, 2}};

Bytes definition(const Entries &entries) {
    Bytes body(rsc::kDataDefCountSize + rsc::kDataDefEntrySize * entries.size());
    uint32_t count = static_cast<uint32_t>(entries.size());
    std::memcpy(body.data(), &count, sizeof count);
    if (!entries.empty())
        std::memcpy(body.data() + rsc::kDataDefCountSize, entries.data(),
                    rsc::kDataDefEntrySize * entries.size());
    return body;
}

// Little-endian and big-endian pieces of expected and stored bytes.
Bytes le(uint64_t value, int size) {
    Bytes out;
    for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return out;
}
Bytes be(uint64_t value, int size) {
    Bytes out = le(value, size);
    return Bytes(out.rbegin(), out.rend());
}
uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}
Bytes zeros(int n) { return Bytes(static_cast<size_t>(n), 0); }
Bytes text(const char *s) { return Bytes(s, s + std::strlen(s) + 1); }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A VAX D_floating value from its 64 bits: four 16-bit words, most
// significant first, each little-endian.
Bytes vaxD(uint64_t bits) {
    Bytes out;
    for (int word = 0; word < 4; ++word) {
        uint16_t w = static_cast<uint16_t>(bits >> (48 - 16 * word));
        out.push_back(static_cast<uint8_t>(w & 0xFF));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}
constexpr uint64_t vaxBits(uint64_t sign, uint64_t exponent, uint64_t fraction) {
    return sign << 63 | exponent << 55 | fraction;
}

class ResourceConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tessa-rscconv-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        baseline_ = host::liveBlockCount();
    }
    void TearDown() override {
        for (RscFileHandle h : handles_) apxResource_closeFile(h);
        EXPECT_EQ(host::liveBlockCount(), baseline_);
        fs::remove_all(dir_);
    }

    // A file of the platform with the definition (when given) and the
    // resources 1, 2, ... of kType; returns its handle.
    RscFileHandle open(const Platform &platform, const Bytes *def, const std::vector<Bytes> &resources) {
        rsc::ResourceFileWriter writer;
        if (platform.format != 0) writer.setFormat(platform.format, platform.props);
        if (def) writer.add(rsc::kDataDefType, static_cast<int32_t>(kType), *def);
        for (size_t i = 0; i < resources.size(); ++i)
            writer.add(kType, static_cast<int32_t>(i + 1), resources[i]);
        std::string path = (dir_ / ("f" + std::to_string(handles_.size()) + ".rsc")).string();
        std::string error;
        EXPECT_TRUE(writer.write(path, error)) << error;
        RscFileHandle handle = 0;
        EXPECT_EQ(apxResource_openFile(&handle, path.c_str(), 0), 0);
        handles_.push_back(handle);
        return handle;
    }

    // The loaded bytes of (type, id), or nullopt-like `loaded` false.
    Bytes load(RscFileHandle handle, uint32_t type, int32_t id, bool &loaded) {
        void *block = apxResource_load(handle, type, id);
        loaded = block != nullptr;
        if (!block) return {};
        uint32_t size = 0;
        EXPECT_EQ(apxResource_query(&size, block, 1), APX_SUCCESS);
        Bytes out(static_cast<uint8_t *>(block), static_cast<uint8_t *>(block) + size);
        apxResource_free(block);
        return out;
    }

    fs::path dir_;
    size_t baseline_ = 0;
    std::vector<RscFileHandle> handles_;
};

struct ConversionCase {
    const char *name;
    const Platform *platform;
    Entries entries;
    Bytes stored;
    Bytes native;
};

// Each case's stored bytes follow the compiler's layout for the platform.
const std::vector<ConversionCase> &conversionCases() {
    static const std::vector<ConversionCase> cases = {
        {"long under native", &kNative, {{3, 4, 0, 0}}, le(0x11223344, 4), le(0x11223344, 4)},
        {"big-endian long", &kMac, {{3, 2, 2, 0}}, be(0x11223344, 4), le(0x11223344, 4)},
        {"middle-endian long", &kMac, {{3, 2, 1, 0}}, {0x22, 0x11, 0x44, 0x33}, le(0x11223344, 4)},
        {"big-endian short", &kMac, {{2, 2, 1, 0}}, be(0xA1B2, 2), le(0xA1B2, 2)},
        {"char", &kMac, {{1, 1, 0, 0}}, {0x7F}, {0x7F}},
        {"big-endian double", &kMac, {{4, 2, 1, 0}}, be(bitsOf(-1.5e300), 8), le(bitsOf(-1.5e300), 8)},
        {"VAX-D 1.0", &kVax, {{4, 1, 2, 0}}, vaxD(vaxBits(0, 129, 0)), le(bitsOf(1.0), 8)},
        {"VAX-D 1.5", &kVax, {{4, 1, 2, 0}}, vaxD(vaxBits(0, 129, uint64_t{1} << 54)), le(bitsOf(1.5), 8)},
        {"VAX-D -2.25",
         &kVax,
         {{4, 1, 2, 0}},
         vaxD(vaxBits(1, 130, uint64_t{1} << 52)),
         le(bitsOf(-2.25), 8)},
        {"VAX-D zero", &kVax, {{4, 1, 2, 0}}, zeros(8), le(bitsOf(0.0), 8)},
        {"VAX-D reserved operand is zero", &kVax, {{4, 1, 2, 0}}, vaxD(vaxBits(1, 0, 5)), le(bitsOf(0.0), 8)},
        {"VAX-D half way rounds to even (down)",
         &kVax,
         {{4, 1, 2, 0}},
         vaxD(vaxBits(0, 129, 0x4)),
         le(bitsOf(1.0), 8)},
        {"VAX-D half way rounds to even (up)",
         &kVax,
         {{4, 1, 2, 0}},
         vaxD(vaxBits(0, 129, 0xC)),
         le(bitsOf(1.0) + 2, 8)},
        {"VAX-D above half rounds up",
         &kVax,
         {{4, 1, 2, 0}},
         vaxD(vaxBits(0, 129, 0x5)),
         le(bitsOf(1.0) + 1, 8)},
        {"VAX-D rounding carries into the exponent",
         &kVax,
         {{4, 1, 2, 0}},
         vaxD(vaxBits(0, 129, (uint64_t{1} << 55) - 1)),
         le(bitsOf(2.0), 8)},
        {"VAX-D largest exponent", &kVax, {{4, 1, 2, 0}}, vaxD(vaxBits(0, 255, 0)), le(bitsOf(0x1p126), 8)},
        {"VAX-D smallest exponent", &kVax, {{4, 1, 2, 0}}, vaxD(vaxBits(0, 1, 0)), le(bitsOf(0x1p-128), 8)},
        // struct { char c; double d; } under mac: the char carries the struct's alignment.
        {"struct of char and double, mac",
         &kMac,
         {{7, 2, 0, 4}, {1, 2, 0, kFirst | sAlign(4)}, {4, 2, 1, 0}, {8, 2, 1, 4}},
         cat({{0x41, 0}, be(bitsOf(3.25), 8)}),
         cat({{0x41}, zeros(7), le(bitsOf(3.25), 8)})},
        // struct { long id; char name[]; }: count word, characters, end padded to 4.
        {"open char array in a struct, mac",
         &kMac,
         {{7, 4, 0, 3},
          {3, 2, 2, kFirst | sAlign(3)},
          {3, 2, 2, 0},
          {5, 0, 0, 1},
          {1, 1, 0, kInArray},
          {8, 2, 3, 3}},
         cat({be(7, 4), be(3, 4), text("ab"), zeros(1)}),
         cat({le(7, 4), le(3, 4), text("ab"), zeros(1)})},
        // struct { char c; double d[]; }: the member lies at the element's alignment, then the count.
        {"open double array after a char, mac",
         &kMac,
         {{7, 4, 0, 4},
          {1, 2, 0, kFirst | sAlign(4)},
          {3, 2, 2, 0},
          {5, 0, 0, 1},
          {4, 2, 1, kInArray},
          {8, 2, 1, 4}},
         cat({{9, 0}, be(2, 4), be(bitsOf(1.0), 8), be(bitsOf(-2.0), 8), zeros(2)}),
         cat({{9}, zeros(7), le(2, 4), zeros(4), le(bitsOf(1.0), 8), le(bitsOf(-2.0), 8)})},
        // struct { char s[]; long after; }: the member after the open array follows the data.
        {"member after an open array, mac",
         &kMac,
         {{7, 4, 0, 3},
          {3, 2, 2, kFirst | sAlign(3)},
          {5, 0, 0, 1},
          {1, 2, 0, kInArray | kFirst | sAlign(3)},
          {3, 2, 2, 0},
          {8, 2, 1, 3}},
         cat({be(2, 4), text("x"), be(0xCAFE, 4), zeros(2)}),
         cat({le(2, 4), text("x"), zeros(2), le(0xCAFE, 4)})},
        // struct { char s[]; double d[]; } packed: the second open array at an alignment of at most 4.
        {"open array after an open array, pc",
         &kPc,
         {{7, 4, 0, 4},
          {3, 1, 0, kFirst | sAlign(4)},
          {5, 0, 0, 1},
          {1, 1, 0, kInArray | kFirst | sAlign(4)},
          {3, 1, 0, 0},
          {5, 0, 0, 1},
          {4, 1, 0, kInArray},
          {8, 1, 1, 4}},
         cat({le(6, 4), text("abcde"), le(1, 4), le(bitsOf(0.5), 8), zeros(2)}),
         cat({le(6, 4), text("abcde"), zeros(2), le(1, 4), le(bitsOf(0.5), 8)})},
        // struct Outer { short a; struct Inner { char c; long l; } in[2]; char tag[3]; } under mac.
        {"nested structs and fixed arrays, mac",
         &kMac,
         {{7, 2, 0, 3},
          {2, 2, 1, kFirst | sAlign(3)},
          {5, 0, 2, 4},
          {7, 2, 0, 3},
          {1, 2, 0, kInArray | kFirst | sAlign(3)},
          {3, 2, 2, kInArray},
          {8, 2, 1, 3},
          {5, 0, 3, 1},
          {1, 1, 0, kInArray},
          {8, 2, 2, 3}},
         cat({be(0x0102, 2),
              {0x61, 0},
              be(0x0A0B0C0D, 4),
              {0x62, 0},
              be(0x01020304, 4),
              {'x', 'y', 'z'},
              zeros(1)}),
         cat({le(0x0102, 2),
              zeros(2),
              {0x61},
              zeros(3),
              le(0x0A0B0C0D, 4),
              {0x62},
              zeros(3),
              le(0x01020304, 4),
              {'x', 'y', 'z'},
              zeros(1)})},
        // struct { unsigned short bits : 8, more : 8; short v; }: the bit-field unit is little-endian everywhere.
        {"bit-field unit keeps its bytes, mac",
         &kMac,
         {{7, 2, 0, 2}, {2, 2, 0, kFirst | sAlign(2)}, {2, 2, 1, 0}, {8, 2, 2, 2}},
         cat({{0x34, 0x12}, be(0x5678, 2)}),
         cat({{0x34, 0x12}, le(0x5678, 2)})},
        {"open array of longs as the type, mac",
         &kMac,
         {{3, 2, 2, 0}, {5, 0, 0, 1}, {3, 2, 2, kInArray}},
         cat({be(2, 4), be(0x10203040, 4), be(0x50607080, 4)}),
         cat({le(2, 4), le(0x10203040, 4), le(0x50607080, 4)})},
        {"empty open array, mac",
         &kMac,
         {{3, 2, 2, 0}, {5, 0, 0, 1}, {3, 2, 2, kInArray}},
         be(0, 4),
         le(0, 4)},
        {"fixed array of shorts as the type, mac",
         &kMac,
         {{5, 0, 3, 1}, {2, 2, 1, kInArray}},
         cat({be(1, 2), be(2, 2), be(3, 2)}),
         cat({le(1, 2), le(2, 2), le(3, 2)})},
        {"two-level array, mac",
         &kMac,
         {{5, 0, 2, 1}, {5, 0, 2, 1}, {2, 2, 1, kInArray}},
         cat({be(1, 2), be(2, 2), be(3, 2), be(4, 2)}),
         cat({le(1, 2), le(2, 2), le(3, 2), le(4, 2)})},
        // An open array of struct { char c; double d; } packed: elements after the count at their alignment.
        {"open array of structs, pc",
         &kPc,
         {{3, 1, 0, 0},
          {5, 0, 0, 4},
          {7, 1, 0, 4},
          {1, 1, 0, kInArray | kFirst | sAlign(4)},
          {4, 1, 0, kInArray},
          {8, 1, 1, 4}},
         cat({le(2, 4), {1}, le(bitsOf(1.0), 8), {2}, le(bitsOf(2.0), 8)}),
         cat({le(2, 4), zeros(4), {1}, zeros(7), le(bitsOf(1.0), 8), {2}, zeros(7), le(bitsOf(2.0), 8)})},
        // struct { long l; struct { char a; char b; } in; }: the nested struct's bytes are the same in both.
        {"nested struct of the same layout, mac",
         &kMac,
         {{7, 2, 0, 3},
          {3, 2, 2, kFirst | sAlign(3)},
          {7, 1, 0, 1},
          {1, 1, 0, kFirst | sAlign(1)},
          {1, 1, 0, 0},
          {8, 1, 1, 1},
          {8, 2, 3, 3}},
         cat({be(0x01020304, 4), {'a', 'b'}}),
         cat({le(0x01020304, 4), {'a', 'b'}, zeros(2)})},
        // short grid[2][3] with shorts aligned to 4: the rows lie back to
        // back at their size (6), not at the shorts' alignment.
        {"rows of a fixed array back to back, mac with shorts aligned to 4",
         &kMac,
         {{5, 0, 2, 1}, {5, 0, 3, 1}, {2, 4, 1, kInArray}},
         cat({be(1, 2), be(2, 2), be(3, 2), be(4, 2), be(5, 2), be(6, 2)}),
         cat({le(1, 2), le(2, 2), le(3, 2), le(4, 2), le(5, 2), le(6, 2)})},
        // The same struct under native: nothing moves.
        {"struct under native",
         &kNative,
         {{7, 8, 0, 4}, {1, 8, 0, kFirst | sAlign(4)}, {4, 8, 0, 0}, {8, 8, 1, 4}},
         cat({{5}, zeros(7), le(bitsOf(7.0), 8)}),
         cat({{5}, zeros(7), le(bitsOf(7.0), 8)})},
    };
    return cases;
}

TEST_F(ResourceConversionTest, EveryEntryKindByteOrderAndAlignment) {
    for (const ConversionCase &c : conversionCases()) {
        SCOPED_TRACE(c.name);
        Bytes def = definition(c.entries);
        RscFileHandle handle = open(*c.platform, &def, {c.stored, c.stored});
        for (int32_t id : {1, 2, 1}) { // the prepared walk serves every load of the type
            bool loaded = false;
            Bytes got = load(handle, kType, id, loaded);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(got, c.native);
        }
    }
}

struct MisfitCase {
    const char *name;
    const Platform *platform;
    Entries entries;
    Bytes stored;
};

const Entries kCharDouble = {{7, 2, 0, 4}, {1, 2, 0, kFirst | sAlign(4)}, {4, 2, 1, 0}, {8, 2, 1, 4}};
const Entries kOpenLongs = {{3, 2, 2, 0}, {5, 0, 0, 1}, {3, 2, 2, kInArray}};
const Entries kNamed = {{7, 4, 0, 3}, {3, 2, 2, kFirst | sAlign(3)}, {3, 2, 2, 0},
                        {5, 0, 0, 1}, {1, 1, 0, kInArray},           {8, 2, 3, 3}};

const std::vector<MisfitCase> &misfitCases() {
    static const std::vector<MisfitCase> cases = {
        {"too short", &kMac, kCharDouble, cat({{0x41, 0}, be(0, 7)})},
        {"a byte too many", &kMac, kCharDouble, cat({{0x41, 0}, be(0, 8), {0}})},
        {"empty resource", &kMac, kCharDouble, {}},
        {"tail padding missing", &kMac, kNamed, cat({be(7, 4), be(3, 4), text("ab")})},
        {"count past the end", &kMac, kOpenLongs, cat({be(3, 4), be(1, 4), be(2, 4)})},
        {"count far past the end", &kMac, kOpenLongs, cat({be(0xFFFFFFFF, 4), be(1, 4)})},
        {"count below the data", &kMac, kOpenLongs, cat({be(1, 4), be(1, 4), be(2, 4)})},
        {"no room for the count", &kMac, kOpenLongs, {0, 0, 0}},
        {"count past the end in a struct", &kMac, kNamed, cat({be(7, 4), be(9, 4), text("ab"), zeros(1)})},
        {"struct alignment beyond any resource",
         &kMac,
         {{7, 0x80000000u, 0, 3}, {1, 1, 0, kFirst | sAlign(1)}, {8, 1, 1, 1}},
         {1}},
        {"fixed array beyond any resource", &kMac, {{5, 0, 0xFFFFFFFFu, 1}, {4, 2, 1, kInArray}}, zeros(16)},
        {"nested fixed arrays beyond any resource",
         &kMac,
         {{5, 0, 0xFFFFFFFFu, 1}, {5, 0, 0xFFFFFFFFu, 1}, {5, 0, 0xFFFFFFFFu, 1}, {4, 2, 1, kInArray}},
         zeros(16)},
    };
    return cases;
}

TEST_F(ResourceConversionTest, BytesThatDoNotFitTheirDefinitionGiveNull) {
    for (const MisfitCase &c : misfitCases()) {
        SCOPED_TRACE(c.name);
        Bytes def = definition(c.entries);
        RscFileHandle handle = open(*c.platform, &def, {c.stored});
        bool loaded = true;
        load(handle, kType, 1, loaded);
        EXPECT_FALSE(loaded);
    }
}

struct DamagedCase {
    const char *name;
    Bytes def;
};

Bytes withCount(uint32_t count, const Entries &entries) {
    Bytes def = definition(entries);
    std::memcpy(def.data(), &count, 4);
    return def;
}

std::vector<DamagedCase> damagedCases() {
    Entries deep;
    for (int i = 0; i < 100; ++i) deep.push_back({7, 1, 0, 1});
    deep.push_back({1, 1, 0, 0});
    for (int i = 0; i < 100; ++i) deep.push_back({8, 1, 1, 1});
    Entries fourDeepArrays;
    for (int i = 0; i < 100; ++i) fourDeepArrays.push_back({5, 0, 1, 1});
    fourDeepArrays.push_back({1, 1, 0, 0});
    return {
        {"code 0", definition({{0, 1, 0, 0}})},
        {"code 6", definition({{6, 1, 0, 0}})},
        {"code 9", definition({{9, 1, 0, 0}})},
        {"char with an attribute", definition({{1, 1, 1, 0}})},
        {"short attribute 2", definition({{2, 2, 2, 0}})},
        {"long attribute 3", definition({{3, 4, 3, 0}})},
        {"double attribute 3", definition({{4, 8, 3, 0}})},
        {"struct without end", definition({{7, 1, 0, 1}, {1, 1, 0, 0}})},
        {"end without start", definition({{1, 1, 0, 0}, {8, 1, 1, 1}})},
        {"empty struct", definition({{7, 1, 0, 1}, {8, 1, 1, 1}})},
        {"array without element", definition({{5, 0, 2, 1}})},
        {"open array without count word", definition({{5, 0, 0, 1}, {1, 1, 0, kInArray}})},
        {"count word of another kind", definition({{2, 2, 0, 0}, {5, 0, 0, 1}, {1, 1, 0, kInArray}})},
        {"open array as an element",
         definition({{5, 0, 2, 1}, {3, 4, 0, 0}, {5, 0, 0, 1}, {1, 1, 0, kInArray}})},
        {"entries after the type", definition({{1, 1, 0, 0}, {1, 1, 0, 0}})},
        {"count above the entries", withCount(3, {{1, 1, 0, 0}, {1, 1, 0, 0}})},
        {"count below the entries", withCount(1, {{3, 4, 0, 0}, {1, 1, 0, 0}})},
        {"count that overflows", withCount(0x10000001u, {{1, 1, 0, 0}})},
        {"a part of an entry", cat({definition({{1, 1, 0, 0}}), {0, 0}})},
        {"shorter than its count", {1, 0}},
        {"structs nested too deep", definition(deep)},
        {"arrays nested too deep", definition(fourDeepArrays)},
    };
}

TEST_F(ResourceConversionTest, DamagedDefinitionsGiveNullForTheirType) {
    for (const DamagedCase &c : damagedCases()) {
        SCOPED_TRACE(c.name);
        RscFileHandle handle = open(kMac, &c.def, {{1}, {1, 2, 3, 4}});
        for (int32_t id : {1, 2, 1}) {
            bool loaded = true;
            load(handle, kType, id, loaded);
            EXPECT_FALSE(loaded);
        }
        bool loaded = false;
        EXPECT_EQ(load(handle, rsc::kDataDefType, static_cast<int32_t>(kType), loaded), c.def);
        EXPECT_TRUE(loaded);
    }
}

TEST_F(ResourceConversionTest, OtherResourcesComeAsStored) {
    Bytes def = definition({{3, 2, 2, 0}});
    Bytes stored = be(0x11223344, 4);
    struct {
        const char *name;
        Platform platform;
        const Bytes *def;
    } cases[] = {
        {"format 0", Platform{0, {}}, &def},
        {"no definition", kMac, nullptr},
        {"definition without entries (printed as text)", kMac, nullptr},
    };
    Bytes emptyDef = definition({});
    cases[2].def = &emptyDef;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RscFileHandle handle = open(c.platform, c.def, {stored});
        bool loaded = false;
        EXPECT_EQ(load(handle, kType, 1, loaded), stored);
        EXPECT_TRUE(loaded);
    }
}

TEST_F(ResourceConversionTest, DefinitionsThemselvesAndOtherTypesComeAsStored) {
    Bytes def = definition({{3, 2, 2, 0}});
    rsc::ResourceFileWriter writer;
    writer.setFormat(kMac.format, kMac.props);
    writer.add(rsc::kDataDefType, static_cast<int32_t>(kType), def);
    // A definition of the definitions' own type is not used: they are little-endian.
    writer.add(rsc::kDataDefType, static_cast<int32_t>(rsc::kDataDefType), definition({{3, 2, 2, 0}}));
    writer.add(kType, 1, be(5, 4));
    writer.add(rsc::typeId("othr"), 1, be(5, 4));
    std::string path = (dir_ / "mixed.rsc").string();
    std::string error;
    ASSERT_TRUE(writer.write(path, error)) << error;
    RscFileHandle handle = 0;
    ASSERT_EQ(apxResource_openFile(&handle, path.c_str(), 0), 0);
    handles_.push_back(handle);
    bool loaded = false;
    EXPECT_EQ(load(handle, kType, 1, loaded), le(5, 4));
    EXPECT_EQ(load(handle, rsc::typeId("othr"), 1, loaded), be(5, 4));
    EXPECT_EQ(load(handle, rsc::kDataDefType, static_cast<int32_t>(kType), loaded), def);
}

TEST_F(ResourceConversionTest, AFailedAllocationGivesNullAndLeavesTheHeapAsItWas) {
    Bytes def = definition(kCharDouble);
    RscFileHandle handle = open(kMac, &def, {cat({{0x41, 0}, be(0, 8)})});
    host::failAllocationAfter(1);
    EXPECT_EQ(apxResource_load(handle, kType, 1), nullptr);
    host::failAllocationAfter(0);
    bool loaded = false;
    load(handle, kType, 1, loaded);
    EXPECT_TRUE(loaded);
}

} // namespace
