/* The declaration parser; see declarations.h. Each rejected construct
 * reports its message and yields the error type, and parsing goes on with
 * the next token. Struct bodies, parenthesised declarators and parameter
 * lists hold a level of the parse nesting counter each. A member whose
 * struct type is still incomplete takes the error type (after the
 * incomplete message), so no struct can come to contain itself. */
#include "parse/declarations.h"

#include <cstdint>
#include <vector>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/symbol_table.h"
#include "lex/token_stream.h"
#include "parse/constant_fold.h"
#include "parse/expr_parser.h"
#include "parse/expr_semantics.h"
#include "parse/nesting_guard.h"
#include "parse/parse_memory.h"
#include "parse/type_layout.h"

namespace rescomp {

// Declarator parses nest: a parameter list, or a cast or sizeof inside an array size, overwrites
// name and type while an outer declarator is half read. The nested parse has to put both back
// before the outer one goes on.
DeclaratorState decl_state;

namespace {

constexpr int64_t kMaxArrayBytes = 2147483647;

bool isConstantCode(int code) {
    return code == TOK_CHARCONST || code == TOK_LONGCONST || code == TOK_FLOATCONST ||
           code == TOK_LONGCONST_L || code == TOK_LONGCONST_U || code == TOK_LONGCONST_UL;
}

bool isTypedefName(const SymbolNode *symbol) {
    return symbol != nullptr && symbol->decl != nullptr && symbol->decl->kind == DECL_TYPEDEF;
}

// Stops at the first node that is not an array, which is the type itself for a plain member.
// Callers test the result for null.
TypeNode *innermostElement(TypeNode *type) {
    while (type_isArray(type)) type = type->base;
    return type;
}

// The bit-field node a member declarator made, with its kind from the
// member type and its alignment stored.
TypeNode *bitFieldMemberType(TypeNode *field, TypeNode *memberType) {
    if (memberType == &type_error) return &type_error;
    int32_t limit;
    if (memberType->kind == KIND_ULONG) {
        field->kind = KIND_BITFIELD32;
        limit = 32;
    } else if (memberType->kind == KIND_USHORT) {
        field->kind = KIND_BITFIELD16;
        limit = 16;
    } else {
        diag_error("bad struct definition: bit field must be unsigned int or unsigned short.");
        field->kind = KIND_BITFIELD32;
        // With a wrong member type the field stays a 32-bit one, and the loose limit holds back a
        // second message: "int x : 40" gives the type message alone, while a width of 120 also
        // gives "Bit field too large."
        limit = 100;
    }
    field->alignment = static_cast<uint8_t>(type_alignOf(field));
    // A negative width loses the field's type, but an excessive one is reported and the node kept.
    // For unsigned long, -1 yields the error type, 33 a message and the field, and 0 passes both
    // tests.
    if (field->count < 0) {
        diag_error("Bit field width cannot be negative.");
        return &type_error;
    }
    if (field->count > limit) diag_error("Bit field too large.");
    return field;
}

TypeNode *memberTypeOf(TypeNode *memberType) {
    TypeNode *chain = decl_state.type;
    // A bit field is recognised by the shape decl_declarator gives it: a lone KIND_BITFIELD32 node
    // without a base. The member type decides its kind and is not attached as a base, so this test
    // must come before decl_completeType.
    if (chain != nullptr && chain != &type_error && chain->kind == KIND_BITFIELD32 && chain->base == nullptr)
        return bitFieldMemberType(chain, memberType);
    TypeNode *type = decl_completeType(chain, memberType);
    if (type->kind == KIND_FUNCTION) {
        diag_errorSevere("a function cannot be a struct or union member.");
        return &type_error;
    }
    // Looking through arrays refuses an array of an incomplete struct like the struct itself. In
    // "struct A { struct A x[2]; }" the node of A gets its members after the body is parsed, so x
    // takes the error type.
    TypeNode *element = innermostElement(type);
    if (element != nullptr && type_isAggregate(element->kind) && !type_requireComplete(element))
        return &type_error;
    return type;
}

// One member declaration: a type and its declarators up to ";".
void memberDeclaration(MemberNode **&tail, bool *variableSize) {
    diag_resetStatementSeverity();
    TypeNode *memberType;
    if (decl_isTypeStart()) {
        memberType = decl_typeSpecifier();
    } else {
        if (lex_currentCode() != TOK_OBJC_DEFS) diag_error("bad struct/union definition: expected type");
        memberType = &type_error;
    }
    for (;;) {
        // decl_declarator leaves the name alone when it starts at ":". In "unsigned long a : 3, :
        // 5;" the second field would otherwise be another a; with null, decl_newMember reports it
        // and no member is linked.
        decl_state.name = nullptr;
        decl_state.type = nullptr;
        decl_declarator(ARRAY_MODE_MEMBER, true, false);
        TypeNode *type = memberTypeOf(memberType);
        MemberNode *member = decl_newMember(decl_state.name, type);
        if (member != nullptr) {
            if (type->variableSize) *variableSize = true;
            *tail = member;
            tail = &member->next;
        }
        int code = lex_currentCode();
        // "}" and end of input stop the list like ";", which leaves a missing semicolon to the
        // lex_expect after the loop.
        if (code == TOK_SEMICOLON || code == TOK_RBRACE || code == TOK_EOF) break;
        if (lex_expect(TOK_COMMA) != 0) {
            code = lex_currentCode();
            if (code == TOK_SEMICOLON || code == TOK_RBRACE || code == TOK_EOF) break;
        }
    }
    lex_expect(TOK_SEMICOLON);
}

ParamEntry *newParamEntry(ParamEntry **&tail, SymbolNode *name, TypeNode *type) {
    ParamEntry *entry = parse_new<ParamEntry>();
    entry->name = name;
    entry->type = type;
    *tail = entry;
    tail = &entry->next;
    return entry;
}

// The base stays null until type_appendBase hangs the rest of the chain or the specifier there.
TypeNode *functionNode(ParamList *params) {
    TypeNode *function = type_new(KIND_FUNCTION, nullptr, 0);
    function->params = params;
    return function;
}

// The count of one array suffix after its "["; false when the size was
// reported (the declarator then takes the error type).
bool arraySize(int arrayMode, int32_t *count) {
    int code = lex_currentCode();
    // Empty brackets pass in the two modes handled here. With ARRAY_MODE_LATER the "]" reaches the
    // expression parser, which reports "expected expression.", so "char a[][4]" is accepted and
    // "char a[4][]" is not.
    if (code == TOK_RBRACKET && arrayMode == ARRAY_MODE_MEMBER) {
        *count = COUNT_OPEN_ARRAY;
        return true;
    }
    if (code == TOK_RBRACKET && arrayMode == ARRAY_MODE_PARAMETER) {
        *count = COUNT_POINTER;
        return true;
    }
    ExprNode *size = expr_requireConstant(expr_comma());
    bool failed = size->type == nullptr || size->type->kind == KIND_ERROR;
    bool integral = size->valueKind == KIND_LONG || size->valueKind == KIND_ULONG;
    int32_t value = expr_intConstValue(size);
    // A parameter's first suffix becomes COUNT_POINTER whatever its size. The size was still
    // parsed and evaluated, so its tokens are consumed and its errors reported.
    if (arrayMode == ARRAY_MODE_PARAMETER) {
        *count = COUNT_POINTER;
        return true;
    }
    if (failed || !integral) return false;
    // Fixed arrays need a positive count, because decl_checkArrayType reads the other values as
    // markers such as COUNT_OPEN_ARRAY.
    if (value < 1) {
        diag_error("Invalid array size.");
        return false;
    }
    *count = value;
    return true;
}

void skipPastSemicolon() {
    while (lex_currentCode() != TOK_SEMICOLON && lex_currentCode() != TOK_EOF) lex_advance();
    if (lex_currentCode() == TOK_SEMICOLON) lex_advance();
}

} // namespace

void decl_init() { decl_state = DeclaratorState{}; }

// Answers 1 for typedef and leaves that token current for decl_takeStorageClass, which records its
// code. register and extern are reported and consumed here, and the caller goes on with the type
// after them.
int decl_storageClass() {
    int code = lex_currentCode();
    if (code == TOK_TYPEDEF) return 1;
    if (code == TOK_REGISTER || code == TOK_EXTERN) {
        diag_notSupported(lex_tokenNameForMessage(lex_currentCode()));
        lex_advance();
    }
    return 0;
}

void decl_takeStorageClass() {
    decl_state.storageClass = lex_currentCode();
    lex_advance();
}

int decl_isTypeStart() {
    switch (lex_currentCode()) {
    case TOK_CHAR:
    case TOK_SHORT:
    case TOK_INT:
    case TOK_LONG:
    case TOK_FLOAT:
    case TOK_DOUBLE:
    case TOK_STRUCT:
    case TOK_UNSIGNED:
        return 1;
    case TOK_IDENT:
        return isTypedefName(lex_currentSymbol()) ? 1 : 0;
    // Asking has a side effect: void and union are reported but not consumed, so a second call on
    // the same token reports them again.
    case TOK_VOID:
    case TOK_UNION:
        diag_notSupported(lex_tokenNameForMessage(lex_currentCode()));
        return 0;
    default:
        return 0;
    }
}

// Returns shared nodes, not copies: a built-in type, a typedef's own node or a tag's node. Callers
// check decl_isTypeStart first; a token that starts no type would give type_long with nothing
// consumed.
TypeNode *decl_typeSpecifier() {
    int code = lex_currentCode();
    if (code == TOK_STRUCT) return decl_structOrUnion();
    if (code == TOK_IDENT && isTypedefName(lex_currentSymbol())) {
        TypeNode *type = lex_currentSymbol()->decl->type;
        lex_advance();
        return type;
    }
    if (code == TOK_CHAR) {
        lex_advance();
        return &type_char;
    }
    if (code == TOK_FLOAT || code == TOK_DOUBLE) {
        lex_advance();
        return &type_double;
    }
    bool isUnsigned = false;
    int size = 0;
    bool isChar = false;
    if (lex_currentCode() == TOK_UNSIGNED) {
        isUnsigned = true;
        lex_advance();
    }
    // The words are read in a fixed order: unsigned, then short or long, then char or int.
    // "unsigned short int" sets size 2, skips int and ends at type_unsignedShort; "unsigned" alone
    // ends at type_unsignedLong.
    if (lex_currentCode() == TOK_SHORT || lex_currentCode() == TOK_LONG) {
        size = lex_currentCode() == TOK_SHORT ? 2 : 4;
        lex_advance();
    }
    if (lex_currentCode() == TOK_CHAR) {
        isChar = true;
        lex_advance();
    } else if (lex_currentCode() == TOK_INT) {
        lex_advance();
    }
    if (isChar) {
        if (size != 0) {
            diag_error("bad type");
            return &type_error;
        }
        return &type_unsignedChar;
    }
    if (size == 2) return isUnsigned ? &type_unsignedShort : &type_short;
    return isUnsigned ? &type_unsignedLong : &type_long;
}

TypeNode *decl_structOrUnion() {
    lex_advance();
    SymbolNode *tag = nullptr;
    if (lex_currentCode() == TOK_IDENT) {
        tag = lex_currentSymbol();
        lex_advance();
    }
    if (tag == nullptr && lex_currentCode() != TOK_LBRACE) {
        diag_error("bad struct/union declaration");
        return &type_error;
    }
    // Without a body this is a reference. An unknown tag gets a struct node without members, and a
    // later definition fills that same node, so types built on the early reference see the members
    // then.
    if (lex_currentCode() != TOK_LBRACE) {
        if (tag->tagType == nullptr) tag->tagType = type_new(KIND_STRUCT, nullptr, 0);
        tag->tagType->tag = tag;
        return tag->tagType;
    }
    TypeNode *node;
    if (tag != nullptr && tag->tagType != nullptr) {
        node = tag->tagType;
        if (node->members != nullptr || node->kind != KIND_STRUCT)
            diag_error("structure or union tag redeclared");
    } else {
        node = type_new(KIND_STRUCT, nullptr, 0);
        // Bound to the tag before the body is read; otherwise a mention of the tag inside its own
        // body would create a second node.
        if (tag != nullptr) tag->tagType = node;
    }
    if (tag != nullptr) node->tag = tag;
    lex_advance();
    bool variableSize = false;
    MemberNode *members = decl_structBody(&variableSize);
    node->members = members;
    node->variableSize = variableSize ? 1 : 0;
    // The new members are in place and the values of an earlier definition cleared before
    // type_alignOf looks at the node.
    node->alignment = 0;
    node->alignClass = 0;
    node->alignment = static_cast<uint8_t>(type_alignOf(node));
    lex_expect(TOK_RBRACE);
    return node;
}

MemberNode *decl_structBody(bool *variableSize) {
    NestingGuard level(NESTING_PARSE);
    MemberNode *first = nullptr;
    // Points at first until a member is linked, then at the last member's next. memberDeclaration
    // moves it, which keeps source order with no special case for the first member.
    MemberNode **tail = &first;
    *variableSize = false;
    while (lex_currentCode() != TOK_RBRACE) {
        if (lex_currentCode() == TOK_EOF) {
            lex_expect(TOK_RBRACE);
            break;
        }
        if (lex_currentCode() == TOK_OBJC_PUBLIC) {
            lex_advance();
            continue;
        }
        memberDeclaration(tail, variableSize);
    }
    // Offsets need the complete list. The struct is variable-sized if a member set the flag during
    // parsing or if the layout says so.
    if (first == nullptr) {
        diag_error("bad struct definition: no fields defined.");
    } else if (layout_assignOffsets(first)) {
        *variableSize = true;
    }
    return first;
}

void decl_declarator(int arrayMode, bool memberMode, bool abstractAllowed) {
    int code = lex_currentCode();
    if (code == TOK_LPAREN) {
        NestingGuard level(NESTING_PARSE);
        lex_advance();
        // The inner call works on the same decl_state, so its suffixes come first and those after
        // ")" go behind them: "(a[2])[3]" gives 2, then 3. memberMode is off inside, so bit fields
        // and constant names are reported there.
        decl_declarator(arrayMode, false, abstractAllowed);
        lex_expect(TOK_RPAREN);
    } else if (code == TOK_COLON) {
        // an unnamed bit field
    } else if (code == TOK_IDENT) {
        decl_state.name = lex_currentSymbol();
        decl_state.type = nullptr;
        lex_advance();
    } else if (isConstantCode(code) && memberMode) {
        // The literal's own symbol takes the place of the name; decl_newMember recognises a
        // constant member by that symbol's code.
        decl_state.name = lex_currentSymbol();
        lex_advance();
    } else if (isConstantCode(code) || !abstractAllowed) {
        diag_error("bad declaration");
        decl_state.type = &type_error;
    }

    code = lex_currentCode();
    if (code == TOK_COLON) {
        lex_advance();
        if (!memberMode) diag_error("\":\" not expected.  Only structures may have bit fields.");
        // expr_single stops at a comma, so in "a : 3, b : 5" the width is 3 and the comma is left
        // to separate the members.
        int32_t width = expr_intConstValue(expr_single());
        TypeNode *field = type_new(KIND_BITFIELD32, nullptr, 0);
        field->count = width;
        decl_state.type = field;
    } else if (code == TOK_LPAREN) {
        diag_errorMajor("Functions are not supported by the resource compiler.");
        lex_advance();
        // The list is parsed after the report so that its tokens are consumed. A type or "("
        // selects typed parameters, anything else bare names as in "f(a, b)"; both routines take
        // the ")" themselves.
        ParamList *params = (decl_isTypeStart() || lex_currentCode() == TOK_LPAREN) ? decl_paramList()
                                                                                    : decl_identifierList();
        decl_state.type = type_appendBase(decl_state.type, functionNode(params));
    } else {
        decl_arraySuffixes(arrayMode);
    }
}

void decl_arraySuffixes(int arrayMode) {
    // If the chain already holds a level, the next suffix is not the outermost one, so empty
    // brackets are no longer accepted.
    if (decl_state.type != nullptr) arrayMode = ARRAY_MODE_LATER;
    while (lex_currentCode() == TOK_LBRACKET) {
        lex_advance();
        int32_t count = 0;
        bool valid = arraySize(arrayMode, &count);
        lex_expect(TOK_RBRACKET);
        if (!valid) {
            decl_state.type = &type_error;
        } else {
            // Arrays are KIND_POINTER nodes told apart by their count. "a[2][3]" builds a node of
            // count 2 over a node of count 3, whose base waits for the element type.
            TypeNode *array = type_new(KIND_POINTER, nullptr, count);
            array->flags |= TYPE_FLAG_ARRAY_DECLARATOR;
            decl_state.type = type_appendBase(decl_state.type, array);
        }
        arrayMode = ARRAY_MODE_LATER;
    }
}

void decl_abstractDeclarator() {
    decl_state.type = nullptr;
    if (lex_currentCode() == TOK_LPAREN) {
        NestingGuard level(NESTING_PARSE);
        lex_advance();
        if (lex_currentCode() == TOK_RPAREN) {
            lex_advance();
            decl_state.type = functionNode(nullptr);
        } else {
            decl_abstractDeclarator();
            lex_expect(TOK_RPAREN);
        }
    }
    if (lex_currentCode() == TOK_LPAREN) {
        lex_advance();
        ParamList *params = nullptr;
        if (decl_isTypeStart())
            params = decl_paramList();
        else
            lex_expect(TOK_RPAREN);
        decl_state.type = type_appendBase(decl_state.type, functionNode(params));
    } else {
        decl_arraySuffixes(ARRAY_MODE_LATER);
    }
}

ParamList *decl_paramList() {
    NestingGuard level(NESTING_PARSE);
    // Parameters overwrite the name, type and storage class of the declarator this list belongs
    // to. They are restored before returning, because the caller then appends the function node to
    // its own chain.
    DeclaratorState saved = decl_state;
    ParamList *list = parse_new<ParamList>();
    ParamEntry **tail = &list->first;
    for (;;) {
        if (lex_currentCode() == TOK_ELLIPSIS) {
            newParamEntry(tail, nullptr, nullptr);
            lex_advance();
            break;
        }
        if (decl_storageClass()) decl_takeStorageClass();
        TypeNode *specifier;
        if (decl_isTypeStart()) {
            specifier = decl_typeSpecifier();
        } else {
            diag_errorSevere("type name expected.");
            if (lex_currentCode() != TOK_EOF) lex_advance();
            specifier = &type_error;
        }
        decl_state.name = nullptr;
        decl_state.type = nullptr;
        decl_declarator(ARRAY_MODE_PARAMETER, false, true);
        TypeNode *type = decl_completeType(decl_state.type, specifier);
        decl_checkParam(newParamEntry(tail, decl_state.name, type));
        if (lex_currentCode() != TOK_COMMA) break;
        lex_advance();
    }
    lex_expect(TOK_RPAREN);
    decl_state = saved;
    return list;
}

ParamList *decl_identifierList() {
    ParamList *list = parse_new<ParamList>();
    list->flags = PARAMS_IDENTIFIERS_ONLY;
    ParamEntry **tail = &list->first;
    for (;;) {
        int code = lex_currentCode();
        if (code == TOK_RPAREN || code == TOK_EOF) break;
        if (code != TOK_IDENT) diag_errorSevere("Identifier expected.");
        // An unexpected token is reported but still recorded and skipped, so the loop moves on.
        // The names carry no type of their own and are taken as long.
        newParamEntry(tail, lex_currentSymbol(), &type_long);
        lex_advance();
        if (lex_currentCode() != TOK_COMMA) break;
        lex_advance();
    }
    lex_expect(TOK_RPAREN);
    return list;
}

void decl_checkParam(ParamEntry *entry) {
    if (entry->type == nullptr) return;
    if (type_isAggregate(entry->type->kind)) diag_error("STRUCT/UNION passing is not supported.");
    // The array node may belong to a typedef name, whose type decl_typeSpecifier returns uncopied;
    // the copy gives the entry a node of its own.
    if (type_isArray(entry->type)) entry->type = type_copyNode(entry->type);
}

MemberNode *decl_newMember(SymbolNode *name, TypeNode *type) {
    if (name == nullptr) {
        diag_errorMajor("Invalid member identifier.");
        return nullptr;
    }
    MemberNode *member = member_new(name, type);
    if (isConstantCode(name->code)) decl_constantMember(member, name, type);
    return member;
}

void decl_constantMember(MemberNode *member, SymbolNode *constant, TypeNode *type) {
    if (!type_isPlainScalar(type)) {
        diag_errorMajor("Invalid type for constant structure member.");
        return;
    }
    // A character literal is mapped to its operator code, while the other literals use their token
    // code as the operator.
    int op = constant->code == TOK_CHARCONST ? OP_CHAR : constant->code;
    TypeNode *leafType = op == OP_FLOAT ? &type_double : &type_long;
    ExprNode *value = expr_requireConstant(expr_newLeaf(op, constant, leafType));
    TypeNode *target = innermostElement(type);
    if (target != nullptr && target != &type_error) {
        // A bit field takes two steps: the value goes to unsigned long first, then to the field
        // type itself.
        if (target->kind == KIND_BITFIELD16 || target->kind == KIND_BITFIELD32)
            value = fold_convert(value, &type_unsignedLong);
        value = fold_convert(value, target);
    }
    member->constant = value;
    member->isConstant = 1;
}

TypeNode *decl_checkArrayType(TypeNode *type) {
    // The chain runs from the outermost level inwards, but sizes build up from the element
    // outwards, so the levels are gathered first and walked in reverse.
    std::vector<TypeNode *> levels;
    TypeNode *element = type;
    while (element != nullptr && element->kind == KIND_POINTER) {
        if (static_cast<int>(levels.size()) >= kMaxNesting) compile_fatal("nesting too deep");
        levels.push_back(element);
        element = element->base;
    }
    if (levels.empty()) return type;
    int64_t size = 0;
    bool variable = false;
    if (element != nullptr) {
        variable = element->variableSize != 0;
        // An incomplete struct counts as 0 bytes here, and its size is not asked for.
        if (!(type_isAggregate(element->kind) && element->members == nullptr)) size = type_sizeOf(element);
    }
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        int32_t count = (*level)->count;
        if (count > 0) {
            // With "typedef char T[]; T a[3];" the open level sets variable, and the count 3
            // outside it is then refused.
            if (variable) {
                diag_error("Arrays of variable sized elements must be open arrays.");
                return &type_error;
            }
            // For "long a[30000][20000]" the inner level gives 4 * 20000 = 80000 bytes and the
            // outer one 2400000000, which is over the limit. The size carried from one level to
            // the next is at most 2147483647, so the 64-bit product cannot overflow.
            size *= count;
            if (size > kMaxArrayBytes) {
                diag_error("Invalid array size.");
                return &type_error;
            }
        } else if (count == COUNT_OPEN_ARRAY) {
            variable = true;
            size = 0;
        } else {
            // The remaining counts mean a pointer, which takes 4 bytes whatever lies beneath it,
            // so a variable-sized element below no longer matters.
            variable = false;
            size = 4;
        }
    }
    return type;
}

