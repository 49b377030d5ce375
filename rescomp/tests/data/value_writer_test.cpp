// The value writer: every size class in every byte order, middle-endian
// longs, VAX D_floating doubles and their range, zeros and single bytes,
// string constants (terminator, length limit, translation, a two-byte
// character before a backslash), and nothing written without -o.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "base/compile_output.h"
#include "base/compile_settings.h"
#include "data/data_props.h"
#include "data/name_table.h"
#include "driver/front_end_text.h"
#include "fixtures/mbcs_config_image.h"
#include "mbcs/multibyte_config.h"
#include "parse/parse_lifecycle.h"
#include "parse/type_nodes.h"
#include "stmt/value_writer.h"
#include "support/dump_stream.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

// Checks the bytes that the value and string writers put into a real output file. writeWith sets
// up a compile, runs the test's body in it, flushes the output, and then returns the file's bytes
// and the printed messages as a Written. A body selects its platform or orders first, since the
// writers go by the settings in force at the call. The VAX double conversion is also tested
// directly, with vaxValue as an independent decoder. Expected bytes are given as hex text in file
// order.
struct Written {
    std::vector<uint8_t> bytes;
    std::string messages;
};

std::string hex(const std::vector<uint8_t> &bytes) {
    std::string out;
    // Room for two digits and the terminating zero.
    char two[4];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// Runs body inside a compile whose -o output is a temporary file (or, with
// toFile false, a compile without -o) and reads the bytes written.
Written writeWith(const std::function<void()> &body, bool toFile = true, const std::string &source = "") {
    // One file per process: ctest runs the cases of this file side by side.
    std::string path = testing::TempDir() + "value_writer" + std::to_string(getpid()) + ".rsc";
    // Clears any leftover, so that a run without output reads back no bytes rather than old ones.
    std::remove(path.c_str());
    frontEndText_run(source, {}, [&] {
        parse_init(); // the built-in type nodes, as a compile sets them up
        dataFormat_resetForCompile();
        if (toFile) {
            compileSettings.writeOutput = true;
            compileSettings.outputName = path.c_str();
            // A failure here leaves only the callback: body is skipped, and the code after the run
            // still reads and removes the file.
            ASSERT_EQ(compile_openOutput(), COMPILE_OUTPUT_OPENED);
        }
        body();
        // The file is read back through a separate stream below, so buffered bytes have to reach
        // it first. Without -o there is no stream to flush.
        if (DumpStream *stream = compile_outputStream()) dumpstream_flush(stream);
    });
    Written out;
    std::ifstream in(path, std::ios::binary);
    // If the file was never made, the stream has failed and the iterators meet at once, which
    // gives an empty vector.
    out.bytes.assign(std::istreambuf_iterator<char>(in), {});
    const char *printed = messageBufferText();
    out.messages = printed ? printed : "";
    std::remove(path.c_str());
    return out;
}

// Has to be called from within a body, after writeWith has reset the data format.
void selectPlatform(const char *name) {
    nameTable_dispatch(dataFormat_platformTable, name, std::strlen(name));
}

TEST(ValueWriter, ScalarsInEveryPlatformsByteOrder) {
    struct Case {
        const char *platform;
        const char *bytes; // char, short, long, double 1.0 (little-endian IEEE when not VAX-D)
    } cases[] = {
        {"native", "a1"
                   "0201"
                   "04030201"
                   "000000000000f03f"},
        {"mac", "a1"
                "0102"
                "01020304"
                "3ff0000000000000"},
        {"sparc", "a1"
                  "0102"
                  "01020304"
                  "3ff0000000000000"},
        {"pc", "a1"
               "0201"
               "04030201"
               "000000000000f03f"},
        {"vax", "a1"
                "0201"
                "04030201"
                "8040000000000000"},
    };
    for (const Case &c : cases) {
        Written out = writeWith([&] {
            selectPlatform(c.platform);
            uint8_t ch = 0xA1;
            // The writer gets the address and a size of 2 or 4, so it is the low bytes of these
            // wider integers that count. On a little-endian host 0x0102 is held as 02 01, which
            // native writes unchanged and mac swaps.
            int64_t shortValue = 0x0102, longValue = 0x01020304;
            double one = 1.0;
            rscOut_writeValue(&ch, 1, &type_unsignedChar);
            rscOut_writeValue(&shortValue, 2, &type_short);
            rscOut_writeValue(&longValue, 4, &type_unsignedLong);
            rscOut_writeValue(&one, 8, &type_double);
        });
        EXPECT_EQ(hex(out.bytes), c.bytes) << c.platform;
        EXPECT_EQ(out.messages, "") << c.platform;
    }
}

TEST(ValueWriter, MiddleEndianLongsAndOrdersOfPragmas) {
    Written out = writeWith([&] {
        uint32_t value = 0x11223344;
        // Long order 1 writes the high half first, with the low byte first in each half:
        // 0x11223344 becomes 22 11 44 33.
        dataFormat_setProps({{1, 2, 4, 4, 4, 8, 0, 1, 0}, 10});
        rscOut_writeValue(&value, 4, &type_long);
        rscOut_writeValue(&value, 4, &type_function); // long class as well
        // A node made by the compile has order 0: written as held.
        TypeNode pointer{};
        pointer.kind = KIND_POINTER;
        rscOut_writeValue(&value, 4, &pointer);
    });
    EXPECT_EQ(hex(out.bytes), "22114433"
                              "22114433"
                              "44332211");
}

// 1.0 is 0.5 times 2 to the 1st, so its exponent field is 128 + 1 = 129 and the first word 0x4080,
// stored low byte first as 80 40. A value too small becomes zero and still counts as
// representable; one too large, an infinity or a NaN does not.
TEST(ValueWriter, VaxDoublesAndTheirRange) {
    struct Case {
        double value;
        const char *bytes;
        bool representable;
    } cases[] = {
        {1.0, "8040000000000000", true},
        {-1.0, "80c0000000000000", true},
        {0.5, "0040000000000000", true},
        {3.0, "4041000000000000", true},
        {0.1, "cc3eccccccccd0cc", true},
        {0.0, "0000000000000000", true},
        {1e-40, "0000000000000000", true}, // below the range
        {1e39, "0000000000000000", false},
        {std::numeric_limits<double>::infinity(), "0000000000000000", false},
        {std::numeric_limits<double>::quiet_NaN(), "0000000000000000", false},
    };
    for (const Case &c : cases) {
        // Left unset on purpose of the check: the zeros expected in the failing cases show that
        // the conversion fills all eight bytes even when it returns false.
        uint8_t bytes[8];
        EXPECT_EQ(dataFormat_toVaxD(c.value, bytes), c.representable) << c.value;
        EXPECT_EQ(hex(std::vector<uint8_t>(std::begin(bytes), std::end(bytes))), c.bytes) << c.value;
    }
}

// D_floating's value from its eight bytes, computed independently of the writer.
double vaxValue(const uint8_t b[8]) {
    uint64_t bits = 0;
    // The first 16-bit word is the most significant, but within a word the low byte comes first,
    // so 80 40 is read as 0x4080.
    for (int word = 0; word < 4; ++word) bits = (bits << 16) | (uint64_t{b[2 * word + 1]} << 8) | b[2 * word];
    int exponent = static_cast<int>((bits >> 55) & 0xFF);
    if (exponent == 0) return 0.0;
    // The leading one bit is not stored, so it is added above the 55 fraction bits.
    double mantissa = static_cast<double>((bits & ((uint64_t{1} << 55) - 1)) | (uint64_t{1} << 55));
    // For 1.0 the mantissa is 2 to the 55th and the exponent 129, and 129 - 128 - 56 = -55 scales
    // it back to 1.
    double value = std::ldexp(mantissa, exponent - 128 - 56);
    return (bits >> 63) ? -value : value;
}

// Exact equality is right here: D_floating keeps 56 significant bits and a double has 53, so
// nothing is rounded. 3.0e-39 and 1.7e38 lie close to the two ends of the range.
TEST(ValueWriter, VaxDoublesRoundTripAcrossTheRange) {
    for (double value : {1.0, -2.5, 123456.789, 1.5e-38, 3.0e-39, 1.7e38, -6.02e23, 1.0 / 3.0}) {
        uint8_t bytes[8];
        ASSERT_TRUE(dataFormat_toVaxD(value, bytes)) << value;
        EXPECT_EQ(vaxValue(bytes), value) << value;
    }
}

TEST(ValueWriter, UnrepresentableVaxDoubleIsAnErrorAndWritesZero) {
    Written out = writeWith([&] {
        selectPlatform("vax");
        double big = 1e300;
        rscOut_writeValue(&big, 8, &type_double);
    });
    // The error does not shorten the output; eight zero bytes keep the value's place.
    EXPECT_EQ(hex(out.bytes), "0000000000000000");
    EXPECT_EQ(out.messages, "text.r(1): Value cannot be represented on the target.\n");
}

TEST(ValueWriter, ZerosAndBytes) {
    Written out = writeWith([&] {
        rscOut_writeZeros(3);
        // Only the low eight bits are written, here 0xFF.
        rscOut_writeByte(0x1FF);
        rscOut_writeZeros(0);
        rscOut_writeZeros(-2);
        rscOut_writeZeros(600);
    });
    // The counts 0 and -2 add nothing, which leaves 3 + 1 + 600 bytes. The size has to hold before
    // byte 3 is looked at.
    ASSERT_EQ(out.bytes.size(), 604u);
    EXPECT_EQ(out.bytes[3], 0xFF);
    out.bytes[3] = 0;
    EXPECT_EQ(out.bytes, std::vector<uint8_t>(604, 0));
}

TEST(ValueWriter, NothingWithoutOutput) {
    int32_t count = 0;
    Written out = writeWith(
        [&] {
            uint32_t value = 7;
            rscOut_writeValue(&value, 4, &type_long);
            rscOut_writeZeros(5);
            count = rscOut_writeString("\"ab\"", -1);
        },
        false);
    EXPECT_TRUE(out.bytes.empty());
    // The count is that of "ab" and its terminator, the same as with an output file.
    EXPECT_EQ(count, 3);
}

// The terminator is written only if the limit leaves room, and -1 means no limit. With limit 5,
// "abcde" fills it and gets none, and "abcdef" draws the message but is still written whole. With
// limit 8, "abc" takes 4 bytes and is not padded. An octal escape keeps its low eight bits, so
// \777 gives ff.
TEST(StringWriter, TerminatorAndLengthLimit) {
    struct Case {
        const char *token;
        int32_t maxLength;
        const char *bytes;
        int32_t count;
        const char *messages;
    } cases[] = {
        {"\"abcde\"", 5, "6162636465", 5, ""},
        {"\"abcdef\"", 5, "616263646566", 6, "text.r(1): String is too long.\n"},
        {"\"abc\"", 8, "61626300", 4, ""},
        {"\"ab\"", -1, "616200", 3, ""},
        {"\"\"", 0, "", 1, ""},
        {"\"a\\n\\x41\\101\\\\\"", -1, "610a41415c00", 6, ""},
        {"\"\\777\"", -1, "ff00", 2, ""},
    };
    for (const Case &c : cases) {
        int32_t count = 0;
        Written out = writeWith([&] { count = rscOut_writeString(c.token, c.maxLength); });
        EXPECT_EQ(hex(out.bytes), c.bytes) << c.token;
        EXPECT_EQ(count, c.count) << c.token;
        EXPECT_EQ(out.messages, c.messages) << c.token;
    }
}

TEST(StringWriter, TwoByteCharacterBeforeABackslashIsWrittenAsItIs) {
    // The bytes between the quotes are 95, 5c (the backslash) and 6e (n). In Shift-JIS 95 is a
    // lead byte that takes the 5c as its second half, so no escape begins there.
    const char token[] = "\"\x95\\n\"";
    std::vector<uint8_t> image = rescomp_test::encodeMbcsConfig(rescomp_test::shiftJisConfig());
    int32_t count = 0;
    Written out = writeWith([&] {
        ASSERT_EQ(mbcs_readConfig(image.data(), image.size()), 0);
        count = rscOut_writeString(token, -1);
        // Drops the configuration so that the second run below reads the same token byte by byte,
        // where backslash and n become 0a.
        mbcs_free();
    });
    EXPECT_EQ(hex(out.bytes), "955c6e00");
    EXPECT_EQ(count, 4);
    // Without a double-byte configuration the backslash begins an escape.
    out = writeWith([&] { count = rscOut_writeString(token, -1); });
    EXPECT_EQ(hex(out.bytes), "950a00");
    EXPECT_EQ(count, 3);
}

} // namespace
