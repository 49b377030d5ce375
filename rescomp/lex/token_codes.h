/* Token codes of the resource language and their name table: the written
 * form of every code that has one, used to enter the keywords, to name
 * tokens in messages and to echo tokens in the listing. The tokenizer, the
 * token stream and every parser read these codes; nothing here holds state. */
#ifndef RESCOMP_LEX_TOKEN_CODES_H
#define RESCOMP_LEX_TOKEN_CODES_H

namespace rescomp {

enum TokenCode : int {
    TOK_EOF = -1, // end of input
    TOK_NONE = 0, // inside the tokenizer only: an expansion started, read on
    TOK_CHAR = 1,
    TOK_SHORT = 2,
    TOK_INT = 3,
    TOK_LONG = 4,
    TOK_FLOAT = 5,
    TOK_DOUBLE = 6,
    TOK_REGISTER = 13,
    TOK_FAR = 14,
    TOK_NEAR = 15,
    TOK_CMD_NUMBER = 16,
    TOK_VOID = 17,
    TOK_STRUCT = 18,
    TOK_UNION = 19,
    TOK_ENUM = 20,
    TOK_UNSIGNED = 21,
    TOK_RESOURCECLASS = 22,
    TOK_TYPEDEF = 23,
    TOK_EXTENDED_ATTRIBUTES = 24,
    TOK_OFFSETOF = 25,
    TOK_EXTERN = 26,
    TOK_GOTO = 27,
    TOK_RETURN = 28,
    TOK_SIZEOF = 29,
    TOK_BREAK = 30,
    TOK_CONTINUE = 31,
    TOK_IF = 32,
    TOK_ELSE = 33,
    TOK_FOR = 34,
    TOK_DO = 35,
    TOK_WHILE = 36,
    TOK_SWITCH = 37,
    TOK_CASE = 38,
    TOK_DEFAULT = 39,
    TOK_STAR = 40,          // *
    TOK_PLUS = 41,          // +
    TOK_MINUS = 42,         // -
    TOK_SLASH = 43,         // /
    TOK_LPAREN = 44,        // (
    TOK_RPAREN = 45,        // )
    TOK_SEMICOLON = 46,     // ;
    TOK_COLON = 47,         // :
    TOK_INCREMENT = 48,     // ++
    TOK_DECREMENT = 49,     // --
    TOK_AMPERSAND = 50,     // &
    TOK_LOGICAL_AND = 51,   // &&
    TOK_BAR = 52,           // |
    TOK_LOGICAL_OR = 53,    // ||
    TOK_TILDE = 54,         // ~
    TOK_PERCENT = 55,       // %
    TOK_SHIFT_LEFT = 56,    // <<
    TOK_SHIFT_RIGHT = 57,   // >>
    TOK_LESS_EQUAL = 58,    // <=
    TOK_GREATER_EQUAL = 59, // >=
    TOK_LESS = 60,          // <
    TOK_GREATER = 61,       // >
    TOK_EQUAL = 62,         // ==
    TOK_NOT_EQUAL = 63,     // !=
    TOK_ASSIGN = 64,        // = (also every compound assignment, see lex_compoundOperator)
    TOK_NOT = 65,           // !
    TOK_CARET = 66,         // ^
    TOK_QUESTION = 67,      // ?
    TOK_COMMA = 68,         // , (written "comma" in the name table)
    TOK_LBRACKET = 69,      // [
    TOK_RBRACKET = 70,      // ]
    TOK_DOT = 71,           // .
    TOK_ARROW = 72,         // ->
    TOK_LBRACE = 73,        // {
    TOK_RBRACE = 74,        // }
    TOK_ELLIPSIS = 75,      // ...
    TOK_ERROR = 76,         // never produced by the tokenizer
    TOK_IDENT = 77,
    TOK_STRINGCONST = 78,
    TOK_CHARCONST = 79,
    TOK_SHORTCONST = 80, // never produced by the tokenizer
    TOK_LONGCONST = 81,  // integer constant without suffix
    TOK_NUMBER = 82,     // folded constant; never produced by the tokenizer
    TOK_FLOATCONST = 84,
    TOK_CNVTYPE = 85,    // never produced by the tokenizer
    TOK_PP_DEFINED = 86, // the word defined inside a #if condition
    TOK_SAVE_LEFT = 87,  // never produced by the tokenizer
    TOK_NATIVE_CODE = 97,
    TOK_LONGCONST_L = 98,   // integer constant with suffix L
    TOK_LONGCONST_U = 99,   // with suffix U
    TOK_LONGCONST_UL = 100, // with suffix UL or LU
    TOK_OBJC_INTERFACE = 101,
    TOK_OBJC_IMPLEMENTATION = 102,
    TOK_OBJC_PUBLIC = 103,
    TOK_OBJC_DEFS = 104,
    TOK_OBJC_IMPLEMENTED_AS = 105,
    TOK_OBJC_END = 106
};

// One past the highest code of the name table.
constexpr int kTokenCodeLimit = 107;

// The written form of a code ("comma" for 68), or null for a code without
// a row (0, 7-12, 83, 88-96, -1 and anything out of range).
const char *lex_tokenName(int code);

// The text used in messages: the table text, or "EOF" for the end of input
// and "?" for a code without a row, never null.
const char *lex_tokenNameForMessage(int code);

// True for the codes 77, 1-6 and 13-39 (identifiers and keywords).
bool lex_inCharRanges(int code);

} // namespace rescomp

#endif
