// Constant folding and literals: the arithmetic of each kind, literal
// typing, escapes and character constants, conversions, the identities,
// the conditional operator and the messages for what is not constant.
#include <gtest/gtest.h>

#include "lex/token_codes.h"
#include "parse/constant_fold.h"
#include "parse/expr_semantics.h"
#include "parse/type_nodes.h"
#include "parse_test_support.h"

using namespace rescomp;

namespace {

struct FoldCase {
    const char *expression;
    // Kept apart from valueKind because the two can differ: after 7 / 0 the type is KIND_ERROR
    // while the value is still KIND_LONG.
    int typeKind;
    int valueKind;
    // The value as an unsigned bit pattern, cut to the width of its kind: -4 as a long is
    // 0xFFFFFFFC, and -1 as an unsigned char is 255.
    uint32_t bits;
    const char *messages;
};

// Division truncates toward zero, so -7 / 2 is -3. Shift counts act modulo 32: 1 << 33 is 1 << 1,
// and 1 << -1 is 1 << 31. Casting 1e10 to long keeps the low 32 bits, 10000000000 - 2 * 4294967296
// = 1410065408. Character constants shift in one byte at a time from a signed start, so '\377a' is
// 0xFFFFFF61, and 'abcde' keeps its first four. Identities return the operand itself: (char)5 * 1
// stays a char, while && and ?: give a long.
const FoldCase kIntegerCases[] = {
    {"1 - 2 - 3", KIND_LONG, KIND_LONG, 0xFFFFFFFC, ""},
    {"2 * 3 + 4", KIND_LONG, KIND_LONG, 10, ""},
    {"1 << 2 + 1", KIND_LONG, KIND_LONG, 8, ""},
    {"sizeof(long) * 2", KIND_LONG, KIND_LONG, 8, ""},
    {"sizeof 1", KIND_LONG, KIND_LONG, 4, ""},
    {"sizeof(char[10])", KIND_LONG, KIND_LONG, 10, ""},
    {"sizeof \"abc\"", KIND_LONG, KIND_LONG, 4, ""},
    {"sizeof(struct { char c; long l; })", KIND_LONG, KIND_LONG, 8, ""},
    {"(unsigned char)300", KIND_UCHAR, KIND_UCHAR, 44, ""},
    {"(unsigned short)65535 + 1", KIND_LONG, KIND_LONG, 65536, ""},
    {"1U < -1", KIND_LONG, KIND_LONG, 1, ""},
    {"-7 / 2", KIND_LONG, KIND_LONG, 0xFFFFFFFD, ""},
    {"-7 % 2", KIND_LONG, KIND_LONG, 0xFFFFFFFF, ""},
    {"-8 >> 1", KIND_LONG, KIND_LONG, 0xFFFFFFFC, ""},
    {"-8U >> 1", KIND_ULONG, KIND_ULONG, 2147483644, ""},
    {"1 << 33", KIND_LONG, KIND_LONG, 2, ""},
    {"1 << -1", KIND_LONG, KIND_LONG, 0x80000000, ""},
    {"(long)3.9", KIND_LONG, KIND_LONG, 3, ""},
    {"(long)-3.9", KIND_LONG, KIND_LONG, 0xFFFFFFFD, ""},
    {"(short)65537", KIND_SHORT, KIND_SHORT, 1, ""},
    {"(long)1e10", KIND_LONG, KIND_LONG, 1410065408, ""},
    {"(long)1e30", KIND_LONG, KIND_LONG, 0, ""},
    {"(unsigned char)-1.5", KIND_UCHAR, KIND_UCHAR, 255, ""},
    {"0x80000000", KIND_ULONG, KIND_ULONG, 0x80000000, ""},
    {"2147483647", KIND_LONG, KIND_LONG, 2147483647, ""},
    {"4294967295", KIND_ULONG, KIND_ULONG, 0xFFFFFFFF, ""},
    {"4294967296", KIND_LONG, KIND_LONG, 0, ""},
    {"017", KIND_LONG, KIND_LONG, 15, ""},
    {"09", KIND_LONG, KIND_LONG, 9, "text.r(1): 8 or 9 in octal constant\n"},
    {"10L", KIND_LONG, KIND_LONG, 10, ""},
    {"10U", KIND_ULONG, KIND_ULONG, 10, ""},
    {"10UL", KIND_ULONG, KIND_ULONG, 10, ""},
    {"0x", KIND_LONG, KIND_LONG, 0, ""},
    {"'\\101'", KIND_LONG, KIND_LONG, 65, ""},
    {"'\\x41'", KIND_LONG, KIND_LONG, 65, ""},
    {"'\\9'", KIND_LONG, KIND_LONG, 9, ""},
    {"'\\x'", KIND_LONG, KIND_LONG, 'x', ""},
    {"'ab'", KIND_LONG, KIND_LONG, 0x6162, ""},
    {"'\\377'", KIND_LONG, KIND_LONG, 0xFFFFFFFF, ""},
    {"'\\377a'", KIND_LONG, KIND_LONG, 0xFFFFFF61, ""},
    {"'abcde'", KIND_LONG, KIND_LONG, 0x61626364, "text.r(1): too many characters in constant.\n"},
    {"(char)1 && (char)1", KIND_LONG, KIND_LONG, 1, ""},
    {"(char)1 || (char)0", KIND_LONG, KIND_LONG, 1, ""},
    {"(unsigned short)0 && (short)2", KIND_LONG, KIND_LONG, 0, ""},
    {"-(unsigned char)1", KIND_UCHAR, KIND_UCHAR, 255, ""},
    {"~(short)0", KIND_SHORT, KIND_SHORT, 0xFFFF, ""},
    {"~0U", KIND_ULONG, KIND_ULONG, 0xFFFFFFFF, ""},
    {"!5U", KIND_ULONG, KIND_ULONG, 0, ""},
    {"!0", KIND_LONG, KIND_LONG, 1, ""},
    {"(char)5 * 1", KIND_CHAR, KIND_CHAR, 5, ""},
    {"(char)5 << 0", KIND_CHAR, KIND_CHAR, 5, ""},
    {"0 + (char)5", KIND_CHAR, KIND_CHAR, 5, ""},
    {"(-2147483647 - 1) / -1", KIND_LONG, KIND_LONG, 0x80000000, ""},
    {"(-2147483647 - 1) % -1", KIND_LONG, KIND_LONG, 0, ""},
    {"2147483647 + 1", KIND_LONG, KIND_LONG, 0x80000000, ""},
    {"65536 * 65536", KIND_LONG, KIND_LONG, 0, ""},
    {"1 ? 2 : 3U", KIND_ULONG, KIND_ULONG, 2, ""},
    {"0 ? 2 : 3", KIND_LONG, KIND_LONG, 3, ""},
    {"1 ? (char)7 : (char)8", KIND_LONG, KIND_LONG, 7, ""},
    {"0 ? 1 : 0 ? 2 : 3", KIND_LONG, KIND_LONG, 3, ""},
    {"7 / 0", KIND_ERROR, KIND_LONG, 0, "text.r(1): division by zero\n"},
    {"7 % 0", KIND_ERROR, KIND_LONG, 0, "text.r(1): division by zero\n"},
    {"3 == 3 != 0", KIND_LONG, KIND_LONG, 1, ""},
    {"5 & 3 | 8 ^ 1", KIND_LONG, KIND_LONG, 9, ""},
};

// Compares type, value, messages and unread input for each expression, naming the expression on
// failure so that the row can be found.
TEST(ConstantFold, IntegerResults) {
    for (const FoldCase &c : kIntegerCases) {
        parsetest::Folded folded = parsetest::fold(c.expression);
        EXPECT_EQ(folded.typeKind, c.typeKind) << c.expression;
        EXPECT_EQ(folded.valueKind, c.valueKind) << c.expression;
        // Narrow kinds are compared in their own width, 8 or 16 bits, so bits above that in the
        // folded value do not matter.
        uint32_t mask = folded.valueKind == KIND_CHAR || folded.valueKind == KIND_UCHAR     ? 0xFFu
                        : folded.valueKind == KIND_SHORT || folded.valueKind == KIND_USHORT ? 0xFFFFu
                                                                                            : 0xFFFFFFFFu;
        EXPECT_EQ(folded.bits & mask, c.bits) << c.expression;
        EXPECT_EQ(folded.messages, c.messages) << c.expression;
        // Nothing may be left unread, which shows that the whole expression was parsed and not
        // just a valid beginning.
        EXPECT_EQ(folded.rest, "") << c.expression;
    }
}

struct DoubleCase {
    const char *expression;
    // Rows that end in a message expect 0.0 here, and the kind is still KIND_DOUBLE.
    double value;
    const char *messages;
};

// 4294967295 is an unsigned literal, so its conversion to double stays positive instead of giving
// -1. Comparing two doubles is not folded: 1.5 < 2.0 reports that it is not constant.
const DoubleCase kDoubleCases[] = {
    {"1.5 + 1", 2.5, ""},
    {"0 ? 1 : 2.5", 2.5, ""},
    {"-.5 * 4", -2.0, ""},
    {"(double)4294967295", 4294967295.0, ""},
    {"(double)-1", -1.0, ""},
    {"(double)(unsigned char)255", 255.0, ""},
    {"7.0 / 0", 0.0, "text.r(1): division by zero\n"},
    {"1.5 < 2.0", 0.0, "text.r(1): not a constant expression\n"},
};

TEST(ConstantFold, DoubleResults) {
    for (const DoubleCase &c : kDoubleCases) {
        parsetest::Folded folded = parsetest::fold(c.expression);
        EXPECT_EQ(folded.typeKind, KIND_DOUBLE) << c.expression;
        EXPECT_EQ(folded.valueKind, KIND_DOUBLE) << c.expression;
        // An exact comparison works because the expected values, such as 2.5 and 4294967295, have
        // exact binary forms.
        EXPECT_EQ(folded.real, c.value) << c.expression;
        EXPECT_EQ(folded.messages, c.messages) << c.expression;
    }
}

struct MessageCase {
    // Declarations given to the fold along with the expression, such as the typedef that makes T a
    // type name.
    const char *prelude;
    const char *expression;
    const char *messages;
    // What is still unread when folding stops. For ") 1" the parser gives up at the parenthesis
    // and leaves both tokens, hence two numbers.
    const char *rest;
};

// One mistake can be reported at several levels, and the order of the messages is part of the
// expectation. x + 2 gives three of them; x * 1 lacks the middle one, since multiplying by 1
// yields x itself. Comparing a string with 5 warns about the conversion to a pointer, while
// comparing it with 0 does not.
const MessageCase kMessageCases[] = {
    {"", "x * 1", "text.r(1): undeclared variable 'x'\ntext.r(1): not a constant expression\n", ""},
    {"", "x + 2",
     "text.r(1): undeclared variable 'x'\ntext.r(1): Only constant expressions are allowed.\n"
     "text.r(1): not a constant expression\n",
     ""},
    {"", "\"ab\" == 5",
     "text.r(1) : warning: converting an integer to a pointer\ntext.r(1): Only constant expressions are "
     "allowed.\n"
     "text.r(1): not a constant expression\n",
     ""},
    {"", "\"ab\" == 0",
     "text.r(1): Only constant expressions are allowed.\ntext.r(1): not a constant expression\n", ""},
    {"typedef long T;", "T + 1", "text.r(1): 'T' is a type name.\n", ""},
    {"", ") 1", "text.r(1): expected expression.\n", "45 81"},
    {"", "x ? 1 : 2",
     "text.r(1): undeclared variable 'x'\ntext.r(1): Only constant expressions are allowed.\n"
     "text.r(1): Only constant expressions are allowed.\ntext.r(1): not a constant expression\n",
     ""},
    {"", "1 ? x : 2", "text.r(1): undeclared variable 'x'\ntext.r(1): not a constant expression\n", ""},
    {"", "1.5 % 2", "text.r(1): operand must be integral\ntext.r(1): not a constant expression\n", ""},
    {"", "~1.5", "text.r(1): not an integer constant\n", ""},
    {"", "(1 + 2", "text.r(1): unexpected end of file\n", ""},
    {"typedef struct { long a; } S;", "(S)1 + 1", "text.r(1): Operation invalid for structures and unions.\n",
     ""},
};

// Looks at messages and unread input alone; the folded value is not compared for these rows.
TEST(ConstantFold, MessagesOfWhatIsNotConstant) {
    for (const MessageCase &c : kMessageCases) {
        parsetest::Folded folded = parsetest::fold(c.expression, c.prelude);
        EXPECT_EQ(folded.messages, c.messages) << c.expression;
        EXPECT_EQ(folded.rest, c.rest) << c.expression;
    }
}

// The name occurs twice but is reported as undeclared once, so the first report has to keep the
// second use quiet.
TEST(ConstantFold, UndeclaredNameReportsOnce) {
    parsetest::Folded folded = parsetest::fold("x + x");
    EXPECT_EQ(folded.messages,
              "text.r(1): undeclared variable 'x'\ntext.r(1): Only constant expressions are allowed.\n"
              "text.r(1): not a constant expression\n");
}

TEST(ConstantFold, RoutinesKeptWithoutCallers) {
    // The nodes are made inside the callback of a run on empty source, so that the routines have
    // their surroundings set up and their messages are collected.
    parsetest::Run ran = parsetest::run("", [] {
        // The constant is given as the two halves of an IEEE double, low word first: 0x3FE00000
        // above 0 is 0.5, and 0xC0240000 above 0 is -10.
        ExprNode *half = expr_newDoubleConst(0, 0x3FE00000u);
        EXPECT_EQ(half->value.d, 0.5);
        EXPECT_EQ(expr_constantValue(expr_newDoubleConst(0, 0xC0240000u)), -10);
        EXPECT_EQ(expr_constantValue(expr_newIntConst(-5, &type_long)), -5);
        // The type decides how the stored bits are read: -5 as an unsigned long is 2^32 - 5 =
        // 4294967291, and 200 as a char is 200 - 256 = -56.
        EXPECT_EQ(expr_constantValue(expr_newIntConst(-5, &type_unsignedLong)), 4294967291LL);
        EXPECT_EQ(expr_constantValue(expr_newIntConst(200, &type_char)), -56);
        // The code of a binary node is its token code plus OP_BINARY.
        ExprNode *pair = expr_newNode(static_cast<int>(TOK_MINUS) + OP_BINARY, &type_long);
        pair->first = half;
        pair->second = expr_newIntConst(1, &type_long);
        expr_swapOperands(pair);
        // After the swap the double that was the first operand is the second one.
        EXPECT_EQ(pair->second, half);
        // An operator node is not a constant, even with constant operands. The call returns 0 and
        // reports the one message that is checked after the run.
        EXPECT_EQ(expr_constantValue(pair), 0);
    });
    EXPECT_EQ(ran.messages, "text.r(1): Expected a constant.\n");
}

} // namespace
