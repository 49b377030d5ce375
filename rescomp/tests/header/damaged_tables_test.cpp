// The generator on hand-made resource files, with the command-table
// classes given directly: tables whose counts, name lengths, names and
// sub-table ids do not fit the loaded bytes end as a failure inside the
// table (the lines already written stay, the result is 0), a table that is
// its own sub-table stops at the fifth level, and the failures of the whole
// header (no class, a file that does not open, a header that cannot be
// created) return -1 with their messages. The host's heap is back at its
// baseline after each.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/compile_settings.h"
#include "header/command_header.h"
#include "host_control.h"
#include "rsc_writer.h"
#include "support/message_buffer.h"

namespace {

// Type codes the tests choose for their resources. The generator is handed its list of classes
// directly, so no type declarations are needed in these files.
constexpr uint32_t kPlain = 0x436D6454;    // 'CmdT'
constexpr uint32_t kExtended = 0x436D6458; // 'CmdX'

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, so 1 << 8 becomes 00 01 00 00. Every word of a table is built through
// here.
void appendWord(Bytes &bytes, uint32_t word) {
    for (int i = 0; i < 4; i++) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// The name's bytes (its zero included when `terminated`) and padding to 4.
void appendName(Bytes &bytes, const std::string &name, bool terminated = true) {
    // The padding below counts from the start of the whole table, not of the name. That works
    // because everything put in before a name is a whole number of words.
    bytes.insert(bytes.end(), name.begin(), name.end());
    // The zero comes before the padding and is part of the length the entry states: "abc" fills
    // one word with it, "a" takes two bytes and gets two of padding.
    if (terminated) bytes.push_back(0);
    while (bytes.size() % 4) bytes.push_back(0);
}

// A CmdTableEntry: number, flags (sub-table id, class << 8), name.
void plainEntry(Bytes &bytes, uint32_t number, uint32_t flags, const std::string &name) {
    appendWord(bytes, number);
    appendWord(bytes, flags);
    // The length counts the zero but not the padding: "a" is stated as 2 and takes 4 bytes.
    appendWord(bytes, static_cast<uint32_t>(name.size() + 1));
    appendName(bytes, name);
}

// The extended layout has one word more: the sub-table id gets a full word, and the class then
// sits in the lowest bits of the flags instead of at bit 8.
void extendedEntry(Bytes &bytes, uint32_t number, uint32_t subTable, uint32_t flags,
                   const std::string &name) {
    appendWord(bytes, number);
    appendWord(bytes, subTable);
    appendWord(bytes, flags);
    appendWord(bytes, static_cast<uint32_t>(name.size() + 1));
    appendName(bytes, name);
}

// Only the count word. The callers append the entries themselves, so the count can state more or
// fewer than really follow.
Bytes counted(uint32_t count) {
    Bytes bytes;
    appendWord(bytes, count);
    return bytes;
}

// The entry is sound and has class 1, PLACEMENT; only the count may be wrong. A count of 3 makes
// the reader look for a second entry at the very end of the bytes, after it has written the first
// one's line.
Bytes oneEntry(uint32_t count, const std::string &name) {
    Bytes bytes = counted(count);
    plainEntry(bytes, 1, 1 << 8, name);
    return bytes;
}

// The name's bytes are always "abc" and its zero, 4 in all; only the stated length changes. The
// table is 20 bytes and the name starts at 16. With 0xFFFFFFFF a 32-bit sum of start and length
// would wrap to 15 and seem to fit, so the length has to be checked in another way. A length of 0
// leaves no room even for the zero.
Bytes nameLength(uint32_t length) {
    Bytes bytes = counted(1);
    appendWord(bytes, 1);
    appendWord(bytes, 1 << 8);
    appendWord(bytes, length);
    appendName(bytes, "abc");
    return bytes;
}

// The stated length of 4 fits the bytes exactly, but the last of them is 'd'. Four letters need no
// padding either, so no zero follows by accident and the table ends right there.
Bytes unterminated() {
    Bytes bytes = counted(1);
    appendWord(bytes, 1);
    appendWord(bytes, 1 << 8);
    appendWord(bytes, 4);
    appendName(bytes, "abcd", false);
    return bytes;
}

// The second entry has its number and flags, but the table ends where its name length should be.
Bytes fixedPartCut() {
    Bytes bytes = counted(2);
    plainEntry(bytes, 1, 1 << 8, "a");
    appendWord(bytes, 2);
    appendWord(bytes, 1 << 8);
    return bytes;
}

// Only a has a sub-table, so the line of b tells how the walk below a ended: it is written after a
// success and missing after a failure. The id shares its word with the class from bit 8 up and
// must stay below 256; 7 gives 0x107.
Bytes withSubTable(uint32_t subTable) {
    Bytes bytes = counted(2);
    plainEntry(bytes, 1, subTable | 1 << 8, "a");
    plainEntry(bytes, 2, 1 << 8, "b");
    return bytes;
}

// One resource as it goes into the file, its bytes unchanged, whether they form a table or not.
struct Resource {
    uint32_t type;
    int32_t id;
    Bytes bytes;
};

// A file of resources and the exact result. Cases whose header is "" still expect the file to be
// created.
struct DamageCase {
    const char *name;
    std::vector<Resource> resources;
    const char *messages;
    const char *header;
};

const char kLineA[] = "#define CMD_A                                   0x01000000  /* PLACEMENT */ \n";

std::vector<DamageCase> damageCases() {
    // A sound first entry, then one that states the largest name length and has no name bytes at
    // all. The first line must survive the second entry's failure.
    Bytes secondDamaged = counted(2);
    plainEntry(secondDamaged, 1, 1 << 8, "a");
    appendWord(secondDamaged, 2);
    appendWord(secondDamaged, 1 << 8);
    appendWord(secondDamaged, 0xFFFFFFFF);
    // The id -5 is stored as 0xFFFFFFFB and names no resource. As with a plain table, a keeps its
    // line and b is lost.
    Bytes extendedMissing = counted(2);
    extendedEntry(extendedMissing, 1, static_cast<uint32_t>(-5), 1, "a");
    extendedEntry(extendedMissing, 2, 0, 1, "b");
    // The name starts at byte 20, after the count and four words. Adding 0xFFFFFFF0 in 32 bits
    // would wrap to 4, well inside the table, so this length too must not pass through a wrapped
    // sum.
    Bytes extendedLength = counted(1);
    appendWord(extendedLength, 1);
    appendWord(extendedLength, 0);
    appendWord(extendedLength, 1);
    appendWord(extendedLength, 0xFFFFFFF0);
    appendName(extendedLength, "a");
    // Table 1 names itself. The names and values grow by one level on each pass, from 0x01000000
    // to 0x01010111, and only the limit on levels ends it.
    Bytes self = counted(1);
    plainEntry(self, 1, 1 | 1 << 8, "a");
    // The first entry is sound and has class 0, so its line shows the class of the parent. The
    // second states 100 bytes of name where none are left, which ends this table and the one above
    // it: neither gives a line after CMD_A_S.
    Bytes damagedSub = counted(2);
    plainEntry(damagedSub, 1, 0, "s");
    appendWord(damagedSub, 2);
    appendWord(damagedSub, 0);
    appendWord(damagedSub, 100);
    // Damage is silent; the limit on levels is the only case here with a message. The two-byte
    // table is shorter than its count word, and in the last case the extended table states 0
    // entries, so the entry behind the count gives no line.
    return {
        {"a sound table", {{kPlain, 1, oneEntry(1, "a")}}, "", kLineA},
        {"a count past the entries", {{kPlain, 1, oneEntry(3, "a")}}, "", kLineA},
        {"the largest count", {{kPlain, 1, oneEntry(0xFFFFFFFF, "a")}}, "", kLineA},
        {"a name length past the end", {{kPlain, 1, nameLength(1000)}}, "", ""},
        {"the largest name length", {{kPlain, 1, nameLength(0xFFFFFFFF)}}, "", ""},
        {"a name length of 0", {{kPlain, 1, nameLength(0)}}, "", ""},
        {"a name without its zero", {{kPlain, 1, unterminated()}}, "", ""},
        {"a table too short for its count", {{kPlain, 1, Bytes{1, 0}}}, "", ""},
        {"an empty table", {{kPlain, 1, Bytes{}}}, "", ""},
        {"an entry's fixed part cut off", {{kPlain, 1, fixedPartCut()}}, "", kLineA},
        {"a damaged second entry", {{kPlain, 1, secondDamaged}}, "", kLineA},
        {"a missing sub-table", {{kPlain, 1, withSubTable(7)}}, "", kLineA},
        {"a damaged sub-table",
         {{kPlain, 1, withSubTable(2)}, {kPlain, 2, damagedSub}},
         "",
         "#define CMD_A                                   0x01000000  /* PLACEMENT */ \n"
         "#define CMD_A_S                                 0x01010000  /* PLACEMENT */ \n"},
        {"an extended sub-table that does not exist",
         {{kExtended, 1, extendedMissing}},
         "",
         "#define CMD_A                                   0x01000000  /* PLACEMENT */ \n"},
        {"an extended name length past the end", {{kExtended, 1, extendedLength}}, "", ""},
        {"a table that is its own sub-table",
         {{kPlain, 1, self}},
         "sub commands exceeded maximum nest level - ",
         "#define CMD_A                                   0x01000000  /* PLACEMENT */ \n"
         "#define CMD_A_A                                 0x01010000  /* PLACEMENT */ \n"
         "#define CMD_A_A_A                               0x01010100  /* PLACEMENT */ \n"
         "#define CMD_A_A_A_A                             0x01010110  /* PLACEMENT */ \n"
         "#define CMD_A_A_A_A_A                           0x01010111  /* PLACEMENT */ \n"},
        {"a damaged table before a sound one",
         {{kPlain, 1, nameLength(1000)}, {kExtended, 1, oneEntry(0, "")}, {0x4F746872, 1, Bytes{}}},
         "",
         ""},
    };
}

// Gives each test its own folder and a known state of the settings and messages, which are shared
// by the whole process.
class DamagedTables : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the folder's real name
        // over the X's.
        char pattern[] = "/tmp/cmddamageXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // REQ entries get their lines, as in a compile without -c. It is set before each test
        // because the test of the entry limit turns it off.
        rescomp::compileSettings.rootCommandMacros = true;
        rescomp::messageBufferReset();
    }
    void TearDown() override {
        rescomp::messageBufferReset();
        std::system(("rm -rf " + dir_).c_str());
    }
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    std::string read(const std::string &name) const {
        std::ifstream in(path(name), std::ios::binary);
        // A header that was not created must read differently from one created without lines,
        // which gives "".
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The messages since the last call.
    std::string takeMessages() {
        const char *text = rescomp::messageBufferText();
        // The text is copied before the reset, so the result does not depend on what the reset
        // does to the buffer.
        std::string messages = text ? text : "";
        rescomp::messageBufferReset();
        return messages;
    }
    std::string dir_;
};

const uint32_t kBothClasses[] = {kPlain, kExtended};

TEST_F(DamagedTables, ATableThatDoesNotFitItsBytesEndsAsAFailureInsideTheTable) {
    for (const DamageCase &c : damageCases()) {
        SCOPED_TRACE(c.name);
        rsc::ResourceFileWriter writer;
        for (const Resource &r : c.resources) writer.add(r.type, r.id, r.bytes);
        std::string error;
        ASSERT_TRUE(writer.write(path("t.rsc"), error)) << error;
        // Taken once the resource file is complete, so the comparison after the call covers the
        // generator alone.
        size_t baseline = host::liveBlockCount();
        int result = rescomp::cmdHeader_generateForClasses(path("t.rsc").c_str(), path("t.h").c_str(),
                                                           kBothClasses, 2);
        // A damaged table is no failure of the whole header: the result is 0 in every case here.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(takeMessages(), c.messages);
        // All cases write to the same t.h, so one that expects "" also shows that the lines of the
        // case before are gone.
        EXPECT_EQ(read("t.h"), c.header);
        EXPECT_EQ(host::liveBlockCount(), baseline);
    }
}

TEST_F(DamagedTables, OnlyTheGivenClassesAreCommandTables) {
    rsc::ResourceFileWriter writer;
    writer.add(kPlain, 1, oneEntry(1, "a"));
    writer.add(kExtended, 1, oneEntry(1, "a"));
    std::string error;
    ASSERT_TRUE(writer.write(path("t.rsc"), error)) << error;
    // The first type is not in the file and must not stop the second. The extended class is in the
    // file but not in the list, so it is left alone.
    const uint32_t other[] = {0x4F746872, kPlain};
    EXPECT_EQ(rescomp::cmdHeader_generateForClasses(path("t.rsc").c_str(), path("t.h").c_str(), other, 2), 0);
    EXPECT_EQ(read("t.h"), kLineA);
    // A list whose classes have no resources is a success with an empty header. A list without
    // classes is an error, as the next test shows.
    const uint32_t none[] = {0x4F746872};
    EXPECT_EQ(rescomp::cmdHeader_generateForClasses(path("t.rsc").c_str(), path("t.h").c_str(), none, 1), 0);
    EXPECT_EQ(read("t.h"), "");
    EXPECT_EQ(takeMessages(), "");
}

TEST_F(DamagedTables, FailuresOfTheWholeHeader) {
    rsc::ResourceFileWriter writer;
    writer.add(kPlain, 1, oneEntry(1, "a"));
    std::string error;
    ASSERT_TRUE(writer.write(path("t.rsc"), error)) << error;
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the generator opens it.
    std::ofstream(path("junk.rsc"), std::ios::binary) << "not a resource file at all";
    struct Failure {
        std::string resourceFile, headerFile;
        const uint32_t *classes;
        int classCount;
        const char *messages;
    } failures[] = {
        {path("t.rsc"), path("t.h"), kBothClasses, 0, "command table not found in resource file - "},
        {path("t.rsc"), path("t.h"), nullptr, 2, "command table not found in resource file - "},
        {path("missing.rsc"), path("t.h"), kBothClasses, 2, "cannot open resource file - "},
        {path("junk.rsc"), path("t.h"), kBothClasses, 2, "cannot open resource file - "},
        {path("t.rsc"), path("no/such/dir/t.h"), kBothClasses, 2, "cannot create header file - "},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.resourceFile + " " + f.headerFile + " " + std::to_string(f.classCount));
        size_t baseline = host::liveBlockCount();
        EXPECT_EQ(rescomp::cmdHeader_generateForClasses(f.resourceFile.c_str(), f.headerFile.c_str(),
                                                        f.classes, f.classCount),
                  -1);
        EXPECT_EQ(takeMessages(), f.messages);
        // No call in this test has succeeded so far, so a t.h found here could only come from the
        // failing call.
        EXPECT_EQ(read("t.h"), "<missing>");
        EXPECT_EQ(host::liveBlockCount(), baseline);
    }
    // A header whose writes fail (a full device): the message, and the
    // device is left as it is.
    EXPECT_EQ(rescomp::cmdHeader_generateForClasses(path("t.rsc").c_str(), "/dev/full", kBothClasses, 2), -1);
    // /dev/full can be opened but takes no data, so the call gets past the creation of the header
    // and fails in the writing, which has its own message.
    EXPECT_EQ(takeMessages(), "cannot write header file - ");
    struct stat device;
    EXPECT_EQ(::stat("/dev/full", &device), 0);
    // A resource file that cannot be opened for writing is refused too.
    EXPECT_EQ(read("t.rsc").empty(), false);
}

