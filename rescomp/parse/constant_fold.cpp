/* Constant folding and literal values; see constant_fold.h. Integer
 * arithmetic runs on 32-bit unsigned values so that wrapping is exact and
 * free of undefined behaviour; signedness decides only division, right
 * shifts and comparisons. Two narrow operands (char, short and their
 * unsigned kinds, met only under && || and the like, which skip the usual
 * conversions) fold as long. */
#include "parse/constant_fold.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/literal_text.h"
#include "lex/symbol_table.h"
#include "lex/token_codes.h"
#include "parse/parse_memory.h"

namespace rescomp {

namespace {

// Turns literal leaves and operations on constants into single folded nodes. Operands first pass
// through expr_requireConstant, then their values are read by value kind, widened, combined and
// stored back in the width of the result's kind. A node has both a type and a value kind, and
// these can differ, as after a conversion to a pointer. The error type, which a missing type
// counts as, travels through folding without a further message. fold_unary and fold_binary release
// their operands, while fold_convert changes its node in place.
bool hasErrorType(const ExprNode *node) { return node->type == nullptr || node->type->kind == KIND_ERROR; }

// The stored value widened to 32 bits by its value kind (char and short
// sign-extended, their unsigned kinds zero-extended); 0 for kinds without one.
uint32_t widenedValue(const ExprNode *node) {
    // A char holding -2 widens to 0xFFFFFFFE, an unsigned char holding 254 to 0x000000FE. The
    // binary operations can then work on plain 32-bit patterns.
    switch (node->valueKind) {
    case KIND_CHAR:
        return static_cast<uint32_t>(static_cast<int32_t>(node->value.c));
    case KIND_UCHAR:
        return node->value.uc;
    case KIND_SHORT:
        return static_cast<uint32_t>(static_cast<int32_t>(node->value.s));
    case KIND_USHORT:
        return node->value.us;
    case KIND_LONG:
    case KIND_ULONG:
    case KIND_POINTER:
        return node->value.ul;
    default:
        return 0;
    }
}

// Stores bits in the width of kind and makes kind the value kind.
void storeValue(ExprNode *node, int kind, uint32_t bits) {
    // Clears the whole value first, because a narrow member fills only part of it and the rest
    // would keep old bytes. Bits of 200 stored as KIND_CHAR read back as -56 and widen to
    // 0xFFFFFFC8.
    std::memset(&node->value, 0, sizeof node->value);
    node->valueKind = kind;
    switch (kind) {
    case KIND_CHAR:
        node->value.c = static_cast<int8_t>(bits & 0xFFu);
        break;
    case KIND_UCHAR:
        node->value.uc = static_cast<uint8_t>(bits);
        break;
    case KIND_SHORT:
        node->value.s = static_cast<int16_t>(bits & 0xFFFFu);
        break;
    case KIND_USHORT:
        node->value.us = static_cast<uint16_t>(bits);
        break;
    // Long, unsigned long and pointer values keep all 32 bits here. KIND_ERROR lands here too, but
    // widenedValue gives 0 for it whatever was stored.
    default:
        node->value.ul = bits;
        break;
    }
}

void storeDouble(ExprNode *node, double value) {
    std::memset(&node->value, 0, sizeof node->value);
    node->valueKind = KIND_DOUBLE;
    node->value.d = value;
}

bool isIntegerValueKind(int kind) {
    return kind == KIND_CHAR || kind == KIND_UCHAR || kind == KIND_SHORT || kind == KIND_USHORT ||
           kind == KIND_LONG || kind == KIND_ULONG;
}

// The kind in which two folded values are combined; 0 when there is none.
int arithmeticKindOf(int first, int second) {
    // The tests run from the strongest kind down, so their order matters: unsigned long with long
    // gives unsigned long, and a long -1 then counts as 4294967295. A pointer with a long gives
    // long, two pointers give 0.
    if (first == KIND_DOUBLE || second == KIND_DOUBLE) return KIND_DOUBLE;
    if (first == KIND_ULONG || second == KIND_ULONG) return KIND_ULONG;
    if (first == KIND_LONG || second == KIND_LONG) return KIND_LONG;
    if (isIntegerValueKind(first) && isIntegerValueKind(second)) return KIND_LONG;
    return 0;
}

// The value kind of an integer result: the kind of the type the caller
// gave it (long for comparisons and logical operators, whatever their
// operands were), so that later folding reads it as C types it.
int storedKindOf(const ExprNode *result, int arithmeticKind) {
    // For 3UL < 5UL the comparison runs as unsigned long, yet the 1 is stored as long when the
    // result's type is long. A pointer type is no integer kind here and falls back to the
    // arithmetic kind.
    if (result->type != nullptr && isIntegerValueKind(result->type->kind)) return result->type->kind;
    return arithmeticKind;
}

// A double truncated toward zero to 64 bits; NaN and values outside the
// 64-bit range give 0.
int64_t truncatedDouble(double value) {
    if (std::isnan(value)) return 0;
    // The bounds differ on purpose: 2 to the 63rd does not fit in int64_t, while its negative
    // does. Casting a double outside the range would be undefined, hence the test before the cast.
    if (value >= 9223372036854775808.0 || value < -9223372036854775808.0) return 0;
    return static_cast<int64_t>(value);
}

// The value kind and stored width of a conversion target: bit fields go
// through their unit, pointers hold long values.
int targetValueKind(int kind) {
    // Both bit field units are unsigned, so a field value already masked to its width reads back
    // without sign extension.
    switch (kind) {
    case KIND_BITFIELD16:
        return KIND_USHORT;
    case KIND_BITFIELD32:
        return KIND_ULONG;
    case KIND_POINTER:
        return KIND_LONG;
    default:
        return kind;
    }
}

uint32_t maskedToWidth(uint32_t bits, int32_t width) {
    // A width of 32 must leave early, since shifting a 32-bit one by 32 is undefined. With width 5
    // the mask is 0x1F, and 0x3F becomes 0x1F.
    if (width <= 0 || width >= 32) return bits;
    return bits & ((1u << width) - 1u);
}

// Sets out only when it returns true. On false the message is already reported and result has the
// error type, so the caller must not store a value.
bool foldIntegerOp(ExprNode *result, int op, uint32_t x, uint32_t y, bool isSigned, uint32_t &out) {
    int32_t sx = static_cast<int32_t>(x);
    int32_t sy = static_cast<int32_t>(y);
    switch (op) {
    case TOK_STAR:
        out = x * y;
        return true;
    case TOK_PLUS:
        out = x + y;
        return true;
    case TOK_MINUS:
        out = x - y;
        return true;
    case TOK_AMPERSAND:
        out = x & y;
        return true;
    case TOK_BAR:
        out = x | y;
        return true;
    case TOK_CARET:
        out = x ^ y;
        return true;
    case TOK_SLASH:
    case TOK_PERCENT: {
        // Tested before either division form, because integer division by zero is undefined in C++
        // and would stop the compiler itself.
        if (y == 0) {
            expr_constError(result, "division by zero");
            return false;
        }
        // Signed division truncates toward zero: -7 / 2 gives -3 with remainder -1. The same bits
        // taken as unsigned are 4294967289 and give 2147483644 with remainder 1.
        bool quotient = op == TOK_SLASH;
        if (!isSigned)
            out = quotient ? x / y : x % y;
        else if (sx == INT32_MIN && sy == -1)
            out = quotient ? x : 0; // the machine division would trap
        else
            out = static_cast<uint32_t>(quotient ? sx / sy : sx % sy);
        return true;
    }
    case TOK_SHIFT_LEFT:
        // The mask keeps the count within 0 to 31, as larger counts are undefined in C++. A count
        // of 33 shifts by 1.
        out = x << (y & 31u);
        return true;
    case TOK_SHIFT_RIGHT:
        // Signed values keep their sign: -8 >> 1 gives -4, while the same bits as unsigned give
        // 0x7FFFFFFC.
        out = isSigned ? static_cast<uint32_t>(sx >> (y & 31u)) : x >> (y & 31u);
        return true;
    case TOK_LOGICAL_AND:
        out = (x != 0 && y != 0) ? 1 : 0;
        return true;
    case TOK_LOGICAL_OR:
        out = (x != 0 || y != 0) ? 1 : 0;
        return true;
    case TOK_LESS_EQUAL:
        // Signedness changes the answer here: 0xFFFFFFFF <= 1 is true as signed, where it means
        // -1, and false as unsigned.
        out = isSigned ? sx <= sy : x <= y;
        return true;
    case TOK_GREATER_EQUAL:
        out = isSigned ? sx >= sy : x >= y;
        return true;
    case TOK_LESS:
        out = isSigned ? sx < sy : x < y;
        return true;
    case TOK_GREATER:
        out = isSigned ? sx > sy : x > y;
        return true;
    case TOK_EQUAL:
        out = x == y;
        return true;
    case TOK_NOT_EQUAL:
        out = x != y;
        return true;
    default:
        expr_constError(result, "not a constant expression");
        return false;
    }
}

void foldDoubleOp(ExprNode *result, int op, double x, double y) {
    double value = 0.0;
    switch (op) {
    case TOK_STAR:
        value = x * y;
        break;
    case TOK_PLUS:
        value = x + y;
        break;
    case TOK_MINUS:
        value = x - y;
        break;
    case TOK_SLASH:
        if (y == 0.0)
            diag_error("division by zero");
        else
            value = x / y;
        break;
    // Remainder, shifts, bit operations, comparisons and logical operators on doubles end here.
    // The value stays 0.0 and the result is still stored as a double below.
    default:
        diag_error("not a constant expression");
        break;
    }
    result->op = OP_FOLDED;
    result->type = &type_double;
    storeDouble(result, value);
}

} // namespace

uint32_t lex_integerValue(const char *text) {
    uint32_t base = 10;
    const char *cursor = text;
    // The second character is read only after a 0, so the test cannot run past the end of a
    // shorter text.
    if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X')) {
        base = 16;
        cursor += 2;
    } else if (cursor[0] == '0') {
        // The leading 0 stays in the text, since as a digit it adds nothing: 017 gives 1 * 8 + 7 =
        // 15.
        base = 8;
    }
    uint32_t value = 0;
    for (; *cursor != '\0'; ++cursor) {
        unsigned char ch = static_cast<unsigned char>(*cursor);
        uint32_t digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            break; // a suffix (u, U, l, L) or any other character ends the digits
        // Unsigned arithmetic wraps without undefined behaviour, so 4294967296 gives 0.
        value = value * base + digit;
    }
    return value;
}

