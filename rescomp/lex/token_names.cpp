/* The name table of the token codes: the written form of every code that
 * has one. Keywords and operators are entered into the symbol table from it;
 * messages and the listing name tokens by it. */
#include "lex/token_codes.h"

namespace rescomp {

namespace {

// Index = token code; null where a code has no text.
const char *const kTokenNames[kTokenCodeLimit] = {nullptr,
                                                  "char",
                                                  "short",
                                                  "int",
                                                  "long",
                                                  "float",
                                                  "double", // 0-6
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr, // 7-12
                                                  "register",
                                                  "far",
                                                  "near",
                                                  "cmdNumber",
                                                  "void",
                                                  "struct",
                                                  "union",
                                                  "enum", // 13-20
                                                  "unsigned",
                                                  "resourceclass",
                                                  "typedef",
                                                  "extendedAttributes", // 21-24
                                                  "offsetof",
                                                  "extern",
                                                  "goto",
                                                  "return",
                                                  "sizeof",
                                                  "break",
                                                  "continue",
                                                  "if", // 25-32
                                                  "else",
                                                  "for",
                                                  "do",
                                                  "while",
                                                  "switch",
                                                  "case",
                                                  "default", // 33-39
                                                  "*",
                                                  "+",
                                                  "-",
                                                  "/",
                                                  "(",
                                                  ")",
                                                  ";",
                                                  ":",
                                                  "++",
                                                  "--", // 40-49
                                                  "&",
                                                  "&&",
                                                  "|",
                                                  "||",
                                                  "~",
                                                  "%",
                                                  "<<",
                                                  ">>",
                                                  "<=",
                                                  ">=", // 50-59
                                                  "<",
                                                  ">",
                                                  "==",
                                                  "!=",
                                                  "=",
                                                  "!",
                                                  "^",
                                                  "?", // 60-67
                                                  "comma",
                                                  "[",
                                                  "]",
                                                  ".",
                                                  "->",
                                                  "{",
                                                  "}",
                                                  "...", // 68-75
                                                  "ERROR",
                                                  "IDENT",
                                                  "STRINGCONST",
                                                  "CHARCONST",
                                                  "SHORTCONST",
                                                  "LONGCONST", // 76-81
                                                  "NUMBER",
                                                  nullptr,
                                                  "FLOATCONST",
                                                  "CNVTYPE",
                                                  "PP_DEFINED",
                                                  "SAVE_LEFT", // 82-87
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr, // 88-96
                                                  "nativeCode",
                                                  "LONGCONST",
                                                  "LONGCONST",
                                                  "LONGCONST", // 97-100
                                                  "@interface",
                                                  "@implementation",
                                                  "@public",
                                                  "@defs",
                                                  "@implementedAs",
                                                  "@end"}; // 101-106

} // namespace

// Every read of the table goes through here, so a code outside it comes back as null instead of
// reading past the array. Null therefore has two sources: a code out of range and a code in one of
// the gaps, such as 7 to 12. A caller that loops over a range with gaps has to test the result, as
// lex_init does for 0 to TOK_ELLIPSIS.
const char *lex_tokenName(int code) {
    // Both ends need the test because the code is a signed int: -1 fails the first half, and
    // kTokenCodeLimit itself fails the second, since the last index is one less. The limit is also
    // the declared size of the array, so the two cannot drift apart; slots without an initializer
    // are null.
    if (code < 0 || code >= kTokenCodeLimit) return nullptr;
    // The text names the code and is not always what stood in the source. Code 41 gives "+", but
    // 68 gives "comma", and 81 and 98 to 100 all give "LONGCONST", so a name cannot be turned back
    // into one code. The string is static and must not be freed.
    return kTokenNames[code];
}

// Unlike lex_tokenName this never returns null, so the result can go straight into a %s, as
// lex_expectedError does twice in one message. With a semicolon wanted and a closing brace
// current, that message reads "expected ;, got }".
const char *lex_tokenNameForMessage(int code) {
    // The end of input is tested before the table is read, because no entry spells EOF; without
    // this line a message would show whatever the lookup gives for that code.
    if (code == TOK_EOF) return "EOF";
    const char *name = lex_tokenName(code);
    // A gap in the table ends here: code 90 has a null entry and is shown as "?".
    return name ? name : "?";
}

// True for an identifier and for two runs of the table: "char" to "double" (1 to 6) and "register"
// to "default" (13 to 39). So "while" at 36 is accepted and "*" at 40 is not; "nativeCode" and the
// @ words lie above both runs and give false.
bool lex_inCharRanges(int code) {
    // The test rests on the order of the codes: a keyword inserted between TOK_REGISTER and
    // TOK_DEFAULT is accepted with no change here, one placed after them is not. The unnamed codes
    // 7 to 12 lie between the runs, and a single comparison from TOK_CHAR to TOK_DEFAULT would let
    // them in.
    return code == TOK_IDENT || (code >= TOK_CHAR && code <= TOK_DOUBLE) ||
           (code >= TOK_REGISTER && code <= TOK_DEFAULT);
}

} // namespace rescomp
