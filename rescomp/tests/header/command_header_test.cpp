// Whole compiles with -h and -o: the header's lines (names, packed values,
// class names, the level reset, sub-tables to five levels, REQ entries left
// out with -c or the pragma), only the first resource of a class, command
// numbers that do not fit their level and names that are not identifiers,
// sources without command tables, and the messages of each. Every case runs
// with a long flags word and with bit fields in the command entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "header_test_support.h"

namespace {

// One compile and everything it must leave behind. The expected texts are compared whole, so a
// case also fixes the order of the lines, their padding and the space before each line's end, not
// just the packed values.
struct HeaderCase {
    const char *name;
    bool withPrelude; // the command-table declarations first
    const char *source;
    std::vector<std::string> switches;
    // Each message ends in " - " and the closing " done." starts with a space, which is why a case
    // with messages shows two spaces before "done.".
    const char *messages; // after "   Generating header file (@/cmds.h) ..."
    const char *header;   // "<missing>" when no header is written
};

// Level one sits in bits 24 to 31 and level two in bits 16 to 23: view is 3 << 24 = 0x03000000,
// and zoom adds 1 << 16 to make 0x03010000. Zoom's own class is 0, so it takes class 2, VIEWING,
// from view.
const char kViewZoom[] = "CmdTable 1 = { ENTRY(3, 2, 2, 0, \"view\") };\n"
                         "CmdTable 2 = { ENTRY(1, 0, 0, 0, \"zoom\") };\n";
const char kViewZoomLines[] = "#define CMD_VIEW                                0x03000000  /* VIEWING */ \n"
                              "#define CMD_VIEW_ZOOM                           0x03010000  /* VIEWING */ \n";

// The tables of kViewZoom with view's last argument, REQ, set to 1. The same source runs with and
// without -c, so only the switch can account for a lost line.
const char kViewRequired[] = "CmdTable 1 = { ENTRY(3, 2, 2, 1, \"view\") };\n"
                             "CmdTable 2 = { ENTRY(1, 0, 0, 0, \"zoom\") };\n";
// Here the request stands in the source itself; the case passes no switch and must still lose
// view's line.
const char kViewRequiredByPragma[] = "#pragma suppressREQCmds\n"
                                     "CmdTable 1 = { ENTRY(3, 2, 2, 1, \"view\") };\n"
                                     "CmdTable 2 = { ENTRY(1, 0, 0, 0, \"zoom\") };\n";
// Leaving out view's line does not leave out its sub-table: zoom still carries view's name, number
// and class.
const char kZoomLine[] = "#define CMD_VIEW_ZOOM                           0x03010000  /* VIEWING */ \n";

// Six levels: a, b, c, d, e each with a sub-table; the sixth is refused and
// the failure ends every table above it (so "after" gets no line), while the
// extended class is still processed.
const char kSixLevels[] = "CmdTable 1 = { ENTRY(1, 2, 4, 0, \"a\"), ENTRY(9, 0, 0, 0, \"after\") };\n"
                          "CmdTable 2 = { ENTRY(2, 3, 0, 0, \"b\") };\n"
                          "CmdTable 3 = { ENTRY(3, 4, 0, 0, \"c\") };\n"
                          "CmdTable 4 = { ENTRY(4, 5, 0, 0, \"d\") };\n"
                          "CmdTable 5 = { ENTRY(5, 6, 0, 0, \"e\") };\n"
                          "CmdTable 6 = { ENTRY(6, 0, 0, 0, \"f\") };\n"
                          "ExtTable 1 = { XENTRY(7, 0, 1, 0, \"x\") };\n";
// Levels three, four and five are shifted by 8, 4 and 0: 3 << 8 = 0x300, 4 << 4 = 0x40 and 5
// complete e's 0x01020345. The fields of 8, 8, 8, 4 and 4 bits use up all 32, so a sixth level has
// no bits left to go to.
const char kSixLevelsLines[] =
    "#define CMD_A                                   0x01000000  /* PARAMETERS */ \n"
    "#define CMD_A_B                                 0x01020000  /* PARAMETERS */ \n"
    "#define CMD_A_B_C                               0x01020300  /* PARAMETERS */ \n"
    "#define CMD_A_B_C_D                             0x01020340  /* PARAMETERS */ \n"
    "#define CMD_A_B_C_D_E                           0x01020345  /* PARAMETERS */ \n"
    "#define CMD_X                                   0x07000000  /* PLACEMENT */ \n";

// Several entries at each level: each next entry starts from its parent's
// number.
const char kLevelReset[] = "CmdTable 1 = { ENTRY(1, 2, 3, 0, \"a\"), ENTRY(2, 0, 0, 0, \"b\") };\n"
                           "CmdTable 2 = { ENTRY(1, 3, 0, 0, \"c\"), ENTRY(2, 0, 8, 0, \"d\") };\n"
                           "CmdTable 3 = { ENTRY(7, 0, 0, 0, \"e\"), ENTRY(8, 4, 0, 0, \"f\") };\n"
                           "CmdTable 4 = { ENTRY(15, 0, 0, 0, \"g\"), ENTRY(1, 5, 0, 0, \"h\") };\n"
                           "CmdTable 5 = { ENTRY(15, 0, 0, 0, \"i\"), ENTRY(1, 0, 0, 0, \"j\") };\n";
// h follows g under the same parent f and must start again from f's 0x01010800, so 1 << 4 gives
// 0x01010810. Were g's 0xf0 kept, ORing in 0x10 would change nothing and h would equal g. j after
// i checks the same in the lowest four bits. The class goes back as well: b comes after d, which
// is SHOW, but has class 0 and no parent, so it reads "class 0".
const char kLevelResetLines[] =
    "#define CMD_A                                   0x01000000  /* FENCE */ \n"
    "#define CMD_A_C                                 0x01010000  /* FENCE */ \n"
    "#define CMD_A_C_E                               0x01010700  /* FENCE */ \n"
    "#define CMD_A_C_F                               0x01010800  /* FENCE */ \n"
    "#define CMD_A_C_F_G                             0x010108f0  /* FENCE */ \n"
    "#define CMD_A_C_F_H                             0x01010810  /* FENCE */ \n"
    "#define CMD_A_C_F_H_I                           0x0101081f  /* FENCE */ \n"
    "#define CMD_A_C_F_H_J                           0x01010811  /* FENCE */ \n"
    "#define CMD_A_D                                 0x01020000  /* SHOW */ \n"
    "#define CMD_B                                   0x02000000  /* class 0 */ \n";

// Class 27 has a name while 28 and 63 are printed as numbers, so both sides of the end of the
// names are covered. A class of 0 means the parent's: inherits has 0 and shows p's PLACEMENT, own
// has 13 and shows CELLLIB. The entry none has 0 too, but no parent to take a class from.
const char kClassNames[] =
    "CmdTable 1 = { ENTRY(1, 0, 27, 0, \"win\"), ENTRY(2, 0, 28, 0, \"past\"),\n"
    "  ENTRY(3, 0, 0, 0, \"none\"), ENTRY(4, 0, 63, 0, \"top\"), ENTRY(5, 2, 1, 0, \"p\"),\n"
    "  ENTRY(6, 0, 26, 0, \"vi\") };\n"
    "CmdTable 2 = { ENTRY(1, 0, 0, 0, \"inherits\"), ENTRY(2, 0, 13, 0, \"own\") };\n";
const char kClassNamesLines[] =
    "#define CMD_WIN                                 0x01000000  /* WINDOWMAN */ \n"
    "#define CMD_PAST                                0x02000000  /* class 28 */ \n"
    "#define CMD_NONE                                0x03000000  /* class 0 */ \n"
    "#define CMD_TOP                                 0x04000000  /* class 63 */ \n"
    "#define CMD_P                                   0x05000000  /* PLACEMENT */ \n"
    "#define CMD_P_INHERITS                          0x05010000  /* PLACEMENT */ \n"
    "#define CMD_P_OWN                               0x05020000  /* CELLLIB */ \n"
    "#define CMD_VI                                  0x06000000  /* VIEWIMMEDIATE */ \n";

// Resources 4 and 3 of one class: only the lowest id, 3, gives lines.
const char kSeveralResources[] = "CmdTable 4 = { ENTRY(4, 0, 1, 0, \"four\") };\n"
                                 "CmdTable 3 = { ENTRY(3, 0, 1, 0, \"three\") };\n"
                                 "CmdTable 9 = { ENTRY(9, 0, 1, 0, \"nine\") };\n";

// Numbers past their level's field keep the packed value (the unsigned
// shift's), with a message; 255 at the top level fits.
const char kWideNumbers[] = "CmdTable 1 = { ENTRY(300, 0, 1, 0, \"wide\"), ENTRY(255, 2, 1, 0, \"full\"),\n"
                            "  ENTRY(-1, 0, 1, 0, \"negative\") };\n"
                            "CmdTable 2 = { ENTRY(256, 0, 0, 0, \"spill\"), ENTRY(1, 3, 0, 0, \"next\") };\n"
                            "CmdTable 3 = { ENTRY(255, 4, 0, 0, \"l3\") };\n"
                            "CmdTable 4 = { ENTRY(16, 0, 0, 0, \"l4\"), ENTRY(15, 5, 0, 0, \"m4\") };\n"
                            "CmdTable 5 = { ENTRY(16, 0, 0, 0, \"l5\"), ENTRY(15, 0, 0, 0, \"m5\") };\n";
// 300 is 0x12c, and << 24 pushes the 1 out, leaving 0x2c000000; -1 keeps only its low byte, 0xff.
// Lower down the surplus bit lands in the parent's field and is ORed, not added: 256 << 16 is
// 0x01000000, already set in full's 0xff000000, so spill equals full, where a sum would have
// wrapped to 0. In the same way 16 at level four is 0x100 and at level five 0x10, both already set
// in the parent.
const char kWideNumbersLines[] =
    "#define CMD_WIDE                                0x2c000000  /* PLACEMENT */ \n"
    "#define CMD_FULL                                0xff000000  /* PLACEMENT */ \n"
    "#define CMD_FULL_SPILL                          0xff000000  /* PLACEMENT */ \n"
    "#define CMD_FULL_NEXT                           0xff010000  /* PLACEMENT */ \n"
    "#define CMD_FULL_NEXT_L3                        0xff01ff00  /* PLACEMENT */ \n"
    "#define CMD_FULL_NEXT_L3_L4                     0xff01ff00  /* PLACEMENT */ \n"
    "#define CMD_FULL_NEXT_L3_M4                     0xff01fff0  /* PLACEMENT */ \n"
    "#define CMD_FULL_NEXT_L3_M4_L5                  0xff01fff0  /* PLACEMENT */ \n"
    "#define CMD_FULL_NEXT_L3_M4_M5                  0xff01ffff  /* PLACEMENT */ \n"
    "#define CMD_NEGATIVE                            0xff000000  /* PLACEMENT */ \n";

// Names with a byte other than a letter, digit or '_': no line for the
// entry or its sub-table; the table goes on.
const char kBadNames[] = "CmdTable 1 = { ENTRY(1, 2, 1, 0, \"zo om\"), ENTRY(2, 0, 1, 0, \"a-b\"),\n"
                         "  ENTRY(3, 0, 1, 0, \"line\\nbreak\"), ENTRY(4, 2, 1, 0, \"MixedCase_9\"),\n"
                         "  ENTRY(5, 0, 1, 0, \"\\351t\\351\") };\n"
                         "CmdTable 2 = { ENTRY(1, 0, 0, 0, \"sub\"), ENTRY(2, 0, 0, 0, \"x;y\") };\n";
// Letters are put in upper case, digits and '_' stay. Table 2 hangs under both "zo om" and
// MixedCase_9 but is walked only under the second: its "x;y" is reported once, which makes five
// messages in all and not six.
const char kBadNamesLines[] =
    "#define CMD_MIXEDCASE_9                         0x04000000  /* PLACEMENT */ \n"
    "#define CMD_MIXEDCASE_9_SUB                     0x04010000  /* PLACEMENT */ \n";

// The name column is 39 wide and "CMD_" takes four, so a name of 35 characters fills it exactly. A
// longer one is not cut; it pushes the value to the right and keeps one space before it.
const char kLongName[] = "CmdTable 1 = { ENTRY(1, 0, 2, 0, \"a_name_of_exactly_thirty_five_chars\"),\n"
                         "  ENTRY(2, 0, 2, 0, \"a_name_longer_than_the_thirty_nine_columns\") };\n";
const char kLongNameLines[] =
    "#define CMD_A_NAME_OF_EXACTLY_THIRTY_FIVE_CHARS 0x01000000  /* VIEWING */ \n"
    "#define CMD_A_NAME_LONGER_THAN_THE_THIRTY_NINE_COLUMNS 0x02000000  /* VIEWING */ \n";

// A sub-table that does not exist ends its table: the lines before it stay.
const char kMissingSubTable[] = "CmdTable 1 = { ENTRY(1, 7, 1, 0, \"a\"), ENTRY(2, 0, 1, 0, \"b\") };\n"
                                "ExtTable 1 = { XENTRY(1, 99, 2, 0, \"x\"), XENTRY(2, 0, 2, 0, \"y\") };\n";
// The line of a is written before its sub-table is looked up, so it stands, while b behind it is
// not reached. The failure stays inside its class: the extended table is still processed, and
// loses y in the same way.
const char kMissingSubTableLines[] =
    "#define CMD_A                                   0x01000000  /* PLACEMENT */ \n"
    "#define CMD_X                                   0x01000000  /* VIEWING */ \n";

// Extended tables: a full 32-bit sub-table id, and their own class bits.
const char kExtended[] =
    "ExtTable 70000 = { XENTRY(2, 70001, 5, 0, \"ext\"), XENTRY(3, 0, 0, 1, \"req\") };\n"
    "ExtTable 70001 = { XENTRY(4, 0, 0, 0, \"inner\") };\n"
    "CmdTable 1 = { ENTRY(1, 0, 1, 0, \"plain\") };\n";
// The ids 70000 and 70001 are past 65535, so an id cut to 16 bits would not find the sub-table.
// The extended lines come first because the source's first resource is an extended one; in
// kSixLevels the order is the reverse. The line of req is there because this case runs without -c.
const char kExtendedLines[] =
    "#define CMD_EXT                                 0x02000000  /* LOCKS */ \n"
    "#define CMD_EXT_INNER                           0x02040000  /* LOCKS */ \n"
    "#define CMD_REQ                                 0x03000000  /* class 0 */ \n"
    "#define CMD_PLAIN                               0x01000000  /* PLACEMENT */ \n";

// "@" stands for the case's folder in the switches and in the expected messages alike, so the
// texts do not depend on where that folder lies.
const char kGenerating[] = "   Generating header file (@/cmds.h) ...";

// A missing sub-table has no message of its own, only a shorter header. The last two cases differ
// in the prelude: with it a command-table class exists, though unused, and an empty header is
// made; without it none is found, not even through the struct tagged __cmdentry__ that holds a
// single long, and no header is written.
const HeaderCase kCases[] = {
    {"view and zoom", true, kViewZoom, {}, " done.\n", kViewZoomLines},
    {"view and zoom in a V4 file", true, kViewZoom, {"-f4x"}, " done.\n", kViewZoomLines},
    {"REQ without -c", true, kViewRequired, {}, " done.\n", kViewZoomLines},
    {"REQ with -c", true, kViewRequired, {"-c"}, " done.\n", kZoomLine},
    {"REQ with the pragma", true, kViewRequiredByPragma, {}, " done.\n", kZoomLine},
    {"-c without REQ", true, kViewZoom, {"-c"}, " done.\n", kViewZoomLines},
    {"class names", true, kClassNames, {}, " done.\n", kClassNamesLines},
    {"six levels",
     true,
     kSixLevels,
     {},
     "sub commands exceeded maximum nest level -  done.\n",
     kSixLevelsLines},
    {"the level reset", true, kLevelReset, {}, " done.\n", kLevelResetLines},
    {"several resources in one class",
     true,
     kSeveralResources,
     {},
     " done.\n",
     "#define CMD_THREE                               0x03000000  /* PLACEMENT */ \n"},
    {"numbers past their field",
     true,
     kWideNumbers,
     {},
     "command number 300 does not fit its level - command number 256 does not fit its level - "
     "command number 16 does not fit its level - command number 16 does not fit its level - "
     "command number -1 does not fit its level -  done.\n",
     kWideNumbersLines},
    {"names that are not identifiers",
     true,
     kBadNames,
     {},
     "command name is not an identifier - command name is not an identifier - command name is not an "
     "identifier - command name is not an identifier - command name is not an identifier -  done.\n",
     kBadNamesLines},
    {"names past 39 columns", true, kLongName, {}, " done.\n", kLongNameLines},
    {"a missing sub-table", true, kMissingSubTable, {}, " done.\n", kMissingSubTableLines},
    {"extended tables", true, kExtended, {}, " done.\n", kExtendedLines},
    {"a command-table class without resources",
     true,
     "typedef long T;\nresourceclass T 'Long';\nT 1 = 5;\n",
     {},
     " done.\n",
     ""},
    {"no command-table class",
     false,
     "typedef long T;\nresourceclass T 'Long';\nT 1 = 5;\n"
     "typedef struct __cmdentry__ { long n; } NotATable;\nresourceclass NotATable 'NotT';\nNotATable 1 = "
     "{1};\n",
     {},
     "command table not found in resource file -  aborted.\n",
     "<missing>"},
};

// The parameter is the prelude text that declares the tables. The expected texts do not depend on
// it, so both entry layouts must give the same header byte for byte.
class CommandHeaderCases : public ::testing::TestWithParam<const char *> {};

TEST_P(CommandHeaderCases, EveryCaseEndToEnd) {
    const char *prelude = GetParam();
    for (const HeaderCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps a header left by the case before from being read as
        // this one's.
        headertest::Folder folder;
        folder.write("cmds.r", (c.withPrelude ? std::string(prelude) : "") + c.source);
        std::vector<std::string> words = c.switches;
        words.insert(words.end(), {"-h", "-o@/cmds.rsc", "@/cmds.r"});
        headertest::Compile run = headertest::compile(folder, words);
        // The status is 0 in the aborted case as well: a header that cannot be made does not fail
        // the compile, and the resource file is still expected below.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.messages, std::string(kGenerating) + c.messages);
        // An empty header and no header are different results: the first reads as "", the second
        // as "<missing>".
        EXPECT_EQ(folder.read("cmds.h"), c.header);
        EXPECT_TRUE(folder.exists("cmds.rsc")) << "the resource file stays";
        EXPECT_TRUE(run.heapsAtBaseline);
    }
}

// More than a hundred command-table classes: every one is taken, in the
// order of the file's types.
TEST_P(CommandHeaderCases, EveryCommandTableClassIsTaken) {
    std::string source = GetParam();
    std::string expected;
    char line[120];
    // k is also the command number and must stay within the 255 that fit level one; 129, the last,
    // gives 0x81000000.
    for (int k = 0; k < 130; k++) {
        // Each round adds a class of its own, with type numbers from 1000 to 1129, holding one
        // table. The longest text, for k = 129, is 102 characters, so it fits the buffer with its
        // zero.
        std::snprintf(line, sizeof line,
                      "typedef CmdTable Table%d; resourceclass Table%d %d;\n"
                      "Table%d 1 = { ENTRY(%d, 0, 1, 0, \"c%d\") };\n",
                      k, k, 1000 + k, k, k, k);
        source += line;
        // The format repeats the header's own 39-column name field. The cast comes before the
        // shift because 128 << 24 is already too large for a signed int.
        std::snprintf(line, sizeof line, "#define %-39s 0x%08x  /* PLACEMENT */ \n",
                      ("CMD_C" + std::to_string(k)).c_str(), static_cast<unsigned>(k) << 24);
        expected += line;
    }
    headertest::Folder folder;
    folder.write("cmds.r", source);
    headertest::Compile run = headertest::compile(folder, {"-h", "-o@/cmds.rsc", "@/cmds.r"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.messages, std::string(kGenerating) + " done.\n");
    // One comparison covers both the number of classes taken and their order, since a class that
    // is dropped or moved changes the text.
    EXPECT_EQ(folder.read("cmds.h"), expected);
    EXPECT_TRUE(run.heapsAtBaseline);
}

// Both tests above run once with each prelude.
INSTANTIATE_TEST_SUITE_P(EntryLayouts, CommandHeaderCases,
                         ::testing::Values(headertest::kFlagsWordPrelude, headertest::kBitFieldPrelude));

} // namespace
