// Whole compiles with -o, judged by the independent reader: pending
// aliases and duplicate reports in format 5 and format 0, extended
// attributes stored under the attribute class with the owner's class id as
// alias, and bad input: errors with file and line, later statements still
// recorded, no file left; a fatal error deletes the partial file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "stmt_test_support.h"

namespace {

// Returns what the command writes to standard output. Its exit status is dropped and a pipe that
// can't be opened gives an empty string, so a broken reader shows up in the tests as a mismatch
// with the expected lines.
std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    // fread may fill only part of the chunk, so exactly n bytes are appended each round. A count
    // of 0, at the end of the output or on a read error, ends the loop.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    ::pclose(pipe);
    return out;
}

// The reader's type, entry and alias lines, and its problems.
std::string readerLines(const stmttest::Folder &folder) {
    // RSC_READ_PY must expand to a string literal, because it is joined to the literals beside it
    // at compile time.
    std::string all = run("python3 " RSC_READ_PY " " + folder.path("out.rsc")), out;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        // Keeps a last line that has no newline: for the text "ab", end becomes 1, substr takes
        // both characters and at becomes 2, which ends the loop.
        if (end == std::string::npos) end = all.size() - 1;
        std::string line = all.substr(at, end - at + 1);
        // rfind from position 0 can match only at the start of the line, so this is a prefix test.
        if (line.rfind("header", 0) != 0 && line.rfind("props", 0) != 0) out += line;
        at = end + 1;
    }
    return out;
}

const char kAliases[] = "typedef long T;\n"
                        "resourceclass T 0x54797065;\n"
                        "#pragma alias \"first\"\n"
                        "T 1 = 10;\n"
                        "#pragma alias \"first\"\n"
                        "T 1 = 11;\n"
                        "T 1 = 12;\n"
                        "T 1 = 13;\n"
                        "#pragma alias \"a name longer than sixteen\"\n"
                        "T 2 = 20;\n";

TEST(OutputFiles, AliasesAndDuplicatesInFormat5) {
    stmttest::Folder folder;
    folder.write("a.r", kAliases);
    stmttest::Result result = folder.compile("a.r", {"-o"});
    // Duplicates are reported but don't count as errors, so the status stays 0 and the file is
    // kept.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.messages, "### Duplicate-> TypeId ('Type'), RscId (1, 0x00000001), alias=(first) \n"
                               "### Duplicate-> TypeId ('Type'), RscId (1, 0x00000001), alias=(NULL) \n");
    // Entries without an alias are listed first, but the data lies in source order: 340, 364, 368,
    // 372 and 376, with the 20-byte dDef resource after the first value. An entry takes 32 bytes
    // of the index, so five entries starting at 720 put the next type at 720 + 5 * 32 = 880. The
    // value of nextalias, 4, is one past the last alias index in use.
    EXPECT_EQ(readerLines(folder),
              "type 'Type' entries=5 at=720 nextalias=4 marker=1\n"
              "entry 'Type' id=1 offset=368 size=4 alias=-\n"
              "entry 'Type' id=1 offset=372 size=4 alias=-\n"
              "entry 'Type' id=1 offset=340 size=4 alias=hash=0x4881d841 index=1 length=5\n"
              "entry 'Type' id=1 offset=364 size=4 alias=hash=0x4881d841 index=2 length=5\n"
              "entry 'Type' id=2 offset=376 size=4 alias=hash=0xdc63c197 index=3 length=26\n"
              "type 'dDef' entries=1 at=880 nextalias=1 marker=0\n"
              "entry 'dDef' id=1417244773 offset=344 size=20 alias=-\n"
              "type 'AlsL' entries=1 at=912 nextalias=1 marker=0\n"
              "entry 'AlsL' id=1417244773 offset=620 size=100 alias=-\n"
              "alias 'Type' id=1 index=1 hash=0x4881d841 text='first'\n"
              "alias 'Type' id=1 index=2 hash=0x4881d841 text='first'\n"
              "alias 'Type' id=2 index=3 hash=0xdc63c197 text='a name longer than sixteen'\n");
    // Both entries of a duplicate stay in the file; the database keeps the
    // first resource of each key (class, id, alias).
    EXPECT_EQ(stmttest::resourcesOf(result.database),
              "resource type 1417244773 id 1 alias (none) lines 7-7\n  field 12\n"
              "resource type 1417244773 id 1 alias \"first\" lines 4-4\n  field 10\n"
              "resource type 1417244773 id 2 alias \"a name longer than sixteen\" lines 10-10\n  field 20\n");
}

TEST(OutputFiles, AliasesAndDuplicatesInFormat0) {
    stmttest::Folder folder;
    folder.write("a.r", kAliases);
    stmttest::Result result = folder.compile("a.r", {"-o", "-f4x"});
    EXPECT_EQ(result.status, 0);
    // Both the reports and the entries come in the opposite order from format 5: here the entries
    // with an alias precede those without.
    EXPECT_EQ(result.messages, "### Duplicate-> TypeId ('Type'), RscId (1, 0x00000001), alias=(NULL) \n"
                               "### Duplicate-> TypeId ('Type'), RscId (1, 0x00000001), alias=(first) \n");
    // This format adds no dDef or AlsL resources and no alias lines. The alias text belongs to the
    // entry and is cut to 16 characters, so the long name ends in "th". The five values of 4 bytes
    // follow one another from 340, and the type's entries start right after them, at 340 + 5 * 4 =
    // 360.
    EXPECT_EQ(readerLines(folder), "type 'Type' entries=5 at=360 nextalias=1 marker=0\n"
                                   "entry 'Type' id=1 offset=340 size=4 alias='first'\n"
                                   "entry 'Type' id=1 offset=344 size=4 alias='first'\n"
                                   "entry 'Type' id=1 offset=348 size=4 alias=-\n"
                                   "entry 'Type' id=1 offset=352 size=4 alias=-\n"
                                   "entry 'Type' id=2 offset=356 size=4 alias='a name longer th'\n");
}