ExprNode *expr_integerConst(int code, const char *text) {
    uint32_t value = lex_integerValue(text);
    // The cast tests the top bit: 2147483647 stays long, while 2147483648 or 0x80000000 becomes
    // unsigned long even without a suffix.
    bool isUnsigned = code == TOK_LONGCONST_U || code == TOK_LONGCONST_UL || static_cast<int32_t>(value) < 0;
    return expr_newIntConst(static_cast<int32_t>(value), isUnsigned ? &type_unsignedLong : &type_long);
}

ExprNode *expr_newNode(int op, TypeNode *type) {
    ExprNode *node = parse_new<ExprNode>();
    node->op = op;
    node->type = type;
    return node;
}

ExprNode *expr_newIntConst(int32_t value, TypeNode *type) {
    if (type == nullptr) type = &type_error;
    ExprNode *node = expr_newNode(OP_FOLDED, type);
    if (type->kind == KIND_DOUBLE)
        storeDouble(node, value);
    else
        storeValue(node, type->kind, static_cast<uint32_t>(value));
    return node;
}

ExprNode *expr_newDoubleConst(uint32_t low, uint32_t high) {
    ExprNode *node = expr_newNode(OP_FOLDED, &type_double);
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // Halves of low 0 and high 0x3FF00000 give 1.0; memcpy carries the bits over without a numeric
    // conversion.
    uint64_t bits = static_cast<uint64_t>(high) << 32 | low;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    storeDouble(node, value);
    return node;
}

