/* The built-in #if evaluator, used until the expression parser installs its
 * own: C integer expressions in 32 bits (wrapping, unsigned where a literal
 * or an operand is), defined(NAME), names without a definition as 0, and a
 * name whose expansion was refused as recursive evaluated from its body once
 * (again inside itself it gives 0 with "recursive macro definition"). */
#include "lex/condition_eval.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/literal_text.h"
#include "lex/macros.h"
#include "lex/preprocessor.h"
#include "lex/reading_state.h"
#include "lex/token_stream.h"

namespace rescomp {

namespace {

struct Value {
    uint32_t bits;
    bool isUnsigned;
};

std::vector<const MacroDef *> bodiesInUse;
int nesting = 0;
constexpr int kMaxNesting = 256;

Value conditional();

void advance() { lex_advance(); }

Value integerLiteral(const char *text, int code) {
    uint32_t base = 10, value = 0;
    const char *p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    for (; *p && !std::strchr("uUlL", *p); ++p) {
        uint32_t digit = *p >= '0' && *p <= '9'   ? static_cast<uint32_t>(*p - '0')
                         : *p >= 'a' && *p <= 'f' ? static_cast<uint32_t>(*p - 'a' + 10)
                         : *p >= 'A' && *p <= 'F' ? static_cast<uint32_t>(*p - 'A' + 10)
                                                  : 0;
        value = value * base + digit;
    }
    bool isUnsigned = code == TOK_LONGCONST_U || code == TOK_LONGCONST_UL || value > 0x7FFFFFFFu;
    return {value, isUnsigned};
}

Value nameValue(SymbolNode *symbol) {
    const MacroDef *def = nullptr;
    for (const MacroDef *d = symbol->macros; d; d = d->shadowed)
        if (d->bindingDepth == 0) {
            def = d;
            break;
        }
    if (!def) return {0, false};
    if (def->parameters) {
        diag_errorSevere("expansion of macro arguments not allowed here.");
        return {0, false};
    }
    if (!def->body[0]) return {0, false};
    for (const MacroDef *d : bodiesInUse)
        if (d == def) {
            diag_error("recursive macro definition");
            return {0, false};
        }
    bodiesInUse.push_back(def);
    int value = pp_evalCondition(def->body);
    bodiesInUse.pop_back();
    return {static_cast<uint32_t>(value), false};
}

Value primary() {
    int code = lex_currentCode();
    SymbolNode *symbol = lex_currentSymbol();
    switch (code) {
    case TOK_LPAREN: {
        advance();
        Value v = conditional();
        while (lex_currentCode() == TOK_COMMA) {
            advance();
            v = conditional();
        }
        lex_expect(TOK_RPAREN);
        return v;
    }
    case TOK_LONGCONST:
    case TOK_LONGCONST_L:
    case TOK_LONGCONST_U:
    case TOK_LONGCONST_UL:
        advance();
        return integerLiteral(symbol->name, code);
    case TOK_CHARCONST: {
        advance();
        const char *text = symbol->name;
        return {static_cast<uint32_t>(lex_charConstValue(text + 1, text + std::strlen(text))), false};
    }
    case TOK_IDENT:
        advance();
        return nameValue(symbol);
    case TOK_EOF:
        diag_errorSevere("expected expression.");
        return {0, false};
    default:
        if (lex_inCharRanges(code)) {
            advance();
            return {0, false};
        }
        diag_errorSevere("expected expression.");
        return {0, false};
    }
}

Value unary() {
    if (++nesting > kMaxNesting) compile_fatal("nesting too deep");
    Value result;
    int code = lex_currentCode();
    if (code == TOK_MINUS || code == TOK_PLUS || code == TOK_NOT || code == TOK_TILDE) {
        advance();
        Value v = unary();
        result = code == TOK_MINUS   ? Value{0u - v.bits, v.isUnsigned}
                 : code == TOK_NOT   ? Value{v.bits == 0 ? 1u : 0u, false}
                 : code == TOK_TILDE ? Value{~v.bits, v.isUnsigned}
                                     : v;
    } else if (code == TOK_PP_DEFINED) {
        pp_setExpansionOff(true);
        advance();
        bool open = lex_expect(TOK_LPAREN) == 0;
        pp_setExpansionOff(false);
        uint32_t defined = 0;
        if (lex_currentCode() != TOK_EOF && lex_currentSymbol()) {
            defined = static_cast<uint32_t>(pp_isDefined(lex_currentSymbol()->name));
            advance();
        }
        if (open) lex_expect(TOK_RPAREN);
        result = {defined, false};
    } else {
        result = primary();
    }
    --nesting;
    return result;
}

int precedence(int code) {
    switch (code) {
    case TOK_LOGICAL_OR:
        return 1;
    case TOK_LOGICAL_AND:
        return 2;
    case TOK_BAR:
        return 3;
    case TOK_CARET:
        return 4;
    case TOK_AMPERSAND:
        return 5;
    case TOK_EQUAL:
    case TOK_NOT_EQUAL:
        return 6;
    case TOK_LESS:
    case TOK_GREATER:
    case TOK_LESS_EQUAL:
    case TOK_GREATER_EQUAL:
        return 7;
    case TOK_SHIFT_LEFT:
    case TOK_SHIFT_RIGHT:
        return 8;
    case TOK_PLUS:
    case TOK_MINUS:
        return 9;
    case TOK_STAR:
    case TOK_SLASH:
    case TOK_PERCENT:
        return 10;
    default:
        return 0;
    }
}

Value apply(int op, Value a, Value b) {
    bool u = a.isUnsigned || b.isUnsigned;
    int32_t sa = static_cast<int32_t>(a.bits), sb = static_cast<int32_t>(b.bits);
    auto truth = [](bool t) { return Value{t ? 1u : 0u, false}; };
    switch (op) {
    case TOK_LOGICAL_OR:
        return truth(a.bits || b.bits);
    case TOK_LOGICAL_AND:
        return truth(a.bits && b.bits);
    case TOK_BAR:
        return {a.bits | b.bits, u};
    case TOK_CARET:
        return {a.bits ^ b.bits, u};
    case TOK_AMPERSAND:
        return {a.bits & b.bits, u};
    case TOK_EQUAL:
        return truth(a.bits == b.bits);
    case TOK_NOT_EQUAL:
        return truth(a.bits != b.bits);
    case TOK_LESS:
        return truth(u ? a.bits < b.bits : sa < sb);
    case TOK_GREATER:
        return truth(u ? a.bits > b.bits : sa > sb);
    case TOK_LESS_EQUAL:
        return truth(u ? a.bits <= b.bits : sa <= sb);
    case TOK_GREATER_EQUAL:
        return truth(u ? a.bits >= b.bits : sa >= sb);
    case TOK_SHIFT_LEFT:
        return {a.bits << (b.bits & 31), u};
    case TOK_SHIFT_RIGHT:
        return {u ? a.bits >> (b.bits & 31) : static_cast<uint32_t>(sa >> (b.bits & 31)), u};
    case TOK_PLUS:
        return {a.bits + b.bits, u};
    case TOK_MINUS:
        return {a.bits - b.bits, u};
    case TOK_STAR:
        return {a.bits * b.bits, u};
    case TOK_SLASH:
    case TOK_PERCENT:
        if (b.bits == 0) {
            diag_error("division by zero");
            return {0, u};
        }
        if (u) return {op == TOK_SLASH ? a.bits / b.bits : a.bits % b.bits, true};
        if (sa == INT32_MIN && sb == -1) return {op == TOK_SLASH ? a.bits : 0u, false};
        return {static_cast<uint32_t>(op == TOK_SLASH ? sa / sb : sa % sb), false};
    default:
        return {0, false};
    }
}

Value binary(int minimum) {
    Value left = unary();
    for (;;) {
        int op = lex_currentCode();
        int p = precedence(op);
        if (p == 0 || p < minimum) return left;
        advance();
        Value right = binary(p + 1);
        left = apply(op, left, right);
    }
}

Value conditional() {
    if (++nesting > kMaxNesting) compile_fatal("nesting too deep");
    Value c = binary(1);
    if (lex_currentCode() == TOK_QUESTION) {
        advance();
        Value a = conditional();
        while (lex_currentCode() == TOK_COMMA) {
            advance();
            a = conditional();
        }
        lex_expect(TOK_COLON);
        Value b = conditional();
        c = c.bits ? a : b;
    }
    --nesting;
    return c;
}

} // namespace

int pp_builtinConditionValue() {
    if (reading.conditionNesting <= 1) {
        nesting = 0;
        bodiesInUse.clear();
    }
    Value v = conditional();
    while (lex_currentCode() == TOK_COMMA) {
        advance();
        v = conditional();
    }
    return static_cast<int32_t>(v.bits);
}

} // namespace rescomp