TypeNode *decl_completeType(TypeNode *chain, TypeNode *specifier) {
    TypeNode *type = decl_checkArrayType(type_appendBase(chain, specifier));
    if (type != &type_error && type != nullptr) type->alignment = static_cast<uint8_t>(type_alignOf(type));
    return type;
}

bool decl_declareSymbol(SymbolNode *symbol, int kind, TypeNode *type) {
    if (symbol->decl != nullptr) {
        diag_errorMajor("Symbols cannot be redeclared.");
        return false;
    }
    SymbolDecl *decl = parse_new<SymbolDecl>();
    decl->symbol = symbol;
    decl->kind = kind;
    decl->type = type;
    // This reads the storage class left in decl_state, not the kind alone. decl_declareTypedefName
    // can run outside a typedef statement and therefore sets typedefName itself.
    if (decl_state.storageClass == TOK_TYPEDEF && type != nullptr && type != &type_error &&
        kind != DECL_UNDECLARED)
        type->typedefName = symbol;
    symbol->decl = decl;
    return true;
}

void declare(int kind) {
    if (decl_state.name == nullptr) compile_fatal("declare: internal error");
    if (decl_state.name->decl != nullptr) {
        diag_errorMajor("Symbols cannot be redeclared.");
        return;
    }
    if (kind != 0 && kind != DECL_PLAIN && kind != DECL_TYPEDEF && kind != DECL_UNDECLARED &&
        kind != DECL_CLASS)
        compile_fatal("declare: internal error");
    decl_declareSymbol(decl_state.name, kind == 0 ? DECL_PLAIN : kind, decl_state.type);
}