bool expr_isConstant(const ExprNode *node) {
    if (node == nullptr) return false;
    // Looks only at op, not at the type, so a constant with the error type also counts.
    // expr_requireConstant sorts those out.
    switch (node->op) {
    case OP_CHAR:
    case OP_SHORTCONST:
    case OP_LONGCONST:
    case OP_FOLDED:
    case OP_FLOAT:
    case OP_LONGCONST_L:
    case OP_LONGCONST_U:
    case OP_LONGCONST_UL:
        return true;
    default:
        return false;
    }
}

bool expr_isZero(const ExprNode *node) {
    // The node must not be null. Reading the unsigned member serves both signs, since zero has the
    // same bits in either; -0.0 also counts as zero.
    switch (node->valueKind) {
    case KIND_CHAR:
    case KIND_UCHAR:
        return node->value.uc == 0;
    case KIND_SHORT:
    case KIND_USHORT:
        return node->value.us == 0;
    case KIND_LONG:
    case KIND_ULONG:
        return node->value.ul == 0;
    case KIND_DOUBLE:
        return node->value.d == 0.0;
    default:
        return false;
    }
}

bool expr_isConstEqual(ExprNode *node, int32_t value) {
    if (!expr_isConstant(node)) return false;
    if (node->op != OP_FOLDED && !hasErrorType(node)) expr_literalValue(node, node->symbol);
    if (node->op != OP_FOLDED) return false;
    // Only the two long kinds can match, so a folded 1.0 does not equal 1. On true the node is
    // gone and the caller must drop its pointer; on false the caller still owns it, perhaps now
    // folded.
    if ((node->valueKind == KIND_LONG || node->valueKind == KIND_ULONG) && node->value.l == value) {
        expr_free(node);
        return true;
    }
    return false;
}

