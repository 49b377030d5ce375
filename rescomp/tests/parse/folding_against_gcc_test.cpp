// Folding against gcc: generated constant expressions over long and
// unsigned long (literals of every form, unary and binary operators, the
// conditional operator) folded here and checked by gcc -m32 -std=c89
// -fwrapv through static assertions of the value and of the signedness.
// The generator keeps to what C defines and to where this compiler agrees
// with C; the differences by design are the table kDesignDifferences.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "parse/type_nodes.h"
#include "parse_test_support.h"

using namespace rescomp;

namespace {

// Builds random constant expressions as text, folds them with the parser under test and has gcc
// confirm the folded value and signedness. A seeded Random drives expression(), which recurses
// down to literal() and joins operands through binary(), so equal seeds give equal programs. Each
// CValue carries C's value and type beside its text, and the generator uses them to turn away
// operand pairs that would be undefined or typed differently. What gcc checks is the folder's own
// answer, not that CValue. A second test walks a table of chosen expressions with fixed results.
struct Random {
    uint32_t state;
    uint32_t next() {
        state = state * 1103515245u + 12345u;
        return state >> 1;
    }
    // Drops eight more low bits before the modulo, because the low bits of a generator with a
    // power-of-two modulus repeat after short periods. n must be positive.
    int below(int n) { return static_cast<int>((next() >> 8) % static_cast<uint32_t>(n)); }
};

// An expression with its value and type as C gives them.
struct CValue {
    std::string text;
    uint32_t bits;
    bool isUnsigned;
};

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Each spelling is non-negative and has no sign of its own, so a minus put in front by
// expression() cannot run into another one.
CValue literal(Random &random) {
    switch (random.below(6)) {
    case 0: {
        uint32_t value = static_cast<uint32_t>(random.below(20));
        return {std::to_string(value), value, false};
    }
    case 1: {
        uint32_t value = random.next() & 0x7FFFFFFF;
        return {std::to_string(value), value, false};
    }
    case 2: {
        // next() yields 31 bits, so doubling it and adding a drawn low bit covers all 32. From
        // 0x80000000 up a hex literal no longer fits a signed long and becomes unsigned;
        // 0x7FFFFFFF is still signed.
        uint32_t value = random.next() * 2u + static_cast<uint32_t>(random.below(2));
        return {hex(value), value, value > 0x7FFFFFFF};
    }
    case 3: {
        uint32_t value = static_cast<uint32_t>(random.below(1000));
        return {std::to_string(value) + "U", value, true};
    }
    case 4: {
        char ch = static_cast<char>('a' + random.below(26));
        // A character constant has type int in C, so it counts as signed; 'a' gives 97.
        return {std::string("'") + ch + "'", static_cast<uint32_t>(ch), false};
    }
    default: {
        uint32_t value = static_cast<uint32_t>(random.below(512));
        char text[16];
        std::snprintf(text, sizeof text, "0%o", value);
        return {text, value, false};
    }
    }
}

// One unsigned operand makes C compare both as unsigned: -1 < 1U tests 0xFFFFFFFF < 1 and gives 0.
bool compareSigned(const CValue &a, const CValue &b) { return !a.isUnsigned && !b.isUnsigned; }

// Null when the operation is undefined in C or where this compiler's
// identities (times 1, plus 0) keep an operand's own type.
bool binary(int op, const CValue &a, const CValue &b, CValue &out) {
    bool isUnsigned = a.isUnsigned || b.isUnsigned;
    bool sameType = a.isUnsigned == b.isUnsigned;
    int32_t sa = static_cast<int32_t>(a.bits), sb = static_cast<int32_t>(b.bits);
    // Indexed by op, so the order must match the case labels below and the shift numbers 8 and 9
    // that expression() replaces.
    static const char *const names[] = {"+",  "-", "*", "/",  "%",  "&",  "|",  "^",  "<<",
                                        ">>", "<", ">", "<=", ">=", "==", "!=", "&&", "||"};
    out.text = "(" + a.text + " " + names[op] + " " + b.text + ")";
    out.isUnsigned = isUnsigned;
    switch (op) {
    case 0:
        // -1 + 0U is unsigned in C, but the folder hands back the long -1, so a zero on either
        // side is refused when the signedness differs. Subtraction needs this for a right-hand
        // zero only, as 0 - x is no identity.
        if ((a.bits == 0 || b.bits == 0) && !sameType) return false;
        // Working on the unsigned patterns wraps modulo 2^32, which matches -fwrapv without signed
        // overflow in the test itself.
        out.bits = a.bits + b.bits;
        return true;
    case 1:
        if (b.bits == 0 && !sameType) return false;
        out.bits = a.bits - b.bits;
        return true;
    case 2:
        if ((a.bits == 1 || b.bits == 1) && !sameType) return false;
        out.bits = a.bits * b.bits;
        return true;
    case 3:
    case 4:
        // Dividing by 1 returns the other operand and is refused for mixed types; a remainder by 1
        // does not, so it stays allowed.
        if (b.bits == 0 || (b.bits == 1 && !sameType && op == 3)) return false;
        // The quotient 2147483648 does not fit in 32 signed bits, and computing it here would be
        // undefined too.
        if (!isUnsigned && sa == INT32_MIN && sb == -1) return false;
        if (isUnsigned)
            out.bits = op == 3 ? a.bits / b.bits : a.bits % b.bits;
        else
            out.bits = static_cast<uint32_t>(op == 3 ? sa / sb : sa % sb);
        return true;
    case 5:
        out.bits = a.bits & b.bits;
        return true;
    case 6:
        out.bits = a.bits | b.bits;
        return true;
    case 7:
        out.bits = a.bits ^ b.bits;
        return true;
    default:
        break;
    }
    // Comparisons and logical operators give a signed 0 or 1 in C whatever their operands are, so
    // the signedness set above is replaced.
    out.isUnsigned = false;
    switch (op) {
    case 10:
        out.bits = compareSigned(a, b) ? sa < sb : a.bits < b.bits;
        return true;
    case 11:
        out.bits = compareSigned(a, b) ? sa > sb : a.bits > b.bits;
        return true;
    case 12:
        out.bits = compareSigned(a, b) ? sa <= sb : a.bits <= b.bits;
        return true;
    case 13:
        out.bits = compareSigned(a, b) ? sa >= sb : a.bits >= b.bits;
        return true;
    case 14:
        out.bits = a.bits == b.bits;
        return true;
    case 15:
        out.bits = a.bits != b.bits;
        return true;
    case 16:
        out.bits = a.bits != 0 && b.bits != 0;
        return true;
    case 17:
        out.bits = a.bits != 0 || b.bits != 0;
        return true;
    default:
        return false;
    }
}

CValue expression(Random &random, int depth) {
    // A literal ends the recursion at depth 0; above that one draw in four does so as well, which
    // varies the shape of the trees.
    if (depth == 0 || random.below(4) == 0) return literal(random);
    int form = random.below(10);
    if (form == 0) {
        CValue operand = expression(random, depth - 1);
        int op = random.below(3);
        // The folder keeps the unsigned type for !5U where C gives int, so an unsigned operand is
        // negated instead.
        if (op == 2 && operand.isUnsigned) op = 0;
        if (op == 0) return {"(-" + operand.text + ")", 0u - operand.bits, operand.isUnsigned};
        if (op == 1) return {"(~" + operand.text + ")", ~operand.bits, operand.isUnsigned};
        return {"(!" + operand.text + ")", operand.bits == 0 ? 1u : 0u, false};
    }
    if (form == 1) {
        CValue condition = expression(random, depth - 1);
        CValue first = expression(random, depth - 1);
        CValue second = expression(random, depth - 1);
        // Both arms decide the type, even the one not chosen: 1 ? 2 : 0U is an unsigned 2.
        bool isUnsigned = first.isUnsigned || second.isUnsigned;
        return {"(" + condition.text + " ? " + first.text + " : " + second.text + ")",
                condition.bits != 0 ? first.bits : second.bits, isUnsigned};
    }
    if (form == 2) {
        CValue left = expression(random, depth - 1);
        // C leaves counts of 32 and more undefined. The count is printed without a suffix, because
        // the folder applies the usual conversions to shifts and an unsigned count would change
        // the type of a signed left operand.
        uint32_t count = static_cast<uint32_t>(random.below(32));
        bool leftShift = random.below(2) == 0;
        int32_t signedLeft = static_cast<int32_t>(left.bits);
        // A signed right shift copies the sign bit: -8 >> 1 gives 0xFFFFFFFC, while the same bits
        // taken as unsigned give 0x7FFFFFFC.
        uint32_t bits =
            leftShift ? left.bits << count
                      : (left.isUnsigned ? left.bits >> count : static_cast<uint32_t>(signedLeft >> count));
        if (leftShift && !left.isUnsigned && signedLeft < 0) return left; // undefined in C
        return {"(" + left.text + (leftShift ? " << " : " >> ") + std::to_string(count) + ")", bits,
                left.isUnsigned};
    }
    // When binary() refuses a pair, both operands and the operator are drawn afresh.
    for (;;) {
        CValue a = expression(random, depth - 1);
        CValue b = expression(random, depth - 1);
        int op = random.below(18);
        if (op == 8 || op == 9) op = 2;
        CValue result;
        if (binary(op, a, b, result)) return result;
    }
}

// "s" and "u" for the signedness.
std::string staticAsserts(const std::string &expression, uint32_t bits, bool isUnsigned, int index) {
    std::string tag = std::to_string(index);
    // The cast makes the value check independent of signedness; it covers the whole expression
    // because compound texts come parenthesized. The second check multiplies by 0 and subtracts 1:
    // a signed type gives -1, which is below 0, while an unsigned one wraps to 0xFFFFFFFF, which
    // is not.
    return "_Static_assert((unsigned long)" + expression + " == " + hex(bits) + "UL, \"value " + tag +
           "\");\n" + "_Static_assert(((" + expression + ") * 0 - 1 < 0) == " + (isUnsigned ? "0" : "1") +
           ", \"sign " + tag + "\");\n";
}

TEST(FoldingAgainstGcc, GeneratedExpressions) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        Random random{seed * 104729u};
        std::string program;
        std::vector<std::string> texts;
        for (int i = 0; i < 150; ++i) {
            CValue c = expression(random, 1 + random.below(4));
            parsetest::Folded ours = parsetest::fold(c.text);
            ASSERT_EQ(ours.messages, "") << c.text;
            ASSERT_TRUE(ours.typeKind == KIND_LONG || ours.typeKind == KIND_ULONG) << c.text;
            // The folder's result goes into the assertions, so gcc is the judge; the index in the
            // tag leads from a failed assertion back to its expression.
            program += staticAsserts(c.text, ours.bits, ours.typeKind == KIND_ULONG, i);
            texts.push_back(c.text);
        }
        parsetest::CProgram checked = parsetest::compileC(program, "-std=c89 -fwrapv -w");
        EXPECT_TRUE(checked.ok) << checked.diagnostics.substr(0, 2000);
    }
}