void decl_declareTypedefName(const char *name, TypeNode *type) {
    SymbolNode *symbol = symtab_enter(name, TOK_IDENT);
    if (symbol == nullptr) return;
    if (decl_declareSymbol(symbol, DECL_TYPEDEF, type) && type != nullptr && type != &type_error)
        type->typedefName = symbol;
}

void decl_declareClassName(SymbolNode *symbol, TypeNode *type) {
    decl_declareSymbol(symbol, DECL_CLASS, type);
}

void decl_typeStatement() {
    // Without this, the typedef of an earlier statement would turn this one into a typedef too.
    decl_state.storageClass = 0;
    if (decl_storageClass()) decl_takeStorageClass();
    // The type used when no specifier follows: "typedef X;" with X undeclared makes X a name for
    // long.
    TypeNode *specifier = &type_long;
    if (decl_isTypeStart()) specifier = decl_typeSpecifier();
    if (lex_currentCode() == TOK_SEMICOLON) {
        lex_advance();
        return;
    }
    // Without typedef the specifier has done its work, such as filling in a struct tag, and the
    // declarators are skipped unparsed.
    if (decl_state.storageClass != TOK_TYPEDEF) {
        skipPastSemicolon();
        return;
    }
    for (;;) {
        decl_state.name = nullptr;
        decl_state.type = nullptr;
        // ARRAY_MODE_MEMBER lets the first brackets be empty, so "typedef char T[];" names an open
        // array, while memberMode false keeps out bit fields and constant names.
        decl_declarator(ARRAY_MODE_MEMBER, false, false);
        decl_state.type = decl_completeType(decl_state.type, specifier);
        // A declarator that failed before its name leaves null here and has been reported; declare
        // would end the compile on it.
        if (decl_state.name != nullptr) declare(DECL_TYPEDEF);
        if (lex_currentCode() == TOK_COMMA) {
            lex_advance();
            continue;
        }
        if (lex_expect(TOK_SEMICOLON) != 0) skipPastSemicolon();
        return;
    }
}

} // namespace rescomp