void expr_literalValue(ExprNode *node, SymbolNode *symbol) {
    const char *text = symbol != nullptr && symbol->name != nullptr ? symbol->name : "";
    switch (node->op) {
    case OP_FOLDED:
        return;
    case OP_CHAR: {
        size_t length = std::strlen(text);
        // Skips the first character of the constant's spelling. The length test keeps the start
        // from passing the end when there is no text.
        const char *start = length > 0 ? text + 1 : text;
        storeValue(node, KIND_LONG, static_cast<uint32_t>(lex_charConstValue(start, text + length)));
        break;
    }
    case OP_LONGCONST:
    case OP_LONGCONST_L:
    case OP_LONGCONST_U:
    case OP_LONGCONST_UL:
        storeValue(node, KIND_LONG, lex_integerValue(text));
        break;
    case OP_FLOAT:
        storeDouble(node, std::strtod(text, nullptr));
        // The type must follow the value, which is stored as a double whatever type the leaf had.
        node->type = &type_double;
        break;
    default:
        expr_constError(node, "not a constant expression");
        break;
    }
    // Set only after the switch, which picks its case by the old op. A second call then returns at
    // once and leaves the value alone.
    node->op = OP_FOLDED;
}

ExprNode *expr_requireConstant(ExprNode *node) {
    if (node == nullptr) return expr_newIntConst(0, &type_error);
    if (expr_isConstant(node)) {
        if (!hasErrorType(node)) {
            expr_literalValue(node, node->symbol);
        } else if (node->op != OP_FOLDED) {
            // An error-typed leaf becomes a folded 0 without its text being read, so no second
            // message can arise from it.
            node->op = OP_FOLDED;
            storeValue(node, KIND_ERROR, 0);
        }
        return node;
    }
    // The type is saved before the release, because the replacement needs it and the node can no
    // longer be read afterwards.
    TypeNode *type = node->type;
    expr_free(node);
    ExprNode *zero = expr_newIntConst(0, type);
    diag_errorMajor("not a constant expression");
    return zero;
}

ExprNode *expr_toConstant(ExprNode *node) { return expr_requireConstant(node); }

int32_t expr_intConstValue(ExprNode *node) {
    // The returned pointer must replace the old one, as a node that was not constant has been
    // released and exchanged for a zero.
    node = expr_requireConstant(node);
    int32_t value = 0;
    if (hasErrorType(node)) {
        value = 0; // already reported where the error arose
    } else if (node->valueKind == KIND_LONG || node->valueKind == KIND_ULONG) {
        value = node->value.l;
    } else {
        diag_error("not an integer constant");
    }
    expr_free(node);
    return value;
}