// The attribute class id 0x7841744C is the characters 'xAtL', or 2017555532 where it serves as the
// id of a dDef or AlsL entry.
TEST(OutputFiles, ExtendedAttributesTakeTheOwnersClassAsAlias) {
    stmttest::Folder folder;
    folder.write("x.r", "typedef struct { long n; } __extattrlist__;\n"
                        "resourceclass __extattrlist__ 0x7841744C;\n"
                        "typedef long T;\n"
                        "resourceclass T 0x54797065 extendedAttributes;\n"
                        "T 1 = 5 extendedAttributes { 9 }, 2 = 6;\n");
    stmttest::Result result = folder.compile("x.r", {"-o"});
    EXPECT_EQ(result.status, 0) << result.messages;
    // Only T 1 has attributes, so xAtL gets a single entry, under its owner's id 1. Its data at
    // 364 lies between the two T values at 340 and 420: attributes are written after their owner
    // and before the next resource of the same statement.
    EXPECT_EQ(readerLines(folder),
              "type 'Type' entries=2 at=688 nextalias=1 marker=0\n"
              "entry 'Type' id=1 offset=340 size=4 alias=-\n"
              "entry 'Type' id=2 offset=420 size=4 alias=-\n"
              "type 'dDef' entries=2 at=752 nextalias=1 marker=0\n"
              "entry 'dDef' id=1417244773 offset=344 size=20 alias=-\n"
              "entry 'dDef' id=2017555532 offset=368 size=52 alias=-\n"
              "type 'xAtL' entries=1 at=816 nextalias=2 marker=1\n"
              "entry 'xAtL' id=1 offset=364 size=4 alias=hash=0xd155d06d index=1 length=4\n"
              "type 'AlsL' entries=1 at=848 nextalias=1 marker=0\n"
              "entry 'AlsL' id=2017555532 offset=656 size=32 alias=-\n"
              "alias 'xAtL' id=1 index=1 hash=0xd155d06d text='Type'\n");
}

// A source whose compile must end with status 1 and leave no output file. The messages are
// compared whole, while recorded is only searched for in the database dump.
struct BadInput {
    const char *source;
    const char *messages;
    const char *recorded; // a resource line the database must hold, or ""
};

const BadInput kBadInputs[] = {
    // Errors: reported with file and line, later statements still recorded.
    {"typedef long T;\nresourceclass T 1;\nT 1 = ;\nT 2 = 7;\n", "b.r(3): expected expression.\n",
     "resource type 1 id 2 alias (none) lines 4-4\n  field 7\n"},
    {"typedef struct { long a; } S;\nresourceclass S 1;\nS 1 = {1, 2};\nS 2 = {3};\n",
     "b.r(3): too many initializers\n", "resource type 1 id 2 alias (none) lines 4-4\n"},
    {"typedef long T;\nresourceclass T 1;\nT 1 = 2;\nfoo;\nT 3 = 4;\n", "b.r(4): Syntax not recognized\n",
     "resource type 1 id 3 alias (none) lines 5-5\n"},
    // The __extattrlist__ type without a class: its initializer is read, no
    // entry is made.
    {"typedef struct { long n; } __extattrlist__;\ntypedef long T;\nresourceclass T 0x41424344 "
     "extendedAttributes;\n"
     "T 1 = 2 extendedAttributes { 3 };\nT 2 = 5;\n",
     "b.r(4): No resource class defined.\n", "resource type 1094861636 id 2 alias (none) lines 5-5\n"},
    // Fatal errors: the partial file is deleted.
    {"typedef long A; typedef long B;\nresourceclass A 5, B 5;\nA 1 = 1;\nB 1 = 2;\n",
     "b.r(4): duplicate Type Identifier. Check \"resourceclass\".\n",
     "resource type 5 id 1 alias (none) lines 3-3\n"},
    {"typedef long T;\nresourceclass T 1;\nT 1 = 1;\nT 2 = "
     "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{"
     "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{"
     "{{{{{{"
     "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{"
     "{{{{{{{"
     "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{"
     "{{{{{{{"
     "2;\n",
     "b.r(4): nesting too deep\n", "resource type 1 id 1 alias (none) lines 3-3\n"},
};

TEST(OutputFiles, BadInputLeavesNoFile) {
    for (const BadInput &c : kBadInputs) {
        // A new folder for each row, so that an output file left by one row can't be taken for
        // another's.
        stmttest::Folder folder;
        folder.write("b.r", c.source);
        stmttest::Result result = folder.compile("b.r", {"-o"});
        EXPECT_EQ(result.status, 1) << c.source;
        EXPECT_EQ(result.messages, c.messages) << c.source;
        EXPECT_FALSE(result.outputExists) << c.source;
        // A search instead of a comparison, since a row may record more than the one resource it
        // names. The dump is printed on failure to show what was there.
        EXPECT_NE(result.database.find(c.recorded), std::string::npos) << c.source << result.database;
    }
}

// Declaring a class is not enough: without a resource statement the compile fails although no
// single line is wrong, so the message carries no file or line.
TEST(OutputFiles, NoResourceIsAnError) {
    stmttest::Folder folder;
    folder.write("n.r", "typedef long T;\nresourceclass T 1;\n");
    stmttest::Result result = folder.compile("n.r", {"-o"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.messages, "There must be at least 1 resource defined. Aborted.\n");
    EXPECT_FALSE(result.outputExists);
}

} // namespace