// Where folding differs from C by design: the value here (checked) and, where C
// defines one, C's value (checked by gcc) beside it.
struct DesignDifference {
    const char *expression;
    int typeKind;
    uint32_t bits;
    const char *cValue; // a C expression equal to C's result, or null where C leaves it undefined
    const char *why;
};

// Rows about signedness end in a comparison with 0 to make it visible: -1 + 0U stays a long here,
// so "< 0" gives 1, while C converts to unsigned and gives 0. For '\377a' the first character
// extends to 0xFFFFFFFF, and moving it up 8 bits and adding 0x61 gives 0xFFFFFF61.
const DesignDifference kDesignDifferences[] = {
    {"1 << 33", KIND_LONG, 2, nullptr, "shift counts are taken modulo 32"},
    {"1 >> -1", KIND_LONG, 0, nullptr, "shift counts are taken modulo 32"},
    {"-8 >> 1U", KIND_ULONG, 0x7FFFFFFC, "-4", "shift operands take the usual conversions"},
    {"-(unsigned char)1", KIND_UCHAR, 255, "-1", "unary results keep the operand's kind"},
    {"(!5U - 1) < 0", KIND_LONG, 0, "1", "unary results keep the operand's kind"},
    {"(-1 * 1U) < 0", KIND_LONG, 1, "0", "times a constant 1 gives the other operand unchanged"},
    {"(-1 + 0U) < 0", KIND_LONG, 1, "0", "plus a constant 0 gives the other operand unchanged"},
    {"(-1 << 0U) < 0", KIND_LONG, 1, nullptr, "a shift by a constant 0 gives the other operand unchanged"},
    {"4294967296", KIND_LONG, 0, "4294967296LL", "literals wrap in 32 bits"},
    {"0x100000001", KIND_LONG, 1, "0x100000001LL", "literals wrap in 32 bits"},
    {"'\\377a'", KIND_LONG, 0xFFFFFF61, "0xFF61", "the first character of a constant is sign-extended"},
    {"'\\9'", KIND_LONG, 9, "'9'", "decimal digits of an escape count with their value"},
    {"sizeof(-(char)1)", KIND_LONG, 1, "4", "unary results keep the operand's kind"},
    {"(long)1e30", KIND_LONG, 0, nullptr, "doubles beyond 64 bits convert to 0"},
    {"(-2147483647 - 1) / -1", KIND_LONG, 0x80000000, nullptr,
     "the most negative long divided by -1 is itself"},
    {"(char)200 > 0", KIND_LONG, 0, "0", "(agrees: char is signed)"},
};

TEST(FoldingAgainstGcc, DesignDifferences) {
    std::string program;
    int index = 0;
    for (const DesignDifference &row : kDesignDifferences) {
        parsetest::Folded ours = parsetest::fold(row.expression);
        EXPECT_EQ(ours.typeKind, row.typeKind) << row.expression;
        // Only the low byte counts for an unsigned char value, so the row expecting 255 accepts
        // 0xFF and 0xFFFFFFFF alike.
        uint32_t mask = ours.valueKind == KIND_UCHAR ? 0xFFu : 0xFFFFFFFFu;
        EXPECT_EQ(ours.bits & mask, row.bits) << row.expression;
        if (row.cValue)
            program += "_Static_assert((" + std::string(row.expression) + ") == (" + row.cValue +
                       "), \"row " + std::to_string(index) + "\");\n";
        // Advances for rows without a C value too, so the number in a gcc message is the row's
        // position in the table.
        ++index;
    }
    parsetest::CProgram checked = parsetest::compileC(program, "-std=c89 -fwrapv -w");
    EXPECT_TRUE(checked.ok) << checked.diagnostics;
}

} // namespace