bool fold_isFoldableOp(int op) {
    // Judges the operator code alone, not the operands: TOK_PERCENT gives true, though
    // foldDoubleOp reports it for doubles.
    switch (op) {
    case TOK_STAR:
    case TOK_PLUS:
    case TOK_MINUS:
    case TOK_SLASH:
    case TOK_AMPERSAND:
    case TOK_LOGICAL_AND:
    case TOK_BAR:
    case TOK_LOGICAL_OR:
    case TOK_PERCENT:
    case TOK_SHIFT_LEFT:
    case TOK_SHIFT_RIGHT:
    case TOK_LESS_EQUAL:
    case TOK_GREATER_EQUAL:
    case TOK_LESS:
    case TOK_GREATER:
    case TOK_EQUAL:
    case TOK_NOT_EQUAL:
    case TOK_CARET:
    case TOK_QUESTION:
        return true;
    default:
        return false;
    }
}

void fold_unary(ExprNode *result, int op, ExprNode *operand) {
    operand = expr_requireConstant(operand);
    result->op = OP_FOLDED;
    // An error in the operand makes the result an error with no new message, so one mistake is not
    // reported again at each enclosing operator.
    if (hasErrorType(operand)) {
        result->type = &type_error;
        storeValue(result, KIND_ERROR, 0);
        expr_free(operand);
        return;
    }
    int kind = operand->valueKind;
    if (kind == KIND_DOUBLE) {
        if (op == TOK_MINUS) {
            storeDouble(result, -operand->value.d);
        } else {
            storeDouble(result, 0.0);
            expr_constError(result, op == TOK_TILDE || op == TOK_NOT ? "not an integer constant"
                                                                     : "not a constant expression");
        }
    } else {
        uint32_t value = widenedValue(operand);
        // Stores a zero of the right kind first, so that the result holds a defined value if the
        // operator is rejected below. For an accepted one, ~5 gives 0xFFFFFFFA, which is -6 as
        // long.
        storeValue(result, kind, 0);
        switch (op) {
        case TOK_MINUS:
            storeValue(result, kind, 0u - value);
            break;
        case TOK_TILDE:
            storeValue(result, kind, ~value);
            break;
        case TOK_NOT:
            storeValue(result, kind, value == 0 ? 1 : 0);
            break;
        default:
            expr_constError(result, "not a constant expression");
            break;
        }
    }
    expr_free(operand);
}

void fold_binary(ExprNode *result, int op, ExprNode *first, ExprNode *second) {
    first = expr_requireConstant(first);
    // Both operands are made constant before either is tested, so each one that is not constant
    // gets its own message.
    second = expr_requireConstant(second);
    result->op = OP_FOLDED;
    if (hasErrorType(first) || hasErrorType(second)) {
        result->type = &type_error;
        storeValue(result, KIND_ERROR, 0);
    } else {
        int kind = arithmeticKindOf(first->valueKind, second->valueKind);
        if (kind == KIND_DOUBLE) {
            foldDoubleOp(result, op, fold_asDouble(first), fold_asDouble(second));
        } else if (kind != 0) {
            uint32_t value = 0;
            // Leaves a zero behind for the case where foldIntegerOp fails, as it then changes only
            // the type of the result.
            storeValue(result, kind, 0);
            if (foldIntegerOp(result, op, widenedValue(first), widenedValue(second), kind == KIND_LONG,
                              value))
                storeValue(result, storedKindOf(result, kind), value);
        } else {
            storeValue(result, result->type != nullptr ? static_cast<int>(result->type->kind) : KIND_ERROR,
                       0);
        }
    }
    // Released last, since the values are read from both operands above. Each path through the
    // branches comes here, so neither operand leaks.
    expr_free(second);
    expr_free(first);
}

double fold_asDouble(const ExprNode *node) {
    // The signed kinds go through int32_t to keep their sign: the bits 0xFFFFFFFF give -1.0 as
    // long and 4294967295.0 as unsigned long.
    switch (node->valueKind) {
    case KIND_CHAR:
    case KIND_SHORT:
    case KIND_LONG:
        return static_cast<int32_t>(widenedValue(node));
    case KIND_UCHAR:
    case KIND_USHORT:
    case KIND_ULONG:
        return widenedValue(node);
    case KIND_DOUBLE:
        return node->value.d;
    default:
        return 0.0;
    }
}