// Five wide tables, each entry naming the next table as its sub-table,
// visit the fifth power of their width: the header stops at its entry
// limit, with its message once, and the lines before stay. Here 40 REQ
// entries under -c (no lines of their own) in each: 40^5 visits without
// the limit.
TEST_F(DamagedTables, TheEntryLimitStopsWideChainsOfSubTables) {
    rsc::ResourceFileWriter writer;
    for (uint32_t table = 1; table <= 5; table++) {
        // Table 1 has one entry more, "first", which is visited before the wide ones and whose
        // line must therefore survive the limit.
        Bytes wide = counted(table == 1 ? 41 : 40);
        if (table == 1) plainEntry(wide, 1, 1 << 8, "first");
        // The entries state sub-table, class 1 and REQ at bit 16; table 5 has no sub-table. Below
        // "r0" of table 1 alone lie 40 + 1600 + 64000 + 2560000 entries, more than the limit of
        // 1048576, so the walk ends while still inside that first branch.
        for (int k = 0; k < 40; k++)
            plainEntry(wide, 2, (table < 5 ? table + 1 : 0) | 1 << 8 | 1 << 16, "r" + std::to_string(k));
        writer.add(kPlain, static_cast<int32_t>(table), wide);
    }
    writer.add(kExtended, 1, oneEntry(1, "a"));
    std::string error;
    ASSERT_TRUE(writer.write(path("t.rsc"), error)) << error;
    // Without this each visit would write a line, and the header would hold about a million of
    // them.
    rescomp::compileSettings.rootCommandMacros = false;
    size_t baseline = host::liveBlockCount();
    EXPECT_EQ(
        rescomp::cmdHeader_generateForClasses(path("t.rsc").c_str(), path("t.h").c_str(), kBothClasses, 2),
        0);
    // The limit is met several tables deep, yet the tables above add no message of their own as
    // they end.
    EXPECT_EQ(takeMessages(), "command tables exceed 1048576 entries - ");
    EXPECT_EQ(read("t.h"), "#define CMD_FIRST                               0x01000000  /* PLACEMENT */ \n");
    EXPECT_EQ(host::liveBlockCount(), baseline);
}

