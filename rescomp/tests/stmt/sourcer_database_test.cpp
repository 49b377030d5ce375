// The compile's sourcer database as `tessa sourcer` prints it, compared
// whole: record and field macros with their kinds, use counts, a macro
// with parameters, the statement's macro flagged by a further expansion,
// two definitions of one name in two included files, a pending alias, a
// duplicate key kept once, and a string longer than the inline buffer.
#include <gtest/gtest.h>

#include <string>

#include "resource_compiler.h"
#include "stmt_test_support.h"

namespace {

std::string sourcerOutput(const stmttest::Folder &folder, const std::string &name) {
    host::CommandOutput out = host::runSourcer(MKRESDLM_PATH, {folder.path(name)});
    std::string text = out.out;
    std::string prefix = folder.path("");
    for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    return "status " + std::to_string(out.status) + "\n" + text;
}

const std::string kLong(250, 'L');

TEST(SourcerDatabase, RecordsFieldsMacrosAndStrings) {
    stmttest::Folder folder;
    folder.write("g.r", "#define CLASS 0x54455354\n"
                        "#define FIRST 1\n"
                        "#define SECOND 2\n"
                        "#define VALUE(x) ((x) * 2)\n"
                        "#define NAME \"a name\"\n"
                        "typedef struct { long n; char s[8]; } Rec;\n"
                        "typedef struct { char text[]; } Long;\n"
                        "resourceclass Rec CLASS;\n"
                        "resourceclass Long 0x4C4F4E47;\n"
                        "Rec FIRST = { VALUE(3), NAME };\n"
                        "#pragma alias \"other\"\n"
                        "Rec FIRST = { SECOND, \"x\" };\n"
                        "Rec FIRST = { 9, \"dup\" };\n"
                        "Long 1 = { \"" +
                            kLong + "\" };\n");
    EXPECT_EQ(sourcerOutput(folder, "g.r"),
              "status 0\n"
              "file 0 g.r\n"
              "macro SECOND file 0 line 3 uses 1 value \"2\"\n"
              "macro CLASS file 0 line 1 uses 1 value \"0x54455354\"\n"
              "macro VALUE file 0 line 4 uses 1 value \"((x) * 2)\" flags 1\n"
              "macro NAME file 0 line 5 uses 1 value \"\"a name\"\"\n"
              "macro FIRST file 0 line 2 uses 3 value \"1\"\n"
              "resource type 1280265799 id 1 alias (none) lines 14-14\n"
              "  field {1}\n"
              "    field \"" +
                  kLong +
                  "\"\n"
                  "resource type 1413829460 id 1 alias (none) lines 10-10 macro FIRST kind 1\n"
                  "  field {2}\n"
                  "    field 6 macro VALUE kind 2\n"
                  "    field \"a name\" macro NAME kind 1\n"
                  "resource type 1413829460 id 1 alias \"other\" lines 12-12 macro FIRST kind 1\n"
                  "  field {2}\n"
                  "    field 2 macro SECOND kind 1\n"
                  "    field \"x\"\n");
}

TEST(SourcerDatabase, TheLaterFilesDefinitionComesFirstAndFurtherExpansionsFlag) {
    stmttest::Folder folder;
    folder.write("a.h", "#define M 1\ntypedef long A[M];\n");
    folder.write("b.h", "#undef M\n#define M 2\ntypedef long B[M];\n");
    folder.write("f.r", "#include \"a.h\"\n#include \"b.h\"\n#define X Y\n#define Y 3\n"
                        "typedef long T;\nresourceclass T 1;\nT X = M;\n");
    EXPECT_EQ(sourcerOutput(folder, "f.r"), "status 0\n"
                                            "file 0 f.r\n"
                                            "file 1 a.h\n"
                                            "file 2 b.h\n"
                                            "macro M file 2 line 2 uses 2 value \"2\"\n"
                                            "macro M file 1 line 1 uses 1 value \"1\"\n"
                                            "macro X file 0 line 3 uses 1 value \"Y\" flags 1\n"
                                            "resource type 1 id 3 alias (none) lines 7-7 macro X kind 2\n"
                                            "  field 2 macro M kind 1\n");
}

// A macro's parameter, expanded to its argument, is no macro of the
// database: the record takes the macro, the argument's own macro counts.
TEST(SourcerDatabase, ParametersAreNoMacros) {
    stmttest::Folder folder;
    folder.write("p.r", "#define TWICE(t) ((t) * 2)\n#define N 4\ntypedef long T;\nresourceclass T 1;\n"
                        "T 1 = TWICE(3);\nT 2 = TWICE(N);\n");
    EXPECT_EQ(sourcerOutput(folder, "p.r"), "status 0\n"
                                            "file 0 p.r\n"
                                            "macro TWICE file 0 line 1 uses 2 value \"((t) * 2)\" flags 1\n"
                                            "resource type 1 id 1 alias (none) lines 5-5\n"
                                            "  field 6 macro TWICE kind 2\n"
                                            "resource type 1 id 2 alias (none) lines 6-6\n"
                                            "  field 8 macro TWICE kind 2\n");
}

// Bad input: the errors carry file and line, the statements after them
// still reach the database, and the status is 1.
TEST(SourcerDatabase, StatementsAfterAnErrorAreRecorded) {
    stmttest::Folder folder;
    folder.write("e.r", "typedef long T;\nresourceclass T 1;\nT 1 = ;\nT 2 = 7;\n");
    host::CommandOutput out = host::runSourcer(MKRESDLM_PATH, {folder.path("e.r")});
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.out.find("e.r(3): expected expression.\n"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("resource type 1 id 2 alias (none) lines 4-4\n  field 7\n"), std::string::npos)
        << out.out;
}

} // namespace
