// Layout against gcc: generated struct declarations (scalars, arrays,
// nested structs, 16-bit and 32-bit bit fields) laid out here and by a C
// program built with gcc -m32 -mms-bitfields (whose bit-field units and
// double alignment 8 match the native target), under the native
// alignments and under #pragma pack(N) for the reduced ones. Sizes,
// alignments, member offsets and the first bit of every bit field must
// agree, except where the layout differs by design (see kDesignDifferences
// below).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lex/symbol_table.h"
#include "lex/token_stream.h"
#include "parse/declarations.h"
#include "parse/type_layout.h"
#include "parse_test_support.h"

using namespace rescomp;

namespace {

// A small deterministic generator, so every run checks the same structs.
struct Random {
    uint32_t state;
    uint32_t next() {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xFFFFFF;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

struct Scalar {
    const char *ours;
    const char *c;
};
const Scalar kScalars[] = {{"char", "char"},    {"unsigned char", "unsigned char"},
                           {"short", "short"},  {"unsigned short", "unsigned short"},
                           {"long", "long"},    {"unsigned long", "unsigned long"},
                           {"double", "double"}};

struct Generated {
    std::string ours;     // typedefs in the resource language
    std::string c;        // the same in C
    std::string printers; // C statements printing each struct's description
    std::vector<std::string> names;
};

// One struct of up to 6 members. Left out, as the layout differs from gcc's
// by design (kDesignDifferences): 32-bit fields under a long alignment
// below 4; bit fields under alignment 1.
void generateStruct(Random &random, int index, bool longUnits, bool bitFields, Generated &out) {
    std::string name = "T" + std::to_string(index);
    std::string oursBody, cBody, printer;
    printer += "  { struct { char c; " + name + " t; } probe; " + name + " v;\n";
    printer += "    printf(\"" + name + ": size %u align %u\", (unsigned)sizeof(" + name +
               "), (unsigned)offsetof(__typeof__(probe), t));\n";
    int members = 1 + random.below(6);
    for (int m = 0; m < members; ++m) {
        std::string member = "m" + std::to_string(m);
        int choice = random.below(10);
        if (choice < 3 && bitFields) {
            int unit = random.below(2) == 0 ? 16 : 32;
            if (!longUnits) unit = 16;
            int width = 1 + random.below(unit);
            const char *type = unit == 16 ? "unsigned short" : "unsigned long";
            oursBody += std::string(" ") + type + " " + member + " : " + std::to_string(width) + ";";
            cBody += std::string(" ") + type + " " + member + " : " + std::to_string(width) + ";";
            printer += "    memset(&v, 0, sizeof v); v." + member + " = 1; printf(\"; " + member +
                       "#%d\", firstBit(&v, sizeof v));\n";
            continue;
        }
        std::string type, cType, suffix;
        if (choice < 8 || index == 0) {
            const Scalar &scalar = kScalars[random.below(7)];
            type = scalar.ours;
            cType = scalar.c;
        } else {
            type = cType = "T" + std::to_string(random.below(index));
        }
        if (random.below(4) == 0) suffix = "[" + std::to_string(1 + random.below(3)) + "]";
        if (random.below(8) == 0) suffix += "[2]";
        oursBody += " " + type + " " + member + suffix + ";";
        cBody += " " + cType + " " + member + suffix + ";";
        printer += "    printf(\"; " + member + "@%u\", (unsigned)offsetof(" + name + ", " + member + "));\n";
    }
    printer += "    printf(\"\\n\"); }\n";
    out.ours += "typedef struct {" + oursBody + " } " + name + ";\n";
    out.c += "typedef struct {" + cBody + " } " + name + ";\n";
    out.printers += printer;
    out.names.push_back(name);
}

std::string cProgram(const Generated &generated, int pack) {
    std::string program = "#include <stdio.h>\n#include <stddef.h>\n#include <string.h>\n";
    if (pack != 0) program += "#pragma pack(" + std::to_string(pack) + ")\n";
    program += generated.c;
    program +=
        "static int firstBit(const void *p, unsigned n) {\n"
        "  const unsigned char *b = p; unsigned i; int k;\n"
        "  for (i = 0; i < n; i++) for (k = 0; k < 8; k++) if (b[i] >> k & 1) return (int)(i * 8 + k);\n"
        "  return -1; }\n";
    program += "int main(void) {\n" + generated.printers + "  return 0; }\n";
    return program;
}

// The same description from this compiler's layout.
std::string describeOurs(TypeNode *type, const std::string &name) {
    std::string out =
        name + ": size " + std::to_string(type_sizeOf(type)) + " align " + std::to_string(type_alignOf(type));
    for (const MemberNode *member = type->members; member; member = member->next) {
        const TypeNode *memberType = member->type;
        bool bitField = memberType->kind == KIND_BITFIELD16 || memberType->kind == KIND_BITFIELD32;
        out += std::string("; ") + member->name->name;
        if (bitField)
            out += "#" + std::to_string(member->offset * 8 + memberType->bitShift);
        else
            out += "@" + std::to_string(member->offset);
    }
    return out + "\n";
}

std::string oursFor(const Generated &generated, const TypeAlignments &alignments) {
    std::string described;
    parsetest::Run ran = parsetest::run(
        generated.ours,
        [&] {
            while (lex_currentCode() != TOK_EOF) decl_typeStatement();
            for (const std::string &name : generated.names) {
                SymbolNode *symbol = symtab_find(name.c_str());
                described += describeOurs(symbol->decl->type, name);
            }
        },
        &alignments);
    EXPECT_EQ(ran.messages, "");
    return described;
}

struct Target {
    int pack; // 0: none
    TypeAlignments alignments;
};

const Target kTargets[] = {
    {0, {1, 2, 4, 4, 8}},
    {4, {1, 2, 4, 4, 4}},
    {2, {1, 2, 2, 2, 2}},
    {1, {1, 1, 1, 1, 1}},
};

TEST(LayoutAgainstGcc, GeneratedStructs) {
    for (const Target &target : kTargets) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            Random random{seed * 7919u + static_cast<uint32_t>(target.pack)};
            Generated generated;
            for (int i = 0; i < 40; ++i)
                generateStruct(random, i, target.alignments.longAlign == 4, target.pack != 1, generated);
            parsetest::CProgram reference =
                parsetest::compileAndRunC(cProgram(generated, target.pack), "-mms-bitfields");
            ASSERT_TRUE(reference.ok) << reference.diagnostics;
            EXPECT_EQ(oursFor(generated, target.alignments), reference.output)
                << "pack " << target.pack << " seed " << seed << "\n"
                << generated.ours;
        }
    }
}

// The printer of one struct T0 written as "typedef struct { ... } T0;" whose
// members are "type name;" or "type name : width;".
std::string cProgramFor(const std::string &source, int pack) {
    Generated generated;
    generated.c = source;
    std::string body = source.substr(source.find('{') + 1, source.rfind('}') - source.find('{') - 1);
    std::string printer = "  { struct { char c; T0 t; } probe; T0 v;\n"
                          "    printf(\"T0: size %u align %u\", (unsigned)sizeof(T0), "
                          "(unsigned)offsetof(__typeof__(probe), t));\n";
    size_t start = 0;
    for (size_t end; (end = body.find(';', start)) != std::string::npos; start = end + 1) {
        std::string piece = body.substr(start, end - start);
        size_t colon = piece.find(':');
        std::string declarator = piece.substr(0, colon);
        while (!declarator.empty() && declarator.back() == ' ') declarator.pop_back();
        std::string name = declarator.substr(declarator.rfind(' ') + 1);
        if (colon != std::string::npos)
            printer += "    memset(&v, 0, sizeof v); v." + name + " = 1; printf(\"; " + name +
                       "#%d\", firstBit(&v, sizeof v));\n";
        else
            printer += "    printf(\"; " + name + "@%u\", (unsigned)offsetof(T0, " + name + "));\n";
    }
    generated.printers = printer + "    printf(\"\\n\"); }\n";
    return cProgram(generated, pack);
}

// Where this layout differs from gcc's by design: the Part's results, and
// gcc's differing one beside it, so each row stays a real difference.
struct DesignDifference {
    const char *source;
    int pack;
    TypeAlignments alignments;
    const char *ours;
    const char *gcc;
};

const DesignDifference kDesignDifferences[] = {
    // Under a long alignment of 2 a 32-bit unit takes only the bytes it uses.
    {"typedef struct { unsigned long a : 4; } T0;",
     2,
     {1, 2, 2, 2, 2},
     "T0: size 2 align 2; a#0\n",
     "T0: size 4 align 2; a#0\n"},
    {"typedef struct { unsigned long a : 4; char c; } T0;",
     2,
     {1, 2, 2, 2, 2},
     "T0: size 4 align 2; a#0; c@2\n",
     "T0: size 6 align 2; a#0; c@4\n"},
    // Under alignment 1 bit fields fill bytes; no unit is reserved.
    {"typedef struct { unsigned short a : 4; char c; } T0;",
     1,
     {1, 1, 1, 1, 1},
     "T0: size 2 align 1; a#0; c@1\n",
     "T0: size 3 align 1; a#0; c@2\n"},
    {"typedef struct { unsigned short a : 12; unsigned short b : 8; } T0;",
     1,
     {1, 1, 1, 1, 1},
     "T0: size 3 align 1; a#0; b#12\n",
     "T0: size 4 align 1; a#0; b#16\n"},
};

// The differences from the C side of one declaration.
Generated singleStruct(const std::string &source) {
    Generated generated;
    generated.ours = source;
    generated.c = source;
    generated.names.push_back("T0");
    return generated;
}

TEST(LayoutAgainstGcc, DesignDifferences) {
    for (const DesignDifference &row : kDesignDifferences) {
        Generated generated = singleStruct(row.source);
        EXPECT_EQ(oursFor(generated, row.alignments), row.ours) << row.source;
        parsetest::CProgram reference =
            parsetest::compileAndRunC(cProgramFor(row.source, row.pack), "-mms-bitfields");
        ASSERT_TRUE(reference.ok) << reference.diagnostics;
        EXPECT_EQ(reference.output, row.gcc) << row.source;
    }
}

// The Part's example: with the long alignment 2 the unit goes to offset 2,
// as under pack(2); only the size after it differs (a row above).
TEST(LayoutAgainstGcc, LongAlignmentTwoPlacesTheUnitAsPackTwo) {
    const char *source = "typedef struct { unsigned short s; unsigned long b : 8; } T0;";
    const TypeAlignments longTwo{1, 2, 2, 2, 2};
    std::string ours = oursFor(singleStruct(source), longTwo);
    std::string gcc = parsetest::compileAndRunC(cProgramFor(source, 2), "-mms-bitfields").output;
    EXPECT_EQ(ours.substr(ours.find(';')), "; s@0; b#16\n");
    EXPECT_EQ(gcc.substr(gcc.find(';')), "; s@0; b#16\n");
}

} // namespace
