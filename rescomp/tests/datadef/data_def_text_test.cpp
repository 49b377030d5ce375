// The -zs text form: byte for byte as `tessa mkres -zs` prints it (block
// header with and without a tag, every flag form, nested struct ends,
// array levels, the DataSize line only for a fixed size, block names whose
// bytes are escaped), the resource then holding the count 0; the text on
// the process's standard output and not in the message buffer; and the
// text compiled again after a small prelude giving 'dDef' resources equal
// to those of the compile without -zs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "datadef_test_support.h"
#include "resource_compiler.h"

namespace {

// Four classes, each here for a form of the text: CD and D have a fixed size, S nests a struct in
// an array and ends in an open array, and T is an open array itself. Two ids hold bytes that need
// escaping: 0x00275C0A is a zero, a quote, a backslash and a line feed. kClassIds lists the ids in
// the same order and kMacText spells out the result, so a class added or changed here has to be
// changed in both.
const char kSource[] = "typedef struct cd { char c; double d; } CD;\n"
                       "resourceclass CD 'abcd';\n"
                       "CD 1 = { 1, 2.0 };\n"
                       "typedef struct { short s; char t[2]; } In;\n"
                       "typedef struct out { In list[2]; long a[2][3]; unsigned short b1 : 8;\n"
                       "    unsigned short b2 : 8; char name[]; } S;\n"
                       "resourceclass S 0x00275C0A;\n"
                       "S 1 = { {{1, \"a\"}, {2, \"b\"}}, {{1, 2, 3}, {4, 5, 6}}, 1, 2, \"xyz\" };\n"
                       "typedef long T[];\n"
                       "resourceclass T 'ab\"c';\n"
                       "T 1 = {1, 2};\n"
                       "typedef double D;\n"
                       "resourceclass D 0x7F1F8081;\n"
                       "D 1 = 1.0;\n";

// The classes of kSource.
const uint32_t kClassIds[] = {0x61626364, 0x00275C0A, 0x61622263, 0x7F1F8081};

// CD gives 10 because the char takes byte 0, the double is aligned to 2 and so fills bytes 2 to 9.
// S and T end in open arrays and have no DataSize line. The fields b1 and b2, 8 bits each, fill
// one 16-bit unit and share a single DTYPE_SHORT line that carries the name b2. An open array is
// preceded by a long for its element count, the elemCount line.
const char kMacText[] =
    "DataDefBlock 'abcd' = /*    struct cd    */\n"
    "{\n"
    "    {DTYPE_STRUCT,\t2,\t0,\tDTYPE_DOUBLE},\n"
    "    {DTYPE_CHAR,\t2,\t0,\tFIRSTMEM | S_ALIGN(DTYPE_DOUBLE) }, \t/*  c  */\n"
    "    {DTYPE_DOUBLE,\t2,\tATTR_D_BE,\t0}, \t/*  d  */\n"
    "    {DTYPE_ENDSTRUCT,\t2,\tDTYPE_CHAR,\tDTYPE_DOUBLE}\n"
    "};\n"
    "\n"
    "DataSize 'abcd' = { 10 }; \n"
    "\n"
    "\n"
    "DataDefBlock '\\000\\047\\134\\012' = /*    struct out    */\n"
    "{\n"
    "    {DTYPE_STRUCT,\t4,\t0,\tDTYPE_LONG},\n"
    "    {DTYPE_ARRAY,\t0,\t2,\t\t\t4}, \t/*  list  */\n"
    "    {DTYPE_STRUCT,\t2,\t0,\tDTYPE_SHORT},\n"
    "    {DTYPE_SHORT,\t2,\tATTR_S_BE,\tFIRSTMEM | S_ALIGN(DTYPE_SHORT) | ARRAYMEM}, \t/*  s  */\n"
    "    {DTYPE_ARRAY,\t0,\t2,\t\t\t1}, \t/*  t  */\n"
    "    {DTYPE_CHAR,\t1,\t0,\tARRAYMEM}, \t/*  t  */\n"
    "    {DTYPE_ENDSTRUCT,\t2,\tDTYPE_SHORT,\tDTYPE_SHORT},\n"
    "    {DTYPE_ARRAY,\t0,\t2,\t\t\t1}, \t/*  a  */\n"
    "    {DTYPE_ARRAY,\t0,\t3,\t\t\t1},\n"
    "    {DTYPE_LONG,\t2,\tATTR_L_BE,\tARRAYMEM}, \t/*  a  */\n"
    "    {DTYPE_SHORT,\t2,\tATTR_S_LE,\t0}, \t/*  b2  */\n"
    "    {DTYPE_LONG,\t2,\tATTR_L_BE,\t0}, \t/*  elemCount-name  */\n"
    "    {DTYPE_ARRAY,\t0,\t0,\t\t\t1}, \t/*  name  */\n"
    "    {DTYPE_CHAR,\t1,\t0,\tARRAYMEM}, \t/*  name  */\n"
    "    {DTYPE_ENDSTRUCT,\t2,\tDTYPE_SHORT,\tDTYPE_LONG}\n"
    "};\n"
    "\n"
    "DataDefBlock 'ab\\042c' = \n"
    "{\n"
    "    {DTYPE_LONG,\t2,\tATTR_L_BE,\tARRAYMEM}, \t/*  elemCount-  */\n"
    "    {DTYPE_ARRAY,\t0,\t0,\t\t\t1}, \t/*    */\n"
    "    {DTYPE_LONG,\t2,\tATTR_L_BE,\tARRAYMEM}, \t/*    */\n"
    "};\n"
    "\n"
    "DataDefBlock '\\177\\037\\200\\201' = \n"
    "{\n"
    "    {DTYPE_DOUBLE,\t2,\tATTR_D_BE,\t0}, \t/*    */\n"
    "};\n"
    "\n"
    "DataSize '\\177\\037\\200\\201' = { 8 }; \n"
    "\n"
    "\n";

// What makes the text resource source: its names, a block as an open
// array of four longs of class 'dDef', a size as a class of its own.
const char kPrelude[] = "#define DTYPE_CHAR 1\n#define DTYPE_SHORT 2\n#define DTYPE_LONG 3\n"
                        "#define DTYPE_DOUBLE 4\n#define DTYPE_ARRAY 5\n#define DTYPE_STRUCT 7\n"
                        "#define DTYPE_ENDSTRUCT 8\n"
                        "#define ATTR_S_LE 0\n#define ATTR_S_BE 1\n"
                        "#define ATTR_L_LE 0\n#define ATTR_L_ME 1\n#define ATTR_L_BE 2\n"
                        "#define ATTR_D_LE 0\n#define ATTR_D_BE 1\n#define ATTR_D_VD 2\n"
                        "#define ARRAYMEM 1\n#define FIRSTMEM 2\n#define S_ALIGN(x) ((x) * 4)\n"
                        "typedef long DataDefBlock[][4];\nresourceclass DataDefBlock 'dDef';\n"
                        "typedef long DataSize;\nresourceclass DataSize 'dSiz';\n";

// Binary mode keeps each byte as written, which a byte-for-byte comparison needs. A file that
// cannot be opened reads as an empty string, so the caller's comparison fails rather than this
// helper.
std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The output is compared whole, and messages arrive on the same stream, so equality also shows
// that the compile printed no message.
TEST(DataDefText, ByteForByteUnderMacWithCountZeroResources) {
    ddtest::Folder folder;
    folder.write("s.r", kSource);
    ddtest::Run run = folder.mkres("-fmac -zs -oz.rsc", "s.r");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kMacText);
    EXPECT_EQ(folder.check("z.rsc"), "ok\n");
    for (uint32_t id : kClassIds) {
        ddtest::DataDef def = folder.dataDef("z.rsc", id);
        EXPECT_TRUE(def.present) << id;
        // Four bytes are the count alone; a single entry would bring the size to 20.
        EXPECT_EQ(def.size, 4u) << id;
        EXPECT_EQ(def.count, 0) << id;
    }
}

