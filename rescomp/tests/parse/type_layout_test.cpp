// Layout of types: the member-layout examples and edge cases with the
// native alignments and with reduced ones, padding, element counts and the
// built-in nodes' native state.
#include <gtest/gtest.h>

#include "lex/token_stream.h"
#include "parse/declarations.h"
#include "parse/type_layout.h"
#include "parse_test_support.h"

using namespace rescomp;

namespace {

// One row of the layout table: the source is run on its own, and the expected text is compared
// after the typedef's name and a colon are put in front, so name must be the typedef that the
// source declares.
struct LayoutCase {
    const char *source;
    const char *name;
    const char *layout; // parsetest::describeType
};

// Bit-fields share a unit while they fit: a : 4 and b : 12 fill 16 bits, so c : 4 opens a new unit
// at offset 2. A zero width closes the unit, which puts the next field at offset 4 with shift 0.
// Ends are padded to the struct's alignment: with inner at 4 and t at 8, 9 bytes become 10. A
// struct with an open array has size 0, though its members keep their offsets, and a member after
// the array gets the array's own offset.
const LayoutCase kNativeCases[] = {
    {"typedef struct { char c; unsigned x : 3; } T;", "T", "size 8 align 4; c@0; x@4:0:3"},
    {"typedef struct { unsigned short a : 4, b : 12, c : 4; } T;", "T",
     "size 4 align 2; a@0:0:4; b@0:4:12; c@2:0:4"},
    {"typedef struct { unsigned short a : 4; unsigned long b : 4; } T;", "T",
     "size 8 align 4; a@0:0:4; b@4:0:4"},
    {"typedef long T[2][3];", "T", "size 24 align 4"},
    {"typedef struct { long n; long a[]; } T;", "T", "size 0 align 4; n@0; a@4"},
    {"typedef struct { char n; char a[]; } T;", "T", "size 0 align 4; n@0; a@1"},
    {"typedef struct { unsigned short a : 16, b : 1; } T;", "T", "size 4 align 2; a@0:0:16; b@2:0:1"},
    {"typedef struct { char c; unsigned short x : 3; } T;", "T", "size 4 align 2; c@0; x@2:0:3"},
    {"typedef struct { unsigned a : 3; unsigned z : 0; unsigned b : 3; } T;", "T",
     "size 8 align 4; a@0:0:3; z@4:0:0; b@4:0:3"},
    {"typedef struct { unsigned short s; unsigned long b : 8; } T;", "T", "size 8 align 4; s@0; b@4:0:8"},
    {"typedef struct { long a, b; unsigned short x : 6; unsigned short y : 3; } T;", "T",
     "size 12 align 4; a@0; b@4; x@8:0:6; y@8:6:3"},
    {"typedef struct { char c; double d; short s; } T;", "T", "size 24 align 8; c@0; d@8; s@16"},
    {"typedef struct { char c[3]; struct { char x; short y; } inner; char t; } T;", "T",
     "size 10 align 2; c@0; inner@4; t@8"},
    {"typedef struct { unsigned a : 20; unsigned b : 20; } T;", "T", "size 8 align 4; a@0:0:20; b@4:0:20"},
    {"typedef struct { unsigned long a : 4; char c; } T;", "T", "size 8 align 4; a@0:0:4; c@4"},
    {"typedef unsigned char T[5];", "T", "size 5 align 1"},
    {"typedef struct { long n; long a[]; long after; } T;", "T", "size 0 align 4; n@0; a@4; after@4"},
};

TEST(TypeLayout, MembersWithNativeAlignments) {
    for (const LayoutCase &c : kNativeCases) {
        parsetest::Layout result = parsetest::layout(c.source, {c.name});
        EXPECT_EQ(result.description, std::string(c.name) + ": " + c.layout) << c.source;
        EXPECT_EQ(result.messages, "") << c.source;
    }
}

TEST(TypeLayout, LongAlignmentTwoMovesTheUnitUp) {
    // The short ends at byte 2, already a multiple of the reduced long alignment, so b's unit
    // starts there. With native alignments the same struct puts it at 4 and has size 8.
    const TypeAlignments longTwo{1, 2, 2, 2, 8};
    const char *source = "typedef struct { unsigned short s; unsigned long b : 8; } T;";
    EXPECT_EQ(parsetest::layout(source, {"T"}, &longTwo).description, "T: size 4 align 2; s@0; b@2:0:8");
}

TEST(TypeLayout, PackedAlignmentsLeaveTheUnpaddedSize) {
    // Two longs and one 16-bit unit take 4 + 4 + 2 = 10 bytes, and alignment 1 adds nothing;
    // natively the same struct is padded to 12. x and y share the unit, as 6 + 3 bits fit in 16.
    const TypeAlignments packed{1, 1, 1, 1, 1};
    const char *source = "typedef struct { long a, b; unsigned short x : 6; unsigned short y : 3; } T;";
    EXPECT_EQ(parsetest::layout(source, {"T"}, &packed).description,
              "T: size 10 align 1; a@0; b@4; x@8:0:6; y@8:6:3");
}

TEST(TypeLayout, PaddingToAnAlignment) {
    struct PaddingCase {
        int32_t offset;
        int alignment;
        int32_t padding;
    };
    // The padding is the distance to the next multiple: 5 needs 3 bytes to reach 8. Alignment 0,
    // which the error type has, must give 0 and not be used as a divisor.
    const PaddingCase cases[] = {{0, 4, 0}, {1, 4, 3}, {4, 4, 0}, {5, 8, 3}, {7, 2, 1}, {3, 1, 0}, {3, 0, 0}};
    for (const PaddingCase &c : cases)
        EXPECT_EQ(type_paddingTo(c.offset, c.alignment), c.padding) << c.offset << " to " << c.alignment;
}

TEST(TypeLayout, ElementCountOfNestedArrays) {
    int32_t count = 0;
    // Even with no text, run() is needed because type_new works on the parser layer it sets up.
    // The count is copied out so that it can be checked after the run has ended.
    parsetest::Run ran = parsetest::run("", [&] {
        TypeNode *inner = type_new(KIND_POINTER, &type_long, 3);
        TypeNode *outer = type_new(KIND_POINTER, inner, 2);
        // The count goes through every array level: 2 rows of 3 longs give 6.
        count = type_elementCount(outer);
    });
    EXPECT_EQ(count, 6);
    EXPECT_EQ(ran.messages, "");
}

TEST(TypeLayout, BuiltInNodesStartNativeInEveryCompile) {
    const TypeAlignments packed{1, 1, 1, 1, 1};
    // The built-in nodes are shared between compiles. This run sets their alignments to 1 so that
    // the next one proves they are restored; swapping the two would test nothing.
    parsetest::run(
        "", [] {}, &packed);
    parsetest::run("", [] {
        EXPECT_EQ(type_char.alignment, 1);
        EXPECT_EQ(type_short.alignment, 2);
        EXPECT_EQ(type_long.alignment, 4);
        EXPECT_EQ(type_unsignedLong.alignment, 4);
        EXPECT_EQ(type_double.alignment, 8);
        EXPECT_EQ(type_error.alignment, 0);
        EXPECT_EQ(type_void.alignment, 4);
        EXPECT_EQ(type_function.alignment, 4);
        // A typedef of long writes its name into this shared node, so the name must be cleared for
        // a new compile as well.
        EXPECT_EQ(type_long.typedefName, nullptr);
    });
}

TEST(TypeLayout, DerivedTypesOfTheErrorTypeAreTheErrorType) {
    parsetest::run("", [] {
        // The comparison is by address: no new array node is made around the error type, so later
        // code can recognize it by its pointer.
        EXPECT_EQ(type_new(KIND_POINTER, &type_error, 3), &type_error);
        // The array is made first without a base, and adding the error type as its base replaces
        // the whole chain.
        EXPECT_EQ(type_appendBase(type_new(KIND_POINTER, nullptr, 2), &type_error), &type_error);
        EXPECT_EQ(type_sizeOf(&type_error), 1);
    });
}

TEST(TypeLayout, TypedefOfABuiltInNamesTheSharedNode) {
    parsetest::run("typedef long A; typedef long B;", [] {
        while (lex_currentCode() != TOK_EOF) decl_typeStatement();
        // Both typedefs name the one shared node, so the later name, B, replaces A. A failed
        // ASSERT leaves only this lambda, which is enough to keep the next line from reading
        // through a null pointer.
        ASSERT_NE(type_long.typedefName, nullptr);
        EXPECT_STREQ(type_long.typedefName->name, "B");
    });
}

} // namespace
