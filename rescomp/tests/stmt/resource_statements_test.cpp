// The resource statements through whole compiles: resourceclass and its
// refusals, resource definitions and their messages, the statement loop's
// recovery after errors, extended attributes, the ascending test, and the
// sourcer records each resource leaves (lines, aliases, macros).
#include <gtest/gtest.h>

#include <string>

#include "stmt_test_support.h"

namespace {

// A row is a whole program of its own: it must declare the types and classes it uses, since every
// compile starts from a freshly written source.
struct StatementCase {
    const char *source;
    // One bad statement is enough for 1, even when later resources are recorded: "resourceclass T
    // 7 x;" gives 1, yet T 1 reaches the database.
    int status;
    // Compared whole, so number, order and line ends of the messages all count, and "" demands
    // silence. The name is text.r without a path because the helper cuts the folder out.
    const char *messages;
    // An empty string is a real expectation, that no resource was recorded, while null skips the
    // check. Types are printed in decimal: a class written 0x41424344 appears as 1094861636.
    const char *database; // the resource lines and fields; null: not checked
};

// A compile without -o that defined no resource says so at its end.
const StatementCase kCases[] = {
    // resourceclass and its refusals.
    {"typedef long T;\nresourceclass T 7;\nT 1 = 5;\n", 0, "",
     "resource type 7 id 1 alias (none) lines 3-3\n  field 5\n"},
    {"resourceclass U 7;\nlong x;\n", 1,
     "text.r(1): Name of defined type expected.\ntext.r(2): Syntax not recognized\nThere must be at least 1 "
     "resource defined. Aborted.\n",
     ""},
    {"typedef long T;\nresourceclass T 0;\nresourceclass T 3;\n", 1,
     "text.r(2): 0 is not a valid resource class number.\n"
     "text.r(3): A type cannot be assigned a new resource class.\nThere must be at least 1 resource defined. "
     "Aborted.\n",
     ""},
    {"typedef long T;\nresourceclass T 7 x;\nT 1 = 2;\n", 1, "text.r(2): Expected a comma or semicolon.\n",
     "resource type 7 id 1 alias (none) lines 3-3\n  field 2\n"},
    {"typedef long T; typedef short S;\nresourceclass T 7, S 8;\nT 1 = 2; S 1 = 3;\n", 0, "",
     "resource type 7 id 1 alias (none) lines 3-3\n  field 2\nresource type 8 id 1 alias (none) lines 3-3\n  "
     "field 3\n"},
    // Resource definitions.
    {"typedef long T;\nresourceclass T 7;\nT 1 = 2,\n  2 = 3;\n", 0, "",
     "resource type 7 id 1 alias (none) lines 3-3\n  field 2\nresource type 7 id 2 alias (none) lines 4-4\n  "
     "field 3\n"},
    {"typedef long T;\nresourceclass T 7;\nT 1 += 2;\nT 2 = 3;\n", 1,
     "text.r(3): Expected '=' followed by initialization.\n",
     "resource type 7 id 2 alias (none) lines 4-4\n  field 3\n"},
    {"typedef long T;\nT 1 = 2;\nresourceclass T 7;\nT 3 = 4;\n", 1,
     "text.r(2): No resource class defined.\ntext.r(2): Syntax not recognized\n",
     "resource type 7 id 3 alias (none) lines 4-4\n  field 4\n"},
    {"long 1 = 2;\n", 1,
     "text.r(1): Syntax not recognized\nThere must be at least 1 resource defined. Aborted.\n", ""},
    {"typedef long T;\nresourceclass T 7;\nT 1 = 2 extendedAttributes { 3 };\nT 2 = 4;\n", 1,
     "text.r(3): extendedAttributes not valid for type T\n\ntext.r(3): Syntax not recognized\n",
     "resource type 7 id 1 alias (none) lines 3-3\n  field 2\nresource type 7 id 2 alias (none) lines 4-4\n  "
     "field 4\n"},
    // Extended attributes.
    {"typedef long T;\nresourceclass T 0x41424344 extendedAttributes;\nT 1 = 2 extendedAttributes { 3 };\n",
     1,
     "text.r(3): ExtAttrList type must be defined for extended attributes\ntext.r(3): Syntax not "
     "recognized\n",
     nullptr},
    {"typedef struct { long n; } __extattrlist__;\nresourceclass __extattrlist__ 0x7841744C;\n"
     "typedef long T;\nresourceclass T 0x41424344 extendedAttributes;\n"
     "T 1 = 2 extendedAttributes { 3 };\n",
     0, "",
     "resource type 1094861636 id 1 alias (none) lines 5-5\n  field 2\n"
     "resource type 2017555532 id 1 alias \"\"ABCD\"\" lines 5-5\n  field {1}\n    field 3\n"},
    {"typedef struct { long n; } __extattrlist__;\n"
     "typedef long T;\nresourceclass T 0x41424344 extendedAttributes;\n"
     "T 1 = 2 extendedAttributes { 3 };\nT 2 = 5;\n",
     1, "text.r(4): No resource class defined.\n",
     "resource type 1094861636 id 1 alias (none) lines 4-4\n  field 2\n"
     "resource type 1094861636 id 2 alias (none) lines 5-5\n  field 5\n"
     "resource type 2017555532 id 1 alias \"\"ABCD\"\" lines 4-4\n  field {1}\n    field 3\n"},
    // The ascending test of a class.
    {"typedef struct { long id; long v; } E;\ntypedef struct { E e[]; } L;\nresourceclass L 9 ascending 2 "
     "1;\n"
     "L 1 = {{{1, 5}, {2, 5}, {4, 0}}};\n",
     0, "", nullptr},
    {"typedef struct { long id; long v; } E;\ntypedef struct { E e[]; } L;\nresourceclass L 9 ascending 2 "
     "1;\n"
     "L 1 = {{{3, 5}, {3, 5}}};\n",
     1, "text.r(4): Field number 1 must be in ascending order\n", nullptr},
    {"typedef struct { long id; } E;\ntypedef struct { E e[]; } L;\nresourceclass L 9 ascending 2 1;\n"
     "L 1 = {{{-1}}};\n",
     1, "text.r(4): Field number 1 must be in ascending order\n", nullptr},
    {"typedef struct { long id; long v; } L;\nresourceclass L 9 ascending 1 2;\nL 1 = {7, 7};\n", 0, "",
     nullptr},
    // Level 0 becomes 1 and reads no member: member position 0 checks nothing.
    {"typedef struct { long a; } L;\nresourceclass L 9 ascending 0;\nL 1 = {-5};\n", 0, "", nullptr},
    // Recovery: a bad statement, then the next one still reaches the database.
    {"typedef long T;\nresourceclass T 7;\n} junk ;\nT 1 = 2;\n", 1, "text.r(3): Syntax not recognized\n",
     "resource type 7 id 1 alias (none) lines 4-4\n  field 2\n"},
};

// The checks are EXPECT rather than ASSERT, so a failing row does not hide the rows after it.
TEST(ResourceStatements, MessagesAndRecords) {
    for (const StatementCase &c : kCases) {
        // The temporary folder is already gone when this returns; the result holds its own
        // strings. The compiler stays loaded from row to row, so the table also needs a compile to
        // leave no types behind: T is given a class again and again, which a surviving T would
        // refuse.
        stmttest::Result result = stmttest::compileText(c.source);
        // Rows have no names, so the source is printed to tell which one failed.
        EXPECT_EQ(result.status, c.status) << c.source;
        // The left side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(result.messages, c.messages) << c.source;
        // The null test has to come first, as a std::string must not be compared with a null
        // pointer.
        if (c.database) {
            EXPECT_EQ(stmttest::resourcesOf(result.database), c.database) << c.source;
        }
    }
}

} // namespace
