// The initializers through whole compiles: the values each kind of member
// records in the sourcer database (bit fields, constant members and
// constant arrays, nested and flat lists, open arrays, scalars in braces),
// the messages of malformed initializers, and the bound on brace nesting.
#include <gtest/gtest.h>

#include <string>

#include "stmt_test_support.h"

namespace {

struct InitializerCase {
    const char *declarations; // the typedef S and anything it needs
    const char *initializer;  // S 1 = <initializer>;
    const char *fields;       // the resource's fields as `tessa sourcer` prints them
    // The complete expected message text. An empty string also means that the compile must end
    // with status 0, any other text that it must end with 1.
    const char *messages;
};

// Values are cut to their member's width: 15 in three bits leaves 7, 300 in an unsigned char
// leaves 300 - 256 = 44, and 70000 in a short leaves 70000 - 65536 = 4464. With all 32 bits set, a
// bit field prints -1 but an unsigned long prints 4294967295. Constant members use up no
// initializer, so {1, 3} around a constant 5 records 1, 5, 3; a constant after the last value
// given is not recorded. A short list for a plain array gives a shorter array and no message.
const InitializerCase kCases[] = {
    {"typedef struct { long a; unsigned short b : 4; unsigned short c : 4; } S;", "{1, 2, 3}",
     "  field {3}\n    field 1\n    field 2\n    field 3\n", ""},
    {"typedef struct { unsigned x : 32; } S;", "{0x12345678}", "  field {1}\n    field 305419896\n", ""},
    {"typedef struct { unsigned x : 32; } S;", "{0xFFFFFFFF}", "  field {1}\n    field -1\n", ""},
    {"typedef struct { unsigned short x : 3; } S;", "{15}", "  field {1}\n    field 7\n", ""},
    {"typedef struct { unsigned short a : 4; unsigned short 5 : 4; unsigned short c : 8; } S;", "{1, 3}",
     "  field {3}\n    field 1\n    field 5\n    field 3\n", ""},
    {"typedef struct { long n[]; } S;", "{{1, 2, 3}}",
     "  field {1}\n    field {3}\n      field 1\n      field 2\n      field 3\n", ""},
    {"typedef struct { long n[]; } S;", "{{}}", "  field {1}\n    field {0}\n", ""},
    {"typedef struct { long a[2]; long b[2]; } S;", "{1, 2, 3, 4}",
     "  field {2}\n    field {2}\n      field 1\n      field 2\n    field {2}\n      field 3\n      field "
     "4\n",
     ""},
    {"typedef struct { long a; long 7; long b; } S;", "{1, 2}",
     "  field {3}\n    field 1\n    field 7\n    field 2\n", ""},
    {"typedef struct { long a; long 7; } S;", "{1}", "  field {1}\n    field 1\n", ""},
    {"typedef struct { short 5[3]; long b; } S;", "{9}",
     "  field {4}\n    field 5\n    field 5\n    field 5\n    field 9\n", ""},
    {"typedef struct { struct { short x; char y; } in[2]; long z; } S;", "{{{1, 2}, {3, 4}}, 5}",
     "  field {2}\n    field {2}\n      field {2}\n        field 1\n        field 2\n"
     "      field {2}\n        field 3\n        field 4\n    field 5\n",
     ""},
    {"typedef struct { double d; unsigned char c; unsigned long u; short s; } S;", "{1.5, 300, -1, 70000}",
     "  field {4}\n    field 1.5\n    field 44\n    field 4294967295\n    field 4464\n", ""},
    {"typedef long S;", "{{{5}}}", "  field 5\n", ""},
    {"typedef struct { long a; } S;", "5", "  field {1}\n    field 5\n",
     "text.r(2): bad structure initialization: '{' expected\n"},
    {"typedef struct { long n; long a[]; } S;", "{1}", "  field {1}\n    field 1\n",
     "text.r(2): Variable sized resources must be completely initialized.\n"},
    {"typedef struct { long a[3]; } S;", "{{1 2}}",
     "  field {1}\n    field {2}\n      field 1\n      field 2\n",
     "text.r(2): bad array initialization: '}' expected.\n"},
    {"typedef struct { long a[2]; } S;", "{{1, 2, 3}}",
     "  field {1}\n    field {2}\n      field 1\n      field 2\n", "text.r(2): too many initializers\n"},
    {"typedef struct { long a; } S;", "{1, 2}", "  field {1}\n    field 1\n",
     "text.r(2): too many initializers\n"},
    {"typedef struct { long a[2]; } S;", "{1}", "  field {1}\n    field {1}\n      field 1\n", ""},
};

TEST(Initializers, ValuesAndMessages) {
    for (const InitializerCase &c : kCases) {
        std::string source =
            std::string(c.declarations) + "\nresourceclass S 1; S 1 = " + c.initializer + ";\n";
        // Format 0 (the native layout otherwise): no data definitions, whose
        // messages about uneven bit-field groups are not the initializers'.
        stmttest::Result result = stmttest::compileText(source, {"-f4x"});
        // The whole dump is compared, header line included, so an extra resource or a missing
        // field fails just as a wrong value does.
        EXPECT_EQ(stmttest::resourcesOf(result.database),
                  std::string("resource type 1 id 1 alias (none) lines 2-2\n") + c.fields)
            << source;
        EXPECT_EQ(result.messages, c.messages) << source;
        // Rows with a message expect 1 although their fields are recorded: these errors mark the
        // compile as failed without discarding the resource.
        EXPECT_EQ(result.status, *c.messages ? 1 : 0) << source;
    }
}

TEST(Initializers, AMemberWhoseDeclarationFailedIsNoInitializerTarget) {
    stmttest::Result result = stmttest::compileText(
        "typedef struct { long x; long y[0]; } S;\nresourceclass S 1; S 1 = {1, 2};\nS 2 = {3, 4};\n");
    EXPECT_EQ(result.messages, "text.r(1): Invalid array size.\n"
                               "text.r(2): invalid type for initialization\n"
                               "text.r(3): invalid type for initialization\n");
    EXPECT_EQ(result.status, 1);
}

TEST(Initializers, BracesNestedDeeperThan256AreFatal) {
    std::string deep = "typedef long T;\nresourceclass T 1;\nT 1 = " + std::string(257, '{') + "1" +
                       std::string(257, '}') + ";\nT 2 = 2;\n";
    stmttest::Result result = stmttest::compileText(deep);
    EXPECT_EQ(result.status, 1);
    // The second message follows because no resource was recorded before the compile stopped.
    EXPECT_EQ(result.messages,
              "text.r(3): nesting too deep\nThere must be at least 1 resource defined. Aborted.\n");
    EXPECT_EQ(stmttest::resourcesOf(result.database), "");

    // Exactly 256 braces is the deepest nesting accepted. The scalar comes through all of them as
    // one plain field, with no nested groups.
    std::string deepest = "typedef long T;\nresourceclass T 1;\nT 1 = " + std::string(256, '{') + "1" +
                          std::string(256, '}') + ";\n";
    result = stmttest::compileText(deepest);
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(stmttest::resourcesOf(result.database),
              "resource type 1 id 1 alias (none) lines 3-3\n  field 1\n");
}

} // namespace