// Each platform is compiled twice from the same source, once to binary definitions and once to
// text, and the text is then compiled as a source of its own. Alignments and byte orders differ
// between platforms, so the loop checks that the text carries them without loss.
TEST(DataDefText, CompiledAgainItGivesTheSameDefinitions) {
    for (const char *platform : {"", "-fmac", "-fsparc", "-fvax", "-fpc", "-frs6000"}) {
        ddtest::Folder folder;
        folder.write("s.r", kSource);
        ddtest::Run binary = folder.mkres(std::string(platform) + " -obin.rsc", "s.r");
        ddtest::Run text = folder.mkres(std::string(platform) + " -zs -oz.rsc", "s.r");
        ASSERT_EQ(binary.status, 0) << platform;
        ASSERT_EQ(text.status, 0) << platform;
        // The prelude has to come first, since the text uses its macros and its two resource
        // classes. DataDefBlock is an open array of rows of four longs, so the compiler puts the
        // row count in front and the resource gets the layout of a definition: a count, then 16
        // bytes for each entry.
        folder.write("again.r", kPrelude + text.out);
        // The platform switch is not repeated here: what depended on the platform already stands
        // in the text as constants. One fixed switch therefore serves all the rounds.
        ddtest::Run again = folder.mkres("-f4x -oagain.rsc", "again.r");
        EXPECT_EQ(again.status, 0) << platform << again.out;
        EXPECT_EQ(again.out, "") << platform;
        for (uint32_t id : kClassIds) {
            ddtest::DataDef expected = folder.dataDef("bin.rsc", id);
            ddtest::DataDef compiled = folder.dataDef("again.rsc", id);
            ASSERT_TRUE(expected.present) << platform << " " << id;
            // Without this check an empty definition on both sides would compare equal and prove
            // nothing.
            ASSERT_GT(expected.count, 0) << platform << " " << id;
            EXPECT_TRUE(compiled.present) << platform << " " << id;
            EXPECT_EQ(compiled.count, expected.count) << platform << " " << id;
            EXPECT_EQ(compiled.entries, expected.entries) << platform << " " << id;
        }
    }
}