ExprNode *fold_convert(ExprNode *node, TypeNode *target) {
    node = expr_requireConstant(node);
    // With no target the node still comes back folded, but keeps its type. The caller must use the
    // returned pointer in any case, as the line above may have exchanged the node.
    if (hasErrorType(node) || target == nullptr) return node;
    if (target->kind == KIND_ERROR) {
        node->type = &type_error;
        storeValue(node, KIND_ERROR, 0);
        return node;
    }
    int source = node->valueKind;
    if (target->kind == KIND_DOUBLE) {
        double value;
        if (source == KIND_DOUBLE)
            value = node->value.d;
        else if (source == KIND_CHAR || source == KIND_SHORT || source == KIND_LONG || source == KIND_POINTER)
            value = static_cast<int32_t>(widenedValue(node));
        else
            value = widenedValue(node);
        storeDouble(node, value);
    } else {
        uint32_t bits;
        // Going through 64 bits keeps the low 32 bits of large values: 4294967297.5 truncates to
        // 4294967297 and gives 1, and -1.5 gives 0xFFFFFFFF.
        if (source == KIND_DOUBLE)
            bits = static_cast<uint32_t>(static_cast<uint64_t>(truncatedDouble(node->value.d)));
        else
            bits = widenedValue(node);
        // For bit field types count is the field's width in bits. Masking comes before the store,
        // which cuts only to the whole unit.
        if (target->kind == KIND_BITFIELD16 || target->kind == KIND_BITFIELD32)
            bits = maskedToWidth(bits, target->count);
        storeValue(node, targetValueKind(target->kind), bits);
    }
    node->type = target;
    return node;
}

void expr_constError(ExprNode *node, const char *message) {
    // Changes only the type; op and the stored value stay as they are, so callers set those
    // themselves.
    node->type = &type_error;
    diag_error(message);
}

void expr_free(ExprNode *node) {
    if (node == nullptr) return;
    // The nodes still to free, newest last: a stack in place holds the usual
    // trees, a deeper one goes on in `spilled` (whose entries are newer).
    constexpr size_t kInPlace = 32;
    ExprNode *inPlace[kInPlace];
    size_t inPlaceCount = 0;
    std::vector<ExprNode *> spilled;
    auto push = [&](ExprNode *pending) {
        if (inPlaceCount < kInPlace)
            inPlace[inPlaceCount++] = pending;
        else
            spilled.push_back(pending);
    };
    push(node);
    // Testing the array alone is enough: entries spill only while it is full, and spilled ones are
    // taken first, so the array cannot empty before `spilled` does. An explicit stack also keeps
    // deep trees from using up the call stack.
    while (inPlaceCount > 0) {
        ExprNode *current;
        if (!spilled.empty()) {
            current = spilled.back();
            spilled.pop_back();
        } else {
            current = inPlace[--inPlaceCount];
        }
        // The op decides which operand pointers are followed, so they are not followed for an op
        // that has none. They are pushed before the node is released, as it cannot be read after
        // that.
        bool twoOperands = (current->op & OP_BINARY) != 0;
        bool oneOperand = (current->op & OP_UNARY) != 0 || current->op == OP_VALUE_CONVERSION ||
                          current->op == OP_RETYPE_CONVERSION;
        if (twoOperands && current->first != nullptr) push(current->first);
        if (twoOperands && current->second != nullptr) push(current->second);
        if (oneOperand && current->first != nullptr) push(current->first);
        parse_free(current);
    }
}

int fold_kindBits(int kind) {
    // Bit field kinds give 0 here although targetValueKind has a unit for them, so a caller must
    // map the kind first if it needs the unit's width.
    switch (kind) {
    case KIND_CHAR:
    case KIND_UCHAR:
        return 8;
    case KIND_SHORT:
    case KIND_USHORT:
        return 16;
    case KIND_LONG:
    case KIND_ULONG:
    case KIND_POINTER:
        return 32;
    case KIND_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

bool fold_kindSigned(int kind) {
    // Pointers count as unsigned here, although fold_convert reads a pointer value as signed when
    // it makes a double of it.
    return kind == KIND_CHAR || kind == KIND_SHORT || kind == KIND_LONG || kind == KIND_DOUBLE;
}

} // namespace rescomp
