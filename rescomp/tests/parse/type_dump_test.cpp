// The type dump and the interface texts, verbatim, over type trees built by
// hand (and, for the node identity of an unknown kind, by the parsers'
// pool): every kind of the dump, type names with and without typedef names
// and with a buffer too small, and each generator's text.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "apx_types.h"
#include "base/diagnostics.h"
#include "host_control.h"
#include "lex/symbol_table.h"
#include "parse/declarations.h"
#include "parse/parse_memory.h"
#include "parse/type_dump.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

// Generated text reaches the tests by separate routes: dump_type writes to the host's output,
// which dumped() captures, dump_typeName fills a caller's buffer, and the generators call
// capturePrint, which appends here. Errors go to the message buffer, read through messages(). The
// string only grows, so SetUp clears it before each test, and a test that calls several generators
// clears it between them.
std::string printed; // what the generators' print routine received

// A plain variadic function has no parameter for its destination, hence the global string. One
// call keeps at most 511 characters, while the returned count is the full length, so a longer
// piece would be cut in printed without an error.
int capturePrint(const char *format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    int n = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    printed += text;
    return n;
}

// Type trees are assembled from zeroed nodes that the fixture owns, so a test sets just the fields
// its dump reads. These nodes lie outside the parsers' pool; a test that needs pool nodes calls
// type_new itself.
class TypeDumpTest : public ::testing::Test {
protected:
    // The message buffer and the error count outlive a test, so a check for exactly one error, or
    // for no messages, holds only after this reset.
    void SetUp() override {
        printed.clear();
        messageBufferReset();
        diag_resetForCompile();
    }
    // Capture is switched off first, in case a dump left dumped() early and the host still points
    // at its destroyed local string. Releasing the parser memory gives back the nodes that
    // type_new handed out.
    void TearDown() override {
        host::captureOutput(nullptr);
        parse_releaseMemory();
        messageBufferReset();
    }

    // The node points into the stored copy of the name, so the caller's text need not outlive the
    // call. Two calls with the same name give two distinct symbols.
    SymbolNode *symbol(const char *name) {
        names_.emplace_back(name);
        SymbolNode node{};
        node.name = names_.back().data();
        symbols_.push_back(node);
        return &symbols_.back();
    }
    // Fields not passed in stay zero. A KIND_POINTER node with count 0 is a plain pointer, and one
    // with a positive count is an array of that many elements.
    TypeNode *node(int kind, TypeNode *base = nullptr, int32_t count = 0) {
        TypeNode type{};
        type.kind = static_cast<uint16_t>(kind);
        type.base = base;
        type.count = count;
        types_.push_back(type);
        return &types_.back();
    }
    // position: the member's byte offset in its struct.
    MemberNode *member(const char *name, TypeNode *type, int32_t position, MemberNode *next = nullptr) {
        // The next member must exist already, so a list is built from its last member to its
        // first. A null name makes an unnamed member.
        MemberNode m{};
        m.name = name ? symbol(name) : nullptr;
        m.type = type;
        m.offset = position;
        m.next = next;
        members_.push_back(m);
        return &members_.back();
    }
    // Nothing is laid out here: the alignment and the members' offsets are printed as given, even
    // if they would not agree with a real layout. No members and alignment 0 make an undefined
    // struct or union.
    TypeNode *aggregate(int kind, const char *tag, MemberNode *first, int alignment) {
        TypeNode *type = node(kind);
        type->tag = tag ? symbol(tag) : nullptr;
        type->members = first;
        type->alignment = static_cast<uint8_t>(alignment);
        return type;
    }
    // An entry with a null type stands for the "..." that ends a variable argument list.
    ParamEntry *parameter(TypeNode *type, const char *name = nullptr, ParamEntry *next = nullptr) {
        ParamEntry entry{};
        entry.type = type;
        entry.name = name ? symbol(name) : nullptr;
        entry.next = next;
        entries_.push_back(entry);
        return &entries_.back();
    }
    // The list is made even without parameters, so params is non-null and an empty list shows as a
    // null first entry. The result type is the node's base.
    TypeNode *function(TypeNode *result, ParamEntry *first) {
        TypeNode *type = node(KIND_FUNCTION, result);
        ParamList list{};
        list.first = first;
        lists_.push_back(list);
        type->params = &lists_.back();
        return type;
    }
    // The host writes into a local string, so it must be detached before this function returns.
    std::string dumped(const TypeNode *type, int fullFlag) {
        std::string captured;
        host::captureOutput(&captured);
        dump_type(type, fullFlag);
        host::captureOutput(nullptr);
        return captured;
    }
    // The buffer has to start as an empty string because dump_typeName appends to the text it
    // finds there.
    std::string typeName(const TypeNode *type, int typedefFlag) {
        char buffer[128] = "";
        EXPECT_EQ(dump_typeName(buffer, type, typedefFlag, sizeof buffer), 0);
        return buffer;
    }
    // The buffer's text may be null, and a std::string must not be built from a null pointer.
    std::string messages() const {
        const char *text = messageBufferText();
        return text ? text : "";
    }