// The module prints the text with the C library on the process's standard
// output; the host's message buffer holds only the messages.
TEST(DataDefText, GoesToStandardOutputNotTheMessageBuffer) {
    // The first class is sound and the second has an uneven bit-field group, so that one compile
    // produces both text and a message and the two destinations can be told apart.
    ddtest::Folder folder;
    folder.write("s.r", "typedef long L; resourceclass L 'abcd'; L 1 = 5;\n"
                        "typedef struct { unsigned short a : 3; unsigned short b : 5; } B;\n"
                        "resourceclass B 2; B 1 = {1, 2};\n");
    // The compiler is loaded into the test's own process, so its text goes to this process's
    // descriptor 1, which has to be redirected to be read.
    host::ResourceCompiler compiler;
    std::string error;
    ASSERT_TRUE(compiler.load(MKRESDLM_PATH, error)) << error;

    // Output the test program has already buffered must leave before the switch, or it would end
    // up in the captured file and spoil the comparison.
    std::fflush(stdout);
    // The copy keeps the real standard output reachable while descriptor 1 points at the file.
    int saved = ::dup(1);
    int captured = ::open(folder.path("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both descriptors are checked before the first dup2, because a failed ASSERT returns at once
    // and must not leave standard output redirected. For the same reason no ASSERT stands between
    // the two dup2 calls.
    ASSERT_GE(saved, 0);
    ASSERT_GE(captured, 0);
    ::dup2(captured, 1);
    host::ResourceCompiler::Compile run =
        compiler.compile({"-zs", "-o" + folder.path("out.rsc"), folder.path("s.r")});
    // The text may still sit in the C library's buffer. It has to be flushed while descriptor 1 is
    // the file; after the restore it would go to the real output and the file would come up short.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(captured);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.messages, folder.path("s.r") + "(3): Bitfields must be grouped evenly.\n");
    // The second block stops after its DTYPE_STRUCT line, with no closing brace: that much is
    // printed before the uneven group is found, and the message goes to the buffer instead of into
    // the text.
    EXPECT_EQ(readAll(folder.path("stdout.txt")), "DataDefBlock 'abcd' = \n"
                                                  "{\n"
                                                  "    {DTYPE_LONG,\t4,\tATTR_L_LE,\t0}, \t/*    */\n"
                                                  "};\n\n"
                                                  "DataSize 'abcd' = { 4 }; \n\n\n"
                                                  "DataDefBlock '\\000\\000\\000\\002' = \n{\n"
                                                  "    {DTYPE_STRUCT,\t2,\t0,\tDTYPE_SHORT},\n");
    // The database of the compile outlives the call, so the test gives it back to the compiler
    // that produced it.
    compiler.destroy(run.db);
}

} // namespace
