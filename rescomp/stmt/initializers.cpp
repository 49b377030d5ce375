/* The initializers; see initializers.h. Positions inside a struct are
 * counted from the struct's start; the padding before an open array's count
 * word and its elements follows the output position, which is 0 without -o
 * (a resource starts at the alignment of both). A fixed array is placed by
 * what holds it and its elements lie back to back at the element's size,
 * as the type layout has them. Every sourcer group
 * opened here is closed on every way out. Brace nesting (around scalars
 * too) is bounded by the parsers' nesting guard. */
#include "stmt/initializers.h"

#include <cstring>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/token_stream.h"
#include "parse/constant_fold.h"
#include "parse/expr_parser.h"
#include "parse/nesting_guard.h"
#include "parse/type_layout.h"
#include "rsc/rsc_writer.h"
#include "sourcer/compile_hooks.h"
#include "stmt/value_writer.h"

namespace rescomp {

namespace {

// Reads an initializer's tokens and writes the bytes of its values to the output as it goes,
// noting the values for the sourcer. init_list chooses by type between string, struct, array and
// scalar; structs and arrays call it again for their members and elements, and init_struct hands
// runs of bit fields to init_bitFields. Each level returns the bytes it produced, and the level
// above adds them up to place what follows. The levels share the AscendingCheck, whose counters
// decide which value is checked, and the end line kept here.
int endLine = -1;

bool isBitField(const TypeNode *type) {
    return type && (type->kind == KIND_BITFIELD16 || type->kind == KIND_BITFIELD32);
}

bool isCharKind(const TypeNode *type) {
    return type && (type->kind == KIND_CHAR || type->kind == KIND_UCHAR);
}

// The innermost element of nested fixed arrays (the type itself otherwise).
TypeNode *innermostElement(TypeNode *type) {
    int levels = 0;
    while (type && type->kind == KIND_POINTER && type->count > 0 && type->base) {
        // The bound ends the walk on a type nested too deeply. For a 3 by 5 char array the loop
        // passes both array levels and returns the char type.
        if (++levels > kMaxNesting) compile_fatal("nesting too deep");
        type = type->base;
    }
    return type;
}

void noteValue(uint32_t valueType, const void *value) {
    sourcer::sourcer_noteValue(static_cast<uint32_t>(diag_currentLine()), valueType, value);
}

void openGroup() { noteValue(sourcer::kHeaderFieldValueType, nullptr); }

// Zero bytes that bring the output position to the alignment; the count.
int32_t padOutputTo(int alignment) {
    int32_t padding = type_paddingTo(rscOut_tell(), alignment);
    if (padding > 0) rscOut_writeZeros(padding);
    return padding;
}

void writeCountWordAt(int32_t position, uint32_t count) {
    rscOut_writeValueAt(position, &count, 4, &type_unsignedLong);
}

// The member counter starts again at 1 when a struct ends, so a check runs only for the chosen
// member at the chosen struct depth.
bool checksHere(const AscendingCheck *check) {
    return check && check->depth == check->level && check->memberCounter == check->memberPosition;
}

void runCheck(AscendingCheck *check, const ExprNode *value) {
    if (checksHere(check) && check->check) check->check(check, value);
}

// The string initializer of a char array (fixed or open); the string token
// is current and is consumed.
int32_t initCharArrayFromString(TypeNode *type) {
    const char *text = lex_currentSymbol() ? lex_currentSymbol()->name : "\"\"";
    int32_t result;
    if (type->count == COUNT_OPEN_ARRAY) {
        int32_t padding = padOutputTo(type_unsignedLong.alignment);
        int32_t countPosition = rscOut_tell();
        // The count is known only once the string is out, so a zero holds its place and is
        // overwritten at the saved position.
        uint32_t zero = 0;
        rscOut_writeValue(&zero, 4, &type_unsignedLong);
        int32_t written = rscOut_writeString(text, -1);
        writeCountWordAt(countPosition, static_cast<uint32_t>(written));
        result = padding + 4 + written;
    } else {
        // A string too long for the array is written whole (and reported):
        // the result is the bytes written.
        int32_t written = rscOut_writeString(text, type->count);
        // If 3 bytes are written for an array of 5, 2 zeros follow and the result is 5. If 7 are
        // written, the result is 7.
        if (written < type->count) rscOut_writeZeros(type->count - written);
        result = written > type->count ? written : type->count;
    }
    lex_advance();
    return result;
}

// After "too many initializers": the tokens up to the '}' that closes the
// list (nested lists skipped whole) are passed over and it is consumed; a
// ';' or the end of input stops the search.
void skipToClosingBrace() {
    int open = 0;
    for (int code = lex_currentCode(); code != TOK_EOF && code != TOK_SEMICOLON; code = lex_advance()) {
        if (code == TOK_LBRACE) ++open;
        // The test reads the level before lowering it. In "4, {5, 6}, 7 }" the first '}' sees 1
        // and lowers it to 0, and the last one sees 0 and ends the search.
        if (code == TOK_RBRACE && open-- == 0) {
            lex_advance();
            return;
        }
    }
}

// A ',' between members or elements; false when the walk must end.
bool takeStructSeparator() {
    int code = lex_currentCode();
    if (code == TOK_COMMA) {
        lex_advance();
        return true;
    }
    // The '}' is left in place, because init_struct looks for it after its loop.
    if (code == TOK_RBRACE) return true;
    diag_error("bad structure initialization: '}' or ',' expected");
    lex_advance();
    return false;
}

// The start of the member after `member` (relative to the struct).
int32_t nextMemberStart(const MemberNode *next, int32_t ret, bool afterVariableSized) {
    // The layout's offsets hold only up to the first variable sized member. After it the start is
    // worked out from the bytes produced so far: 6 bytes and an alignment of 4 give 8.
    if (!afterVariableSized) return type_memberByteOffset(next);
    int alignment = type_alignOf(next->type);
    // An open array begins with its 4-byte count word, so no more than 4 is needed here;
    // init_array aligns the elements itself after that word.
    if (next->type && next->type->kind == KIND_POINTER && next->type->count == COUNT_OPEN_ARRAY &&
        alignment > 4)
        alignment = 4;
    return ret + type_paddingTo(ret, alignment);
}

// A constant member: its value once per element, each in the element's
// size; the bytes written (zeros when it holds no usable value).
int32_t writeConstantMember(const MemberNode *member, AscendingCheck *check) {
    TypeNode *element = innermostElement(member->type);
    int32_t count = type_elementCount(member->type);
    int32_t size = type_sizeOf(element);
    const ExprNode *constant = member->constant;
    // In this case the member is neither noted for the sourcer nor checked.
    if (!constant || !element || size <= 0 || size > 8) {
        int32_t whole = type_sizeOf(member->type);
        if (whole > 0) rscOut_writeZeros(whole);
        return whole > 0 ? whole : 0;
    }
    uint32_t valueType = sourcer_fieldTypeOf(element->kind);
    // A constant member that is an array of three 2-byte elements is noted and written three times
    // and gives 6 bytes.
    for (int32_t i = 0; i < count; ++i) {
        noteValue(valueType, &constant->value);
        rscOut_writeValue(&constant->value, size, element);
    }
    runCheck(check, constant);
    return count * size;
}

} // namespace

uint32_t sourcer_fieldTypeOf(int kind) {
    switch (kind) {
    case KIND_SHORT:
        return 2;
    case KIND_LONG:
        return 3;
    case KIND_DOUBLE:
        return 4;
    case KIND_USHORT:
        return 10;
    case KIND_ULONG:
        return 11;
    case KIND_POINTER:
        return 1;
    // Kinds without a case of their own end here, the char kinds among them. Bit fields do not
    // pass through this function; init_bitFields notes them with 3.
    default:
        return 5;
    }
}

uint32_t bitMask(int n) {
    if (n <= 0) return 0;
    // Shifting a 32-bit value by 32 is undefined, so the full mask has its own case. For n of 5
    // the last line gives 31.
    if (n >= 32) return 0xFFFFFFFFu;
    return (1u << n) - 1u;
}

// Keeps the low bits that fit the width: 13 in a field of 3 bits becomes 5. A null type gives 0.
uint32_t init_bitFieldValue(uint32_t value, const TypeNode *bitField) {
    return value & bitMask(bitField ? bitField->count : 0);
}

int layout_bitShift(int unitBits, int shift, int width) {
    (void)unitBits;
    (void)width;
    return shift;
}

int init_endLine() { return endLine; }

int32_t init_list(TypeNode *type, bool bracesRequired, AscendingCheck *check) {
    // Nested calls clear the line again, but init_struct sets it after its members are done, so
    // the outermost struct's line is the one that remains. A lone scalar leaves -1.
    endLine = -1;
    if (type == nullptr) compile_fatal("init_list: internal error");
    // Tested before the array branch, so a string may initialize a char array without braces even
    // where they are required.
    if (lex_currentCode() == TOK_STRINGCONST && type->kind == KIND_POINTER && type->count != COUNT_POINTER &&
        isCharKind(type->base))
        return initCharArrayFromString(type);
    if (type->kind == KIND_STRUCT) return init_struct(type, bracesRequired, check);
    if (type->kind == KIND_POINTER && type->count != COUNT_POINTER)
        return init_array(type, bracesRequired, check);
    if (type_isScalar(type->kind)) return init_scalar(type, check);
    // The token is passed over so that a caller looping over members or elements moves on.
    lex_advance();
    diag_error("invalid type for initialization");
    return 0;
}

// Packs a run of neighbouring bit fields into bytes, lowest bits first, with the last unfilled
// byte held in pending. Take value 5 in 3 bits at shift 0, then 100 in 7 bits at shift 3. The
// first leaves 5 pending; the second makes 800 | 5 = 0x325, writes 0x25 and leaves 3 pending,
// which is written at the end, 2 bytes in all. Returns the first member not handled, or null after
// the last.
MemberNode *init_bitFields(MemberNode *first, int32_t *bytesOut, bool *consumedNothing, int32_t start) {
    int32_t pos = start;
    bool havePending = false;
    uint8_t pending = 0;
    bool nothing = false;
    MemberNode *member = first;
    MemberNode *next = nullptr;
    for (;;) {
        const TypeNode *field = member->type;
        int32_t byteOffset = type_memberByteOffset(member);
        // Whole bytes of the shift are covered by the byte offset, so only the rest counts: a
        // shift of 19 gives 3.
        int k = layout_bitShift(field->kind == KIND_BITFIELD16 ? 16 : 32, field->bitShift, field->count) % 8;
        if (k < 0) k += 8;
        uint32_t value = 0;
        // A field without width and a constant field take no token from the source, so no
        // separator is expected after them.
        if (field->count <= 0) {
            nothing = true;
        } else if (member->isConstant) {
            value = init_bitFieldValue(member->constant ? member->constant->value.ul : 0, field);
            nothing = true;
        } else {
            value = init_bitFieldValue(static_cast<uint32_t>(expr_intConstValue(expr_single())), field);
            nothing = false;
        }
        // A field that starts in a later byte first closes the pending one. With pos 0, a pending
        // byte and an offset of 4, that byte is written, 3 zeros follow and pos is 4.
        if (byteOffset > pos) {
            if (havePending) {
                rscOut_writeByte(pending);
                ++pos;
                havePending = false;
            }
            if (byteOffset > pos) rscOut_writeZeros(byteOffset - pos);
            pos = byteOffset;
        }
        noteValue(3, &value);
        // A 32-bit value moved up by as many as 7 bits needs 39, hence the 64-bit type.
        uint64_t shifted = static_cast<uint64_t>(value) << k;
        if (havePending) shifted |= pending;
        int bits = (field->count > 0 ? field->count : 0) + k;
        bool wroteAny = false;
        while (bits >= 8) {
            rscOut_writeByte(static_cast<int>(shifted & 0xFF));
            shifted >>= 8;
            ++pos;
            bits -= 8;
            wroteAny = true;
        }
        // The second test keeps the pending byte when a field without width at shift 0 adds no
        // bits; otherwise the earlier fields' bits would be lost.
        if (bits > 0 || (havePending && !wroteAny)) {
            pending = static_cast<uint8_t>(shifted & 0xFF);
            havePending = true;
        } else {
            havePending = false;
        }
        next = member->next;
        if (!next || !isBitField(next->type)) break;
        // Without a comma the run goes on only into a constant member, which needs no value from
        // the source. Otherwise it ends, and init_struct deals with the token found.
        if (!nothing) {
            if (lex_currentCode() == TOK_COMMA)
                lex_advance();
            else if (!next->isConstant)
                break;
        }
        member = next;
    }
    if (havePending) {
        rscOut_writeByte(pending);
        ++pos;
    }
    *bytesOut = pos - start;
    *consumedNothing = nothing;
    return next;
}

int32_t init_struct(TypeNode *type, bool bracesRequired, AscendingCheck *check) {
    NestingGuard level(NESTING_PARSE);
    int32_t ret = 0;
    // The first struct element of an array raises the depth; init_array then sets withinArray, so
    // the elements after it are counted at the same depth.
    if (check && !check->withinArray) ++check->depth;
    bool braced = lex_currentCode() == TOK_LBRACE;
    if (braced)
        lex_advance();
    else if (bracesRequired)
        diag_error("bad structure initialization: '{' expected");
    openGroup();
    MemberNode *member = type->members;
    bool variableSeen = false;
    while (member) {
        int32_t bytes = 0;
        bool consumedNothing = false;
        MemberNode *next;
        if (isBitField(member->type)) {
            next = init_bitFields(member, &bytes, &consumedNothing, ret);
        } else {
            if (member->isConstant) {
                bytes = writeConstantMember(member, check);
                consumedNothing = true;
            } else {
                bytes = init_list(member->type, false, check);
                if (member->type && member->type->variableSize) variableSeen = true;
            }
            next = member->next;
        }
        ret += bytes;
        member = next;
        // Leaving here with member null means the whole struct was covered; the breaks below leave
        // it set, which the variable sized case relies on.
        if (!member) break;
        int32_t start = nextMemberStart(member, ret, variableSeen);
        // The gap is filled at once so that the output keeps step with ret: after 1 byte, a member
        // starting at 4 gets 3 zeros before it.
        if (start > ret) rscOut_writeZeros(start - ret);
        ret = start > ret ? start : ret;
        // A run of bit fields counts as one step, since init_bitFields handles it in one call.
        if (check && check->depth == check->level) ++check->memberCounter;
        if (!consumedNothing && !takeStructSeparator()) break;
        if (lex_currentCode() == TOK_RBRACE || lex_currentCode() == TOK_EOF) break;
    }
    // Taken before the closing brace is consumed, as reading on may change the current line.
    endLine = diag_currentLine();
    sourcer::sourcer_endHeaderField();
    if (braced) {
        if (lex_currentCode() == TOK_RBRACE) {
            lex_advance();
        } else {
            diag_error("too many initializers");
            skipToClosingBrace();
        }
    }
    if (check) check->memberCounter = 1;
    // Such a struct has no fixed size to fill up to, so leaving members out is an error. A
    // complete one is rounded up to its alignment: 10 bytes at alignment 4 become 12.
    if (type->variableSize) {
        if (member) {
            diag_errorMajor("Variable sized resources must be completely initialized.");
            return ret;
        }
        int32_t padded = ret + type_paddingTo(ret, type_alignOf(type));
        if (padded > ret) rscOut_writeZeros(padded - ret);
        return padded;
    }
    int32_t size = type_sizeOf(type);
    // Members left out of a fixed struct become zeros: 4 bytes written for a size of 12 are
    // followed by 8 zeros.
    if (size > ret) rscOut_writeZeros(size - ret);
    return size > ret ? size : ret;
}

// Without braces, a fixed array takes just its own number of elements from the surrounding list
// and an open array takes one. With braces, the list runs to its '}'.
int32_t init_array(TypeNode *type, bool bracesRequired, AscendingCheck *check) {
    NestingGuard level(NESTING_PARSE);
    bool braced = lex_currentCode() == TOK_LBRACE;
    if (braced)
        lex_advance();
    else if (bracesRequired)
        diag_error("bad array initialization: '{' expected");
    openGroup();
    bool open = type->count == COUNT_OPEN_ARRAY;
    bool tooMany = false;
    int32_t total = 0;
    int32_t countPosition = 0;
    uint32_t elements = 0;
    if (open) {
        total += padOutputTo(type_unsignedLong.alignment);
        countPosition = rscOut_tell();
        uint32_t zero = 0;
        rscOut_writeValue(&zero, 4, &type_unsignedLong);
        total += 4;
        // The elements may need a wider alignment than the count word. From position 8 the word
        // ends at 12, so elements aligned to 8 get 4 zeros first, and the total is 8 before the
        // first element.
        total += padOutputTo(type_alignOf(type));
    }
    int32_t left = type->count;
    // Empty braces on an open array write no element and leave the count at 0.
    if (!(open && lex_currentCode() == TOK_RBRACE)) {
        for (;;) {
            unsigned before = lex_advanceCount();
            total += init_list(type->base, false, check);
            if (open) {
                ++elements;
                // An unbraced array stops before looking at the separator, which belongs to the
                // struct or array that holds it.
                if (!braced) break;
            } else if (--left == 0 && !braced) {
                break;
            }
            int code = lex_currentCode();
            if (code == TOK_COMMA)
                lex_advance();
            else if (code != TOK_RBRACE)
                diag_error("bad array initialization: '}' expected.");
            // The comma has been taken by now, so a trailing one before the '}' is accepted, while
            // any other token after the last element is one too many.
            if (!open && left <= 0 && lex_currentCode() != TOK_RBRACE) {
                diag_error("too many initializers");
                tooMany = true;
                break;
            }
            if (check) check->withinArray = 1;
            code = lex_currentCode();
            // An element that took no token cannot start the next one.
            if (code == TOK_RBRACE || code == TOK_EOF || lex_advanceCount() == before) break;
        }
    }
    sourcer::sourcer_endHeaderField();
    if (check) check->withinArray = 0;
    if (braced && tooMany)
        skipToClosingBrace();
    else if (braced && lex_currentCode() != TOK_EOF)
        lex_advance();
    if (open) {
        // Done only now that the elements are counted; the total already includes the padding and
        // the word itself.
        writeCountWordAt(countPosition, elements);
        return total;
    }
    // The bytes written, which the layout's size covers.
    int32_t size = type_sizeOf(type);
    if (size > total) rscOut_writeZeros(size - total);
    return size > total ? size : total;
}

int32_t init_scalar(TypeNode *type, AscendingCheck *check) {
    // Braces around a scalar are peeled off one pair per call, and the guard is held while the
    // inner call runs, so the depth adds up.
    if (lex_currentCode() == TOK_LBRACE) {
        NestingGuard level(NESTING_PARSE);
        lex_advance();
        int32_t size = init_scalar(type, check);
        lex_expect(TOK_RBRACE);
        return size;
    }
    // The conversion comes before the note, the write and the check, so all three see the value in
    // the target type. The expression is freed only after the check has read it.
    ExprNode *value = fold_convert(expr_requireConstant(expr_single()), type);
    int32_t size = type_sizeOf(type);
    noteValue(sourcer_fieldTypeOf(type->kind), &value->value);
    rscOut_writeValue(&value->value, size, type);
    runCheck(check, value);
    expr_free(value);
    return size;
}

} // namespace rescomp
