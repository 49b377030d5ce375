// Definitions that cannot be generated: bit-field groups that do not fill
// whole units (a partial unit, a sum past a unit, units of two sizes
// mixed, a partial unit closed by a zero-width field, an uneven group
// inside an array element) and a struct without members. Each prints its
// message in the error format, the class has no definition, the compile's
// status and the other classes' definitions are unaffected, and the file
// stays sound.
#include <gtest/gtest.h>

#include <string>

#include "datadef_test_support.h"

namespace {

struct FaultCase {
    const char *what;
    const char *declarations; // the typedef S, class 1 on line 2
    const char *resource;     // a resource of S, or "" (then -r is given)
    const char *message;
};

const FaultCase kFaults[] = {
    {"widths 3 and 5 in a 16-bit unit", "typedef struct { unsigned short a : 3; unsigned short b : 5; } S;",
     "S 1 = {1, 2};", "Bitfields must be grouped evenly."},
    {"a sum past the 16-bit unit",
     "typedef struct { unsigned short a : 12; unsigned short b : 8; unsigned short c : 12; } S;",
     "S 1 = {1, 2, 3};", "Bitfields must be grouped evenly."},
    {"a 32-bit group of 16 bits before a 16-bit group",
     "typedef struct { unsigned long a : 16; unsigned short b : 16; } S;", "S 1 = {1, 2};",
     "Bitfields must be grouped evenly."},
    {"an uneven group in the element of an array",
     "typedef struct { unsigned short a : 3; } E; typedef struct { long n; E list[2]; } S;",
     "S 1 = {1, {{1}, {2}}};", "Bitfields must be grouped evenly."},
    {"a zero-width field closing a partial unit",
     "typedef struct { unsigned short a : 8; unsigned short z : 0; unsigned short b : 8; } S;",
     "S 1 = {1, 2};", "Bitfields must be grouped evenly."},
    {"a struct without members, with -r", "struct In; typedef struct In S;", "", "No struct members found"},
};

TEST(DataDefFaults, MessageNoDefinitionAndTheCompileGoesOn) {
    for (const FaultCase &c : kFaults) {
        ddtest::Folder folder;
        folder.write("f.r", std::string(c.declarations) + "\nresourceclass S 1; " + c.resource +
                                "\ntypedef long L; resourceclass L 2; L 1 = 7;\n");
        ddtest::Run run = folder.mkres(*c.resource ? "-oout.rsc" : "-r -oout.rsc", "f.r");
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(run.out, std::string("f.r(2): ") + c.message + "\n") << c.what;
        EXPECT_EQ(folder.check("out.rsc"), "ok\n") << c.what;
        EXPECT_FALSE(folder.dataDef("out.rsc", 1).present) << c.what;
        ddtest::DataDef other = folder.dataDef("out.rsc", 2);
        EXPECT_EQ(other.entries, std::vector<ddtest::Entry>{(ddtest::Entry{3, 4, 0, 0})}) << c.what;
    }
}

// The same faults under -zs: the message, and the resource holds no entry.
TEST(DataDefFaults, UnderTextTheMessageToo) {
    ddtest::Folder folder;
    folder.write("f.r", "typedef struct { unsigned short a : 3; unsigned short b : 5; } S;\n"
                        "resourceclass S 1; S 1 = {1, 2};\n");
    ddtest::Run run = folder.mkres("-zs -oout.rsc", "f.r");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "DataDefBlock '\\000\\000\\000\\001' = \n{\n    {DTYPE_STRUCT,\t2,\t0,\tDTYPE_SHORT},\n"
              "f.r(2): Bitfields must be grouped evenly.\n");
    EXPECT_FALSE(folder.dataDef("out.rsc", 1).present);
}

} // namespace
