// The header's name as the driver takes it: the input's name with ".h"
// (also after -h with another letter), -ho with the name in the same or
// the next word, -ho without a name, and no header without -o or after an
// error in the source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "header_test_support.h"

namespace {

// The one table that the good compiles share. In the expected line below, the entry's name "view"
// comes out as CMD_VIEW and its number 3 as 0x03000000, with the 3 in the top byte.
const char kTable[] = "CmdTable 1 = { ENTRY(3, 0, 2, 0, \"view\") };\n";
// Compared with the whole file read back, so the padding, the blank before the newline and the
// absence of any further line are all part of the expectation.
const char kLine[] = "#define CMD_VIEW                                0x03000000  /* VIEWING */ \n";

struct NameCase {
    std::vector<std::string> words;
    const char *source; // the file compiled is @/in.r or @/two.dots.r
    int status;
    const char *messages;
    // At most one header is expected per row; the test derives the expected absence of the others
    // from this name.
    const char *headerFile; // written with kLine; null: no header anywhere
};

// The third row names the input without its extension, while the file on disk is still in.r. In
// the row with both -h and -ho, the name after -ho wins over the one made from the input. The last
// row has no -o, so the compile succeeds without printing anything.
const NameCase kNameCases[] = {
    {{"-h", "-o@/out.rsc", "@/in.r"}, "in.r", 0, "   Generating header file (@/in.h) ... done.\n", "in.h"},
    {{"-hx", "-o@/out.rsc", "@/in.r"}, "in.r", 0, "   Generating header file (@/in.h) ... done.\n", "in.h"},
    {{"-h", "-o@/out.rsc", "@/in"}, "in.r", 0, "   Generating header file (@/in.h) ... done.\n", "in.h"},
    {{"-h", "-o@/out.rsc", "@/two.dots.r"},
     "two.dots.r",
     0,
     "   Generating header file (@/two.dots.h) ... done.\n",
     "two.dots.h"},
    {{"-ho@/same.h", "-o@/out.rsc", "@/in.r"},
     "in.r",
     0,
     "   Generating header file (@/same.h) ... done.\n",
     "same.h"},
    {{"-ho", "@/next.h", "-o@/out.rsc", "@/in.r"},
     "in.r",
     0,
     "   Generating header file (@/next.h) ... done.\n",
     "next.h"},
    {{"-o@/out.rsc", "-h", "-ho", "@/later.h", "@/in.r"},
     "in.r",
     0,
     "   Generating header file (@/later.h) ... done.\n",
     "later.h"},
    {{"-h", "@/in.r"}, "in.r", 0, "", nullptr},
};

TEST(HeaderNames, TheDriverNamesTheHeader) {
    for (const NameCase &c : kNameCases) {
        std::string words;
        for (const std::string &w : c.words) words += w + " ";
        SCOPED_TRACE(words);
        // A new folder for each row, so that a header left by an earlier row cannot satisfy or
        // spoil this one.
        headertest::Folder folder;
        // The prelude has to come first: it declares CmdTable and defines ENTRY, which the table
        // uses.
        folder.write(c.source, std::string(headertest::kFlagsWordPrelude) + kTable);
        headertest::Compile run = headertest::compile(folder, c.words);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.messages, c.messages);
        EXPECT_TRUE(run.heapsAtBaseline);
        // Every name the rows can produce is looked up: the expected one must hold kLine, the
        // others must read as "<missing>". A row with a new header name needs that name in this
        // list too.
        for (const char *name : {"in.h", "two.dots.h", "same.h", "next.h", "later.h"})
            EXPECT_EQ(folder.read(name),
                      c.headerFile && std::string(c.headerFile) == name ? kLine : "<missing>")
                << name;
    }
}

TEST(HeaderNames, DashHoWithoutANameIsAUsageError) {
    headertest::Folder folder;
    folder.write("in.r", std::string(headertest::kFlagsWordPrelude) + kTable);
    // -ho stands last so that no word is left to serve as its name; placed before "@/in.r" it
    // would have a next word to take.
    headertest::Compile run = headertest::compile(folder, {"-o@/out.rsc", "@/in.r", "-ho"});
    EXPECT_EQ(run.status, 1);
    // A match at position 0 checks only the start of the messages; more text may follow it.
    EXPECT_EQ(run.messages.rfind("Expected name of header file after -ho.\n", 0), 0u) << run.messages;
    EXPECT_FALSE(folder.exists("in.h"));
    EXPECT_FALSE(folder.exists("out.rsc"));
}

TEST(HeaderNames, NoHeaderAfterAnErrorInTheSource) {
    headertest::Folder folder;
    // The first table is valid and the second uses the undefined name nope, so the error comes
    // when there is already an entry a header could list.
    folder.write("in.r", std::string(headertest::kFlagsWordPrelude) + kTable +
                             "CmdTable 2 = { ENTRY(1, 0, 0, 0, nope) };\n");
    headertest::Compile run = headertest::compile(folder, {"-h", "-o@/out.rsc", "@/in.r"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.messages.find("Generating header file"), std::string::npos) << run.messages;
    EXPECT_FALSE(folder.exists("in.h"));
    EXPECT_FALSE(folder.exists("out.rsc"));
    EXPECT_TRUE(run.heapsAtBaseline);
}

} // namespace

namespace {

// The tessa program itself, run in the folder with relative names.
TEST(HeaderNames, TessaMkresWritesTheHeaderBesideTheInput) {
    headertest::Folder folder;
    folder.write("cmds.r", std::string(headertest::kFlagsWordPrelude) + kTable);
    // The cd and the program share one shell, so the relative names resolve in the folder and the
    // message shows plain "cmds.h".
    headertest::CommandRun run =
        headertest::runCommand("cd " + folder.dir() + " && " TESSA_PROGRAM " mkres -h -ocmds.rsc cmds.r");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "   Generating header file (cmds.h) ... done.\n");
    EXPECT_EQ(folder.read("cmds.h"), kLine);
    // With -x c the .h file is checked as ordinary C source, and -Werror turns a warning into a
    // failing status.
    headertest::CommandRun gcc =
        headertest::runCommand("gcc -std=c11 -Wall -Werror -fsyntax-only -x c " + folder.path("cmds.h"));
    EXPECT_EQ(gcc.status, 0) << gcc.output;
}

} // namespace