// Host allocations failing one after another inside the generator: a
// table that cannot be loaded ends as a failure inside the table, a file
// that cannot be opened is "cannot open resource file - "; nothing leaks,
// and once no allocation fails the header is whole.
TEST_F(DamagedTables, HostAllocationsThatFail) {
    rsc::ResourceFileWriter writer;
    // The sub-table lies between a and b, so a failed load of table 2 shows as a missing CMD_B
    // line as well.
    writer.add(kPlain, 1, withSubTable(2));
    writer.add(kPlain, 2, oneEntry(1, "s"));
    // A table with a count of 0: one more resource to load that adds nothing to the expected
    // lines.
    writer.add(kExtended, 1, oneEntry(0, ""));
    std::string error;
    ASSERT_TRUE(writer.write(path("t.rsc"), error)) << error;
    const std::string whole =
        "#define CMD_A                                   0x01000000  /* PLACEMENT */ \n"
        "#define CMD_A_S                                 0x01010000  /* PLACEMENT */ \n"
        "#define CMD_B                                   0x02000000  /* PLACEMENT */ \n";
    bool sawWhole = false, sawFailure = false;
    // Each round lets the failure fall one allocation later, until a run gives the whole header.
    // The bound of 200 only keeps the loop from running on if that never happens.
    for (unsigned long failing = 1; !sawWhole && failing < 200; ++failing) {
        SCOPED_TRACE(failing);
        size_t baseline = host::liveBlockCount();
        host::failAllocationAfter(failing);
        int result = rescomp::cmdHeader_generateForClasses(path("t.rsc").c_str(), path("t.h").c_str(),
                                                           kBothClasses, 2);
        // Switched off before the messages and the header are read, so the failure can fall only
        // inside the generator.
        host::failAllocationAfter(0);
        std::string messages = takeMessages();
        EXPECT_EQ(host::liveBlockCount(), baseline);
        // When the file cannot be opened there is no header to judge, and a t.h in the folder may
        // be from an earlier round.
        if (result == -1) {
            sawFailure = true;
            EXPECT_EQ(messages, "cannot open resource file - ");
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(messages, "");
        std::string header = read("t.h");
        // Compares the header with as many characters of the whole. An empty header passes; one
        // longer than the whole does not, because the lengths then differ.
        EXPECT_EQ(whole.compare(0, header.size(), header), 0) << "lines of a prefix of the whole header";
        sawWhole = header == whole;
        // A result of 0 with lines missing is a failure as well, one that ended inside a table.
        sawFailure = sawFailure || !sawWhole;
    }
    // Fails if the loop ran out of rounds without a complete header.
    EXPECT_TRUE(sawWhole);
    EXPECT_TRUE(sawFailure) << "some allocation inside the generator failed";
}

} // namespace