    // Each call makes a fresh node, so a typedef name set on one long does not show up on another
    // or on the shared type_long.
    TypeNode *longType() { return node(KIND_LONG); }

private:
    // Nodes point at each other and into these strings, so their addresses must hold while more
    // are added. A deque's push_back keeps existing elements in place; a vector would move them
    // when it grows and leave the pointers dangling.
    std::deque<std::string> names_;
    std::deque<SymbolNode> symbols_;
    std::deque<TypeNode> types_;
    std::deque<MemberNode> members_;
    std::deque<ParamEntry> entries_;
    std::deque<ParamList> lists_;
};

TEST_F(TypeDumpTest, ScalarKinds) {
    struct Case {
        int kind;
        const char *text;
    };
    const Case cases[] = {
        {KIND_CHAR, "character\n"},
        {KIND_SHORT, "short\n"},
        {KIND_LONG, "long\n"},
        {DUMP_KIND_FLOAT, "float\n"},
        {KIND_DOUBLE, "double\n"},
        {KIND_UCHAR, "unsigned character\n"},
        {KIND_USHORT, "unsigned short\n"},
        {KIND_ULONG, "unsigned long\n"},
        {KIND_NONE, "void\n"},
        {KIND_ERROR, "error\n"},
        {KIND_VOID, "bad type 17 at -1\n"}, // a built-in node: in no pool
        {99, "bad type 99 at -1\n"},
    };
    // Each text ends in its own newline, which is why a closing brace starts a new line when such
    // a type is dumped as a member.
    for (const Case &c : cases) EXPECT_EQ(dumped(node(c.kind), 0), c.text) << c.kind;
    EXPECT_EQ(dumped(nullptr, 0), "NULL type\n");
}

