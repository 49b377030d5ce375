// Declarations: the messages of every rejected construct, the faults that
// an unchecked array size, bit width or constant member used to cause,
// struct tags, and the bound on source-controlled nesting.
#include <gtest/gtest.h>

#include <string>

#include "parse_test_support.h"

namespace {

struct MessageCase {
    const char *source;
    // The whole text expected, in order. Parsing goes on after most mistakes, so one declaration
    // can give several lines.
    const char *messages;
};

// Array sizes are limited by bytes as well as by count: 1000000000 longs would take 4000000000
// bytes and are refused, while 2147483647 chars are accepted and doubling them with [2] is not.
// Bit widths may not exceed the declared type, so 17 is too large for a short and 33 for a long. A
// struct that ends in an open array has no fixed size; it may be the element of an open array but
// not of a counted one.
const MessageCase kMessageCases[] = {
    {"typedef struct { long x : 3; } T;",
     "text.r(1): bad struct definition: bit field must be unsigned int or unsigned short.\n"},
    {"typedef struct { unsigned short x : 17; } T;", "text.r(1): Bit field too large.\n"},
    {"typedef struct { unsigned long x : 33; } T;", "text.r(1): Bit field too large.\n"},
    {"typedef struct { unsigned x : -1; } T;", "text.r(1): Bit field width cannot be negative.\n"},
    {"typedef struct { long a; unsigned : 0; } T;", "text.r(1): Invalid member identifier.\n"},
    {"typedef struct { unsigned : 0; } T;",
     "text.r(1): Invalid member identifier.\ntext.r(1): bad struct definition: no fields defined.\n"},
    {"typedef short char T;", "text.r(1): bad type\n"},
    {"typedef long char T;", "text.r(1): bad type\n"},
    {"void x;", "text.r(1): void not supported\n"},
    {"typedef union { long a; } T;",
     "text.r(1): union not supported\ntext.r(1): bad declaration\ntext.r(1): expected ;, got union\n"},
    {"typedef struct { long f(int); } T;",
     "text.r(1): Functions are not supported by the resource compiler.\n"
     "text.r(1): a function cannot be a struct or union member.\n"},
    {"typedef struct { long a[4][]; } T;", "text.r(1): expected expression.\n"},
    {"typedef long T[0];", "text.r(1): Invalid array size.\n"},
    {"typedef long T[-1];", "text.r(1): Invalid array size.\n"},
    {"typedef long T[2][-1];", "text.r(1): Invalid array size.\n"},
    {"typedef long T[2][0];", "text.r(1): Invalid array size.\n"},
    {"typedef long T[1000000000];", "text.r(1): Invalid array size.\n"},
    {"typedef char T[2147483647][2];", "text.r(1): Invalid array size.\n"},
    {"typedef long T[0x80000000];", "text.r(1): Invalid array size.\n"},
    {"typedef char T[2147483647];", ""},
    {"typedef long T[1.5];", "text.r(1): not an integer constant\n"},
    {"typedef struct { long n; long a[]; } V; typedef V W[2];",
     "text.r(1): Arrays of variable sized elements must be open arrays.\n"},
    {"typedef struct { long n; long a[]; } V; typedef V W[];", ""},
    {"typedef struct { long n; long a[]; } V; typedef struct { V v[3]; long after; } S;",
     "text.r(1): Arrays of variable sized elements must be open arrays.\n"},
    {"typedef struct { long a[][4]; } T;", ""},
    {"struct a { long x; }; struct a { short y; };", "text.r(1): structure or union tag redeclared\n"},
    {"typedef struct { struct { long q; } *p; } T;",
     "text.r(1): bad declaration\ntext.r(1): Invalid member identifier.\ntext.r(1): expected comma, got *\n"},
    {"typedef struct { struct s x; } T;", "text.r(1): struct/union definition for 's' is incomplete.\n"},
    {"typedef struct a { struct a x; } T;", "text.r(1): struct/union definition for 'a' is incomplete.\n"},
    {"typedef long T; typedef short T;", "text.r(1): Symbols cannot be redeclared.\n"},
    {"typedef long x : 3;", "text.r(1): \":\" not expected.  Only structures may have bit fields.\n"},
    {"typedef struct { foo x; } T;",
     "text.r(1): bad struct/union definition: expected type\ntext.r(1): expected comma, got IDENT\n"},
    {"typedef struct { long 5[2]; } T;", ""},
    {"typedef struct { struct { long a; } 5; } T;",
     "text.r(1): operation illegal with structure\ntext.r(1): Invalid type for constant structure member.\n"},
    {"register long x;", "text.r(1): register not supported\n"},
};

// Compares the complete text, so an extra message fails a row just as a missing one does.
TEST(Declarations, Messages) {
    for (const MessageCase &c : kMessageCases)
        EXPECT_EQ(parsetest::declarationMessages(c.source), c.messages) << c.source;
}

struct LayoutCase {
    const char *source;
    const char *name;
    // Size and alignment in bytes, then the members, each with its offset after the @. A type or
    // member that was rejected shows as error.
    const char *layout;
};

// In the fifth row the two longs take bytes 0 to 7, the char goes to 8, the unsigned short is
// aligned up to 10, and the size is 12. In the sixth a char after a double ends at 9, rounded up
// to 16 for the alignment of 8. A rejected bit width does not stop the struct: the next member is
// still placed, at 4. When a tag is declared twice, the second body is the one used.
const LayoutCase kLayoutCases[] = {
    {"typedef struct { unsigned x : -1; long after; } T;", "T", "size 8 align 4; x@0 error; after@4"},
    {"typedef long T[0];", "T", "error"},
    {"typedef struct { long a[4][]; } T;", "T", "size 1 align 0; a@0 error"},
    {"struct a { long x; }; struct a { short y; }; typedef struct a T;", "T", "size 2 align 2; y@0"},
    {"typedef struct { long 5[2]; char '\\377'; unsigned short 70000 : 4; } T;", "T",
     "size 12 align 4; 5@0=4/5; '\\377'@8=1/255; 70000@10:0:4=8/0"},
    {"typedef struct { double 3; char 2.9; } T;", "T", "size 16 align 8; 3@0=6/0; 2.9@8=1/2"},
    {"typedef struct s T; struct s { long a; };", "T", "size 4 align 4; a@0"},
    {"typedef struct { long n; long a[]; } V; typedef V W[];", "W", "size 0 align 4"},
    {"typedef struct { long a, b; } P; typedef P Q[3];", "Q", "size 24 align 4"},
};

TEST(Declarations, Layouts) {
    for (const LayoutCase &c : kLayoutCases) {
        parsetest::Layout result = parsetest::layout(c.source, {c.name});
        // The description starts with the name of the type and a colon, which the table leaves
        // out.
        EXPECT_EQ(result.description, std::string(c.name) + ": " + c.layout) << c.source;
    }
}

// Naming an undefined struct in a typedef is allowed; the message comes when its layout is asked
// for. The table above has the same typedef with the body given later, which works.
TEST(Declarations, IncompleteTypedefUntilTheBodyIsGiven) {
    parsetest::Layout before = parsetest::layout("typedef struct s T;", {"T"});
    EXPECT_EQ(before.description, "T: size 0 align 0");
    EXPECT_EQ(before.messages, "text.r(1): struct/union definition for 's' is incomplete.\n");
}

// Gives an empty string when times is zero or negative.
std::string repeated(const std::string &piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Holds a std::string because the sources are put together at run time by repeated.
struct NestingCase {
    std::string source;
    bool fatal;
};

// The limit is tested on both sides for array brackets and parentheses: 256 levels pass and 257 do
// not. The other forms, such as unary operators, casts, conditionals, declarators and nested
// structs, go straight to 300. Their brackets and braces are balanced, so depth is the one thing
// wrong: the struct row opens 300 bodies and closes 299 as members and the last as T.
TEST(Declarations, NestingDeeperThan256IsFatal) {
    const NestingCase cases[] = {
        {"typedef long T" + repeated("[1]", 256) + ";", false},
        {"typedef long T" + repeated("[1]", 257) + ";", true},
        {"typedef long T[" + repeated("(", 256) + "1" + repeated(")", 256) + "];", false},
        {"typedef long T[" + repeated("(", 257) + "1" + repeated(")", 257) + "];", true},
        {"typedef long T[" + repeated("- ", 300) + "1];", true},
        {"typedef long T[" + repeated("(long)", 300) + "1];", true},
        {"typedef long T[" + repeated("1 ? ", 300) + "1" + repeated(" : 1", 300) + "];", true},
        {"typedef long " + repeated("(", 300) + "T" + repeated(")", 300) + ";", true},
        {"typedef " + repeated("struct { ", 300) + "long a;" + repeated(" } m;", 299) + " } T;", true},
    };
    for (const NestingCase &c : cases) {
        std::string messages = parsetest::declarationMessages(c.source);
        // A fatal case must give this message and nothing else, so parsing has to stop there. The
        // other cases only have to be free of it. The source is cut to 60 characters to keep the
        // failure output readable.
        if (c.fatal)
            EXPECT_EQ(messages, "text.r(1): nesting too deep\n") << c.source.substr(0, 60);
        else
            EXPECT_EQ(messages.find("nesting too deep"), std::string::npos) << c.source.substr(0, 60);
    }
}

// Each declaration here nests just one level in the source, but its type contains the one before
// it, so the chain grows to about 300 levels. A limit on source nesting alone would not catch
// this.
TEST(Declarations, TypesBuiltUpThroughTypedefsAreBounded) {
    std::string arrays = "typedef long T0[1];\n";
    std::string structs = "typedef struct { long a; } S0;\n";
    for (int i = 1; i <= 300; ++i) {
        // Each name refers to the one made in the previous round, T1 to T0 and so on, so the
        // starting declarations of T0 and S0 must come first.
        arrays += "typedef T" + std::to_string(i - 1) + " T" + std::to_string(i) + "[1];\n";
        structs += "typedef struct { S" + std::to_string(i - 1) + " a; } S" + std::to_string(i) + ";\n";
    }
    // Searches for the message instead of comparing the whole text, so the line number where the
    // limit is reached is left open.
    EXPECT_NE(parsetest::declarationMessages(arrays).find("nesting too deep"), std::string::npos);
    EXPECT_NE(parsetest::declarationMessages(structs).find("nesting too deep"), std::string::npos);
}

} // namespace