TEST_F(TypeDumpTest, DerivedKinds) {
    TypeNode *point = aggregate(KIND_STRUCT, "point", member("x", longType(), 0), 4);
    TypeNode *variant = aggregate(KIND_UNION, "variant", member("s", node(KIND_SHORT), 0), 2);
    // For a bit-field, count holds the width in bits, not a number of elements. The 32-bit one
    // below leaves bitShift at zero.
    TypeNode *bitField = node(KIND_BITFIELD16);
    bitField->bitShift = 4;
    bitField->count = 12;
    bitField->alignment = 2;
    TypeNode *bitField32 = node(KIND_BITFIELD32);
    bitField32->count = 3;
    bitField32->alignment = 4;
    struct Case {
        const TypeNode *type;
        int full;
        const char *text;
    };
    // The flag matters behind a pointer or array: with 0 the dump stops at "structure", "union" or
    // "function", with 1 it goes on to the members or the result. A struct dumped directly lists
    // its members even with 0. Nested arrays read from the outside in, so 4 elements of 2 longs
    // give "array of 4 array of 2 long".
    const Case cases[] = {
        {node(KIND_POINTER, longType(), 3), 0, "array of 3 long\n"},
        {node(KIND_POINTER, longType(), COUNT_OPEN_ARRAY), 0, "array of -1 long\n"},
        {node(KIND_POINTER, node(KIND_CHAR), COUNT_POINTER), 0, "pointer to character\n"},
        {node(DUMP_KIND_FAR_POINTER, node(KIND_USHORT)), 0, "far pointer to unsigned short\n"},
        {node(KIND_POINTER, node(KIND_POINTER, longType(), 2), 4), 0, "array of 4 array of 2 long\n"},
        {node(KIND_POINTER, point), 0, "pointer to structure\n"},
        {node(KIND_POINTER, point), 1, "pointer to structure of {x: offset 0: long\n} aligned at 4\n"},
        {node(KIND_POINTER, variant, 2), 0, "array of 2 union\n"},
        {node(KIND_POINTER, function(longType(), nullptr)), 0, "pointer to function\n"},
        {node(KIND_POINTER, function(longType(), nullptr)), 1, "pointer to function returning long\n"},
        {point, 0, "structure of {x: offset 0: long\n} aligned at 4\n"},
        {variant, 0, "union of {s: offset 0: short\n} aligned at 2\n"},
        {aggregate(KIND_STRUCT, "later", nullptr, 0), 0, "undefined structure\n"},
        {aggregate(KIND_UNION, nullptr, nullptr, 0), 0, "undefined union\n"},
        {bitField, 0, "bitfield, shift = 4, width = 12, align = 2\n"},
        {bitField32, 0, "bitfield, shift = 0, width = 3, align = 4\n"},
        {function(node(KIND_DOUBLE), nullptr), 0, "function returning double\n"},
        {function(nullptr, nullptr), 0, "function returning NULL type\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(dumped(c.type, c.full), c.text);
}

TEST_F(TypeDumpTest, MembersWithNamesOffsetsAndTypes) {
    MemberNode *constant = member("K", longType(), 8);
    // This member has the name K, yet the dump is expected to print it as an unnamed element, just
    // like the one with no name.
    constant->isConstant = 1;
    MemberNode *unnamed = member(nullptr, node(KIND_CHAR), 6, constant);
    MemberNode *inner =
        member("p", aggregate(KIND_STRUCT, "pt", member("y", node(KIND_SHORT), 0), 2), 2, unnamed);
    MemberNode *first = member("n", node(KIND_SHORT), 0, inner);
    EXPECT_EQ(dumped(aggregate(KIND_STRUCT, "outer", first, 4), 0),
              "structure of {n: offset 0: short\n"
              "p: offset 2: structure of {y: offset 0: short\n} aligned at 2\n"
              "unnamed element: offset 6: character\n"
              "unnamed element: offset 8: long\n"
              "} aligned at 4\n");
}

TEST_F(TypeDumpTest, AnUnknownKindNamesItsIndexInThePool) {
    TypeNode *nodes[3];
    // Nodes from type_new do have a pool index. The three get 0, 1 and 2 only if the pool is empty
    // when the test starts. The kind is spoiled afterwards, so that each node is created as an
    // ordinary pointer.
    for (TypeNode *&made : nodes) made = type_new(KIND_POINTER, &type_long, 0);
    nodes[2]->kind = 99;
    EXPECT_EQ(dumped(nodes[2], 0), "bad type 99 at 2\n");
    nodes[0]->kind = 98;
    EXPECT_EQ(dumped(nodes[0], 0), "bad type 98 at 0\n");
}

TEST_F(TypeDumpTest, TypeNames) {
    TypeNode *named = longType();
    named->typedefName = symbol("LONG32");
    TypeNode *pointer = node(KIND_POINTER, node(KIND_POINTER, node(KIND_CHAR)));
    struct Case {
        const TypeNode *type;
        int typedefFlag;
        const char *text;
    };
    // The flag does more than choose typedef names: for a char pointer, 1 gives "char **" and 0
    // gives "void **", with one star per level in both. Struct and union tags are written with
    // either value.
    const Case cases[] = {
        {node(KIND_CHAR), 0, "char"},
        {node(KIND_SHORT), 0, "short"},
        {longType(), 0, "long"},
        {node(KIND_DOUBLE), 0, "double"},
        {node(KIND_UCHAR), 0, "unsigned char"},
        {node(KIND_USHORT), 0, "unsigned short"},
        {node(KIND_ULONG), 0, "unsigned long"},
        {node(KIND_VOID), 0, "void"},
        {node(KIND_ERROR), 0, "void"}, // other kinds
        {nullptr, 0, "void"},
        {named, 1, "LONG32"},
        {named, 0, "long"},
        {pointer, 1, "char **"},
        {pointer, 0, "void **"},
        {node(KIND_POINTER, named), 1, "LONG32 *"},
        {aggregate(KIND_STRUCT, "point", nullptr, 0), 0, "struct point"},
        {aggregate(KIND_UNION, "variant", nullptr, 0), 1, "union variant"},
    };
    for (const Case &c : cases) EXPECT_EQ(typeName(c.type, c.typedefFlag), c.text) << c.text;
    EXPECT_EQ(messages(), "") << "no errors";
}

TEST_F(TypeDumpTest, TypeNamesAppendAndStayInTheirBuffer) {
    char buffer[24];
    // The filler shows which bytes were written. "x: " takes 3 characters and "unsigned short" 14,
    // so with the terminator 18 bytes are needed. The size argument counts the whole buffer,
    // including the text already in it.
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, "x: ");
    EXPECT_EQ(dump_typeName(buffer, node(KIND_USHORT), 0, 18), 0) << "x: unsigned short and its terminator";
    EXPECT_STREQ(buffer, "x: unsigned short");
    EXPECT_EQ(buffer[18], '#');

    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, "x: ");
    // With 17 bytes there is no room for the terminator. The call then fails and drops the earlier
    // "x: " too, rather than leaving a cut name.
    EXPECT_EQ(dump_typeName(buffer, node(KIND_USHORT), 0, 17), APX_ERROR) << "one byte short";
    EXPECT_STREQ(buffer, "") << "emptied";
    for (size_t i = 17; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << i;

    // The array is larger than the size passed, so a write beyond the 6 allowed bytes shows in the
    // last two.
    char small[8];
    std::memset(small, '#', sizeof small);
    small[0] = '\0';
    EXPECT_EQ(dump_typeName(small, node(KIND_ULONG), 0, 6), APX_ERROR);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(small[6], '#');
    EXPECT_EQ(small[7], '#');

    // No terminator lies within the given size, so the search for the end of the existing text
    // must stop at 4 bytes and fail.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(dump_typeName(unterminated, node(KIND_CHAR), 0, sizeof unterminated), APX_ERROR);
    EXPECT_EQ(unterminated[0], '\0');
}

TEST_F(TypeDumpTest, AStructWithoutTagCannotBeNamed) {
    char buffer[32] = "";
    dump_typeName(buffer, aggregate(KIND_STRUCT, nullptr, nullptr, 0), 0, sizeof buffer);
    EXPECT_NE(messages().find("Cannot dump unamed struct/union"), std::string::npos) << messages();
    EXPECT_EQ(diagState.errorCount, 1) << "a plain error";
}

TEST_F(TypeDumpTest, CallStubs) {
    // The parameters' names do not appear in a stub: arguments are numbered from arg0. "return" is
    // written only when the result is not void.
    TypeNode *twoArguments =
        function(longType(), parameter(node(KIND_SHORT), "a", parameter(node(KIND_CHAR), "b")));
    dump_callStub(capturePrint, "compute", twoArguments);
    EXPECT_EQ(printed, "return compute (arg0, arg1)");

    printed.clear();
    dump_callStub(capturePrint, "reset", function(node(KIND_VOID), nullptr));
    EXPECT_EQ(printed, "reset ()");
    EXPECT_EQ(messages(), "");

    printed.clear();
    // A stub cannot pass on variable arguments, so the null-typed entry is left out of the call
    // and reported as an error.
    dump_callStub(capturePrint, "show",
                  function(node(KIND_VOID), parameter(longType(), "f", parameter(nullptr))));
    EXPECT_EQ(printed, "show (arg0)");
    EXPECT_NE(messages().find("Cannot handle variable argument list."), std::string::npos) << messages();
}

TEST_F(TypeDumpTest, FunctionPointerCasts) {
    TypeNode *text = node(KIND_POINTER, node(KIND_CHAR));
    TypeNode *type = function(
        longType(), parameter(node(KIND_SHORT), nullptr, parameter(text, nullptr, parameter(nullptr))));
    // The flag acts as in dump_typeName: with 1 the second parameter is "char *", with 0 it is
    // "void *". The "..." is written without an error here, unlike in a call stub.
    dump_funcPtrCast(capturePrint, type, 1);
    EXPECT_EQ(printed, "    (long (*)(short, char *, ...))\n");
    printed.clear();
    dump_funcPtrCast(capturePrint, type, 0);
    EXPECT_EQ(printed, "    (long (*)(short, void *, ...))\n");
    printed.clear();
    dump_funcPtrCast(capturePrint, function(node(KIND_VOID), nullptr), 0);
    EXPECT_EQ(printed, "    (void (*)())\n");
}

TEST_F(TypeDumpTest, StructTypedefs) {
    TypeNode *counter = node(KIND_ULONG);
    counter->typedefName = symbol("Counter");
    MemberNode *members =
        member("x", longType(), 0, member("flags", node(KIND_UCHAR), 4, member("total", counter, 8)));
    TypeNode *point = aggregate(KIND_STRUCT, "point", members, 4);
    point->typedefName = symbol("Point");
    // Member names line up 20 columns after the indent: "long" is followed by 16 spaces, "unsigned
    // char" by 7.
    dump_structTypedef(capturePrint, point);
    EXPECT_EQ(printed, "typedef struct point\n"
                       "    {\n"
                       "    long                x;\n"
                       "    unsigned char       flags;\n"
                       "    Counter             total;\n"
                       "    } Point;\n");

    printed.clear();
    // The member's type text is 29 characters, wider than the column, so a single space separates
    // it from the name. The missing tag leaves a space after "struct".
    TypeNode *untagged = aggregate(KIND_STRUCT, nullptr,
                                   member("a_rather_long_member_type_name",
                                          aggregate(KIND_STRUCT, "a_very_long_struct_tag", nullptr, 0), 0),
                                   4);
    untagged->typedefName = symbol("T");
    dump_structTypedef(capturePrint, untagged);
    EXPECT_EQ(printed, "typedef struct \n"
                       "    {\n"
                       "    struct a_very_long_struct_tag a_rather_long_member_type_name;\n"
                       "    } T;\n")
        << "a longer type text is not cut";
}

TEST_F(TypeDumpTest, Prototypes) {
    TypeNode *size = node(KIND_ULONG);
    size->typedefName = symbol("Size");
    TypeNode *type = function(
        size, parameter(node(KIND_SHORT), "count", parameter(node(KIND_POINTER, node(KIND_CHAR)), "text")));
    // The first flag numbers the parameters in place of their declared names, the second selects
    // typedef names. Both change together in the first two calls; the third sets only the first
    // flag and still gets arg0.
    dump_prototype(capturePrint, "extern", "measure", type, 1, 1);
    EXPECT_EQ(printed, "extern Size measure\n(\nshort\targ0,\nchar *\targ1\n)");

    printed.clear();
    dump_prototype(capturePrint, "static", "measure", type, 0, 0);
    EXPECT_EQ(printed, "static unsigned long measure\n(\nshort\tcount,\nvoid *\ttext\n)");

    printed.clear();
    // An empty storage word still leaves its separating space in front of the result type.
    dump_prototype(capturePrint, "", "vary",
                   function(longType(), parameter(longType(), "first", parameter(nullptr))), 1, 0);
    EXPECT_EQ(printed, " long vary\n(\nlong\targ0,\n...\n)");

    printed.clear();
    SymbolDecl declaration{};
    declaration.symbol = symbol("measure");
    declaration.kind = DECL_PLAIN;
    declaration.type = type;
    // This form takes the function's name from the declaration, keeps the parameter and typedef
    // names, and ends the prototype with a semicolon and newline.
    dump_prototypeNamed(capturePrint, "extern", &declaration);
    EXPECT_EQ(printed, "extern Size measure\n(\nshort\tcount,\nchar *\ttext\n);\n");
}

} // namespace
