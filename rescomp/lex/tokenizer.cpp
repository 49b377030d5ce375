/* The tokenizer: one token at a time from the preprocessor's characters
 * (operators, comments, identifiers and macro calls, numbers, strings and
 * character constants), the text buffer the token is built in, and the -p
 * listing of everything it reads. */
#include "lex/tokenizer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/compile_exit.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "lex/macros.h"
#include "lex/preprocessor.h"
#include "lex/symbol_table.h"
#include "lex/token_codes.h"
#include "lex/token_stream.h"
#include "mbcs/multibyte_config.h"
#include "sourcer/compile_hooks.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"

namespace rescomp {

namespace {

constexpr size_t kTokenBufferStep = 2000;
// Compared with the capacity before a growth, not after it: with steps of 2000 the buffer can
// still grow from 200000 to 202000, and the fatal error comes when that is full.
constexpr size_t kTokenBufferLimit = 200000;

// Outlives lex_cleanup, so the next lex_init starts with the size the last compile grew to and
// need not repeat the growth.
size_t lastCapacity = kTokenBufferStep; // kept for the module's life

int compoundOperator = 0;
// True only while the token just scanned is a compound assignment. compoundOperator, in contrast,
// keeps its value until the next assignment is read, because the parser asks for it after the
// token has been returned.
bool compoundRead = false;
bool listingSuspended = false;
bool readingComment = false;

bool listingWanted() { return compileSettings.echoCount != 0 && !listingSuspended; }

// The C runtime's classes of every byte, taken at lex_init.
// CLASS_BLANK: white space other than a newline (a run of it never reaches
// a directive).
enum : unsigned char { CLASS_SPACE = 1, CLASS_DIGIT = 2, CLASS_ALPHA = 4, CLASS_IDENT = 8, CLASS_BLANK = 16 };
unsigned char charClasses[256];

void takeCharClasses() {
    for (int c = 0; c < 256; ++c) {
        unsigned char k = 0;
        if (std::isspace(c)) k |= CLASS_SPACE;
        if (std::isspace(c) && c != '\n') k |= CLASS_BLANK;
        if (std::isdigit(c)) k |= CLASS_DIGIT;
        if (std::isalpha(c)) k |= CLASS_ALPHA;
        if (std::isalnum(c) || c == '_') k |= CLASS_IDENT;
        charClasses[c] = k;
    }
}

// A value outside 0 to 255 has no class. The end of input arrives as -1, so this check both keeps
// the index in the table and makes loops such as the white space skip in scanString stop there.
bool hasClass(int ch, unsigned char k) { return ch >= 0 && ch < 256 && (charClasses[ch] & k); }
bool isSpace(int ch) { return hasClass(ch, CLASS_SPACE); }
bool isDigit(int ch) { return hasClass(ch, CLASS_DIGIT); }
bool isAlnum(int ch) { return hasClass(ch, CLASS_DIGIT | CLASS_ALPHA); }
// CLASS_IDENT would be too wide here, since it also holds the digits: "9a" has to go to scanNumber
// and not to scanIdentifier.
bool isIdentStart(int ch) { return hasClass(ch, CLASS_ALPHA) || ch == '_'; }
bool isSuffix(int ch) { return ch == 'l' || ch == 'L' || ch == 'u' || ch == 'U'; }

void reportf(const char *format, int a, int b = 0) {
    char message[64];
    std::snprintf(message, sizeof message, format, a, b);
    diag_error(message);
}

// The compound-assignment test after an operator that may take `=`.
int compoundTest(int code) {
    int ch = pp_getChar();
    if (ch == '=') {
        compoundOperator = code;
        compoundRead = true;
        return TOK_ASSIGN;
    }
    lex_ungetChar(ch);
    return code;
}

// Reads a block comment after its "/*": echoed through its "*/".
void skipBlockComment() {
    const char *file = pp_currentFileName();
    char startFile[kIncludePathBuffer];
    std::snprintf(startFile, sizeof startFile, "%s", file ? file : "");
    // File and line are taken at the opening, so the message for an unterminated comment points to
    // where it began and not to where the input ran out.
    int startLine = pp_currentLine();
    readingComment = true;
    lex_echo("/*");
    int previous = 0;
    for (;;) {
        // pp_getChar leaves what it reads in the text buffer; clearing it on each round keeps a
        // long comment from filling the buffer.
        lex_clearTokenText();
        int ch = pp_getChar();
        if (ch < 0) {
            readingComment = false;
            messageBufferAppend("%s %d: unterminated comment\n", startFile, startLine);
            return;
        }
        lex_echoChar(ch);
        if (previous == '*' && ch == '/') break;
        previous = ch;
    }
    readingComment = false;
    lex_clearTokenText();
}

// Reads a line comment after its "//" through its newline.
void skipLineComment() {
    readingComment = true;
    lex_echo("//");
    for (;;) {
        lex_clearTokenText();
        int ch = pp_getChar();
        if (ch < 0) break;
        lex_echoChar(ch);
        if (ch == '\n') break;
    }
    readingComment = false;
    lex_clearTokenText();
}

// Indexed by the numbers passed to note in scanNumber; 0 means no error, hence the null.
const char *const kNumberErrors[] = {nullptr,
                                     "bad hex constant",
                                     "8 or 9 in octal constant",
                                     "bad floating point constant: exponent expected",
                                     "bad numeric constant",
                                     "bad floating point constant"};

// A number whose first character is in the text buffer.
int scanNumber(int first) {
    int error = 0;
    // Keeps the first error only. In 089Z the 8 notes error 2, and the later note(4) for the Z
    // changes nothing.
    auto note = [&error](int e) {
        if (!error) error = e;
    };
    bool floating = false;
    bool decimalForm = true;
    int ch;
    if (first == '0' && (lex_peekChar() == 'x' || lex_peekChar() == 'X')) {
        decimalForm = false;
        pp_getChar();
        ch = pp_getChar();
        // Takes every letter and digit except the suffix letters, so 0x1G2 is one bad constant and
        // not a number followed by an identifier.
        while (isAlnum(ch) && !isSuffix(ch)) {
            if (!std::isxdigit(ch)) note(1);
            ch = pp_getChar();
        }
    } else if (first == '.') {
        floating = true;
        ch = pp_getChar();
        while (isDigit(ch)) ch = pp_getChar();
    } else {
        bool octal = first == '0';
        ch = pp_getChar();
        while (isDigit(ch)) {
            if (octal && ch > '7') note(2);
            ch = pp_getChar();
        }
        if (ch == '.') {
            floating = true;
            ch = pp_getChar();
            while (isDigit(ch)) ch = pp_getChar();
        }
    }
    // For 2.5e-3 the branch above stops at the e; the sign and the digits are then taken here. A
    // sign or an e with no digit after it, as in 1e+, notes error 3.
    if (decimalForm && (ch == 'e' || ch == 'E')) {
        floating = true;
        ch = pp_getChar();
        if (ch == '+' || ch == '-') ch = pp_getChar();
        if (!isDigit(ch)) note(3);
        while (isDigit(ch)) ch = pp_getChar();
    }
    // Each suffix letter counts once, in either order: 10UL and 10LU both give TOK_LONGCONST_UL.
    // In 10LL the second L is left over and becomes error 4 below.
    bool hasL = false, hasU = false;
    if (ch == 'l' || ch == 'L') {
        hasL = true;
        ch = pp_getChar();
        if (ch == 'u' || ch == 'U') {
            hasU = true;
            ch = pp_getChar();
        }
    } else if (ch == 'u' || ch == 'U') {
        hasU = true;
        ch = pp_getChar();
        if (ch == 'l' || ch == 'L') {
            hasL = true;
            ch = pp_getChar();
        }
    }
    if (floating && (hasL || hasU)) note(5);
    // Letters stuck to the number are swallowed with it. There is no f suffix, so 1.5f ends here
    // as a bad numeric constant.
    if (isAlnum(ch)) {
        while (isAlnum(ch)) ch = pp_getChar();
        note(4);
    }
    lex_ungetChar(ch);
    if (error) diag_error(kNumberErrors[error]);
    int code = floating       ? TOK_FLOATCONST
               : hasU && hasL ? TOK_LONGCONST_UL
               : hasL         ? TOK_LONGCONST_L
               : hasU         ? TOK_LONGCONST_U
                              : TOK_LONGCONST;
    return symtab_lookup(lexTokenText.text, code);
}

// The rest of a string literal after its opening quote; adjacent literals
// separated only by white space are joined into one token.
int scanString() {
    size_t afterClose = 0;
    for (;;) {
        int ch = pp_getChar();
        if (ch == '"') {
            afterClose = lexTokenText.length;
            int next = pp_getChar();
            while (isSpace(next)) next = pp_getChar();
            if (next == '"') {
                // Cuts off the closing quote, the white space and the new opening quote together.
                // For "ab" "cd" afterClose is 4, the text goes back to 3 bytes, the opening quote
                // and ab, and the loop reads on to give "abcd". White space includes newlines, so
                // literals on separate lines join too.
                lex_truncateTokenText(afterClose - 1);
                continue;
            }
            lex_ungetChar(next);
            break;
        }
        if (ch == '\n' || ch < 0) {
            diag_error("unterminated string constant");
            lex_ungetChar(ch);
            afterClose = lexTokenText.length;
            break;
        }
        // The character after a backslash is read here and not examined by the loop, so an escaped
        // quote does not end the literal.
        if (ch == '\\') {
            int next = pp_getChar();
            if (next == '\n') {
                // A backslash before a newline continues the literal on the next line; both
                // characters are taken out of the text.
                lex_truncateTokenText(lexTokenText.length - 2);
            } else if (next < 0) {
                diag_error("unterminated string constant");
                afterClose = lexTokenText.length;
                break;
            }
            continue;
        }
        // The second byte is taken together with the first, so one with the value of a backslash
        // does not start an escape. A quote, a newline or the end of input is given back, so that
        // it still ends the literal.
        if (mbcs_byteAllowedAt(ch, 0)) {
            int second = pp_getChar();
            if (second == '"' || second == '\n' || second < 0) lex_ungetChar(second);
        }
    }
    // White space read after the literal belongs between tokens: echo it
    // after the token.
    char trailing[256];
    size_t extra = lexTokenText.length - afterClose;
    size_t kept = extra < sizeof trailing - 1 ? extra : sizeof trailing - 1;
    // The copy must come before the truncation, which writes its zero over the first of these
    // bytes. At most 255 bytes are kept for the echo.
    std::memcpy(trailing, lexTokenText.text + afterClose, kept);
    trailing[kept] = '\0';
    lex_truncateTokenText(afterClose);
    int code = symtab_lookup(lexTokenText.text, TOK_STRINGCONST);
    lex_echo(lexTokenText.text);
    lex_echo(trailing);
    return code;
}

// Unlike in a string, a backslash before a newline does not continue the constant but ends it with
// an error. How many characters stand between the quotes is not checked here.
int scanCharConst() {
    for (;;) {
        int ch = pp_getChar();
        if (ch == '\'') break;
        if (ch == '\n' || ch < 0) {
            diag_error("unterminated character constant");
            lex_ungetChar(ch);
            break;
        }
        if (ch == '\\') {
            int next = pp_getChar();
            if (next == '\n' || next < 0) {
                diag_error("unterminated character constant");
                lex_ungetChar(next);
                break;
            }
        }
    }
    return symtab_lookup(lexTokenText.text, TOK_CHARCONST);
}

// Tells the sourcer of an expansion (of a definition: a macro's parameter
// bound to its argument is none) and starts it.
void startExpansion(SymbolNode *symbol, MacroDef *def) {
    if (def->bindingDepth == 0)
        sourcer::sourcer_noteMacroUse(symbol->name, static_cast<uint32_t>(def->fileIndex),
                                      static_cast<uint32_t>(def->line), def->body,
                                      def->parameters != nullptr);
    pp_expandMacro(symbol, def);
}

// An identifier (first character in the buffer): TOK_NONE when it started
// an expansion.
int scanIdentifier() {
    pp_takeWhileInClass(charClasses, CLASS_IDENT);
    int code = symtab_lookup(lexTokenText.text, TOK_IDENT);
    // Returned before the macro test, so this word is never expanded as a macro.
    if (code == TOK_PP_DEFINED) return code;
    SymbolNode *symbol = symtab_currentSymbol();
    if (!pp_expansionOff() && symbol->macros) {
        // Null means that no definition applies at this point; the name then stands as an ordinary
        // token with its symbol's code, which for a keyword is the code lex_init entered.
        if (MacroDef *def = pp_findApplicable(symbol)) {
            startExpansion(symbol, def);
            return TOK_NONE;
        }
    }
    return symbol->code;
}

// An @ word: one of the six, else an error and no token.
int scanAtWord() {
    // The @ is already in the buffer, so the text looked up is the whole word, as in "@end", the
    // form in which lex_init entered it.
    pp_takeWhileInClass(charClasses, CLASS_IDENT);
    symtab_lookup(lexTokenText.text, TOK_IDENT);
    int code = symtab_currentSymbol()->code;
    if (code >= TOK_OBJC_INTERFACE && code <= TOK_OBJC_END) return code;
    diag_error("Invalid Objective-C token.");
    return TOK_NONE;
}

int scanDots() {
    pp_getChar(); // the second dot
    int ch = pp_getChar();
    if (ch != '.') {
        diag_error("\"..\" is not valid.");
        lex_ungetChar(ch);
    }
    // After only two dots the error is reported and the ellipsis is returned all the same, so the
    // parser does not see a stray dot.
    return TOK_ELLIPSIS;
}

// Scans one token; TOK_NONE asks for another round (comment, expansion,
// illegal character).
int scanOne() {
    lex_clearTokenText();
    int ch = pp_getChar();
    while (isSpace(ch)) {
        lex_echoChar(ch);
        // Cleared after each blank and before the next read, so that when the loop ends the buffer
        // holds just the first character of the token.
        lex_clearTokenText();
        // Unlisted blanks are taken a run at a time.
        if (!listingWanted()) pp_skipWhileInClass(charClasses, CLASS_BLANK);
        ch = pp_getChar();
    }
    switch (ch) {
    case -1:
        return TOK_EOF;
    case '!':
        return lex_peekChar() == '=' ? (pp_getChar(), TOK_NOT_EQUAL) : TOK_NOT;
    case '"':
        return scanString();
    case '\'':
        return scanCharConst();
    case '(':
        return TOK_LPAREN;
    case ')':
        return TOK_RPAREN;
    case ',':
        return TOK_COMMA;
    case ':':
        return TOK_COLON;
    case ';':
        return TOK_SEMICOLON;
    case '?':
        return TOK_QUESTION;
    case '[':
        return TOK_LBRACKET;
    case ']':
        return TOK_RBRACKET;
    case '{':
        return TOK_LBRACE;
    case '}':
        return TOK_RBRACE;
    case '~':
        return TOK_TILDE;
    case '%':
        return compoundTest(TOK_PERCENT);
    case '*':
        return compoundTest(TOK_STAR);
    case '^':
        return compoundTest(TOK_CARET);
    case '&':
        if (lex_peekChar() == '&') return pp_getChar(), TOK_LOGICAL_AND;
        return compoundTest(TOK_AMPERSAND);
    case '|':
        if (lex_peekChar() == '|') return pp_getChar(), TOK_LOGICAL_OR;
        return compoundTest(TOK_BAR);
    case '+':
        if (lex_peekChar() == '+') return pp_getChar(), TOK_INCREMENT;
        return compoundTest(TOK_PLUS);
    case '-':
        if (lex_peekChar() == '-') return pp_getChar(), TOK_DECREMENT;
        if (lex_peekChar() == '>') return pp_getChar(), TOK_ARROW;
        return compoundTest(TOK_MINUS);
    case '<':
        // For "<<=" the second "<" is taken here and compoundTest then finds the "=": the result
        // is TOK_ASSIGN with TOK_SHIFT_LEFT as the operator.
        if (lex_peekChar() == '<') return pp_getChar(), compoundTest(TOK_SHIFT_LEFT);
        if (lex_peekChar() == '=') return pp_getChar(), TOK_LESS_EQUAL;
        return TOK_LESS;
    case '>':
        if (lex_peekChar() == '>') return pp_getChar(), compoundTest(TOK_SHIFT_RIGHT);
        if (lex_peekChar() == '=') return pp_getChar(), TOK_GREATER_EQUAL;
        return TOK_GREATER;
    case '=':
        if (lex_peekChar() == '=') return pp_getChar(), TOK_EQUAL;
        // Without this a plain "=" after an earlier "+=" would still report the plus as its
        // operator.
        compoundOperator = 0;
        return TOK_ASSIGN;
    case '/':
        if (lex_peekChar() == '*') {
            pp_getChar();
            skipBlockComment();
            return TOK_NONE;
        }
        if (lex_peekChar() == '/') {
            pp_getChar();
            skipLineComment();
            return TOK_NONE;
        }
        return compoundTest(TOK_SLASH);
    case '.':
        // The digit is only peeked at, so .5 becomes a number while the dot in a.b stays a token
        // of its own.
        if (isDigit(lex_peekChar())) return scanNumber('.');
        if (lex_peekChar() == '.') return scanDots();
        return TOK_DOT;
    case '@':
        return scanAtWord();
    default:
        break;
    }
    if (isIdentStart(ch)) return scanIdentifier();
    if (isDigit(ch)) return scanNumber(ch);
    reportf("illegal character '%c' (%d)", ch, ch);
    return TOK_NONE;
}

// Echoes a token in the listing (strings echo themselves).
void echoToken(int code) {
    if (!listingWanted()) return;
    // Must come before the switch: the code is TOK_ASSIGN for every compound assignment, and the
    // table would list "+=" as "=".
    if (compoundRead) {
        char text[8];
        std::snprintf(text, sizeof text, "%s=", lex_tokenName(compoundOperator));
        lex_echo(text);
        return;
    }
    switch (code) {
    case TOK_STRINGCONST:
        return;
    // For these codes the table holds the name of the kind, such as "IDENT", so the listing takes
    // the text from the buffer. The comma below has the same problem: its entry reads "comma".
    case TOK_IDENT:
    case TOK_CHARCONST:
    case TOK_LONGCONST:
    case TOK_FLOATCONST:
    case TOK_LONGCONST_L:
    case TOK_LONGCONST_U:
    case TOK_LONGCONST_UL:
        lex_echo(lexTokenText.text);
        return;
    case TOK_COMMA:
        lex_echo(",");
        return;
    default:
        break;
    }
    if (const char *name = lex_tokenName(code)) lex_echo(name);
}

} // namespace

TokenText lexTokenText = {nullptr, 0, 0};

void lex_init() {
    takeCharClasses();
    symtab_create();
    // A buffer that was not freed by lex_cleanup is used again as it is.
    if (!lexTokenText.text) {
        lexTokenText.text = static_cast<char *>(runtimeAllocate(lastCapacity + 1));
        if (!lexTokenText.text) compile_fatal("Error extending token buffer.");
        lexTokenText.capacity = lastCapacity;
    }
    lexTokenText.length = 0;
    lexTokenText.text[0] = '\0';
    compoundOperator = 0;
    compoundRead = false;
    listingSuspended = false;
    readingComment = false;
    tokenStream_reset();
    // Stops at TOK_ELLIPSIS because the entries after it up to 87 include names of kinds such as
    // "IDENT" and "NUMBER"; entered here, they would turn identifiers spelled that way into those
    // codes. The @ words and "nativeCode" lie higher and are entered separately.
    for (int code = 0; code <= TOK_ELLIPSIS; ++code)
        if (const char *name = lex_tokenName(code)) symtab_enter(name, code);
    for (int code = TOK_OBJC_INTERFACE; code <= TOK_OBJC_END; ++code) symtab_enter(lex_tokenName(code), code);
    symtab_enter(lex_tokenName(TOK_NATIVE_CODE), TOK_NATIVE_CODE);
}

void lex_beginParse() {
    diag_clearErrorsSeen();
    pp_setCurrentLine(1);
    pp_defineTargetMacros();
}

void lex_cleanup() {
    runtimeFree(lexTokenText.text);
    lexTokenText.text = nullptr;
    lexTokenText.capacity = 0;
    lexTokenText.length = 0;
    symtab_forget();
}

int lex_nextToken() {
    for (;;) {
        // Cleared on every round, or the flag of an earlier "+=" would make echoToken list the
        // next token as an operator too.
        compoundRead = false;
        int code = scanOne();
        if (code == TOK_NONE) continue;
        if (code != TOK_EOF) echoToken(code);
        return code;
    }
}

int lex_compoundOperator() { return compoundOperator; }
void lex_setCompoundOperator(int code) { compoundOperator = code; }

char *lex_tokenText() { return lexTokenText.text; }
size_t lex_tokenLength() { return lexTokenText.length; }

void lex_clearTokenText() {
    lexTokenText.length = 0;
    // The text is null before lex_init and after lex_cleanup, so only the length is reset then.
    if (lexTokenText.text) lexTokenText.text[0] = '\0';
}

void lex_ensureTokenBufferRoom() {
    if (lexTokenText.length < lexTokenText.capacity) return;
    if (lexTokenText.capacity > kTokenBufferLimit) compile_fatal("token buffer overflow");
    // A full buffer of 2000 bytes grows to 4000, with 4001 allocated for the closing zero. The
    // block may move, so a pointer taken from lex_tokenText must not be kept across an append.
    size_t grown = lexTokenText.length + kTokenBufferStep;
    auto *block = static_cast<char *>(runtimeReallocate(lexTokenText.text, grown + 1));
    if (!block) compile_fatal("Error extending token buffer.");
    lexTokenText.text = block;
    lexTokenText.capacity = grown;
    lastCapacity = grown;
}

void lex_dropLastTokenChar() {
    if (lexTokenText.length == 0) return;
    lexTokenText.text[--lexTokenText.length] = '\0';
}

void lex_truncateTokenText(size_t length) {
    if (length >= lexTokenText.length) return;
    lexTokenText.length = length;
    lexTokenText.text[lexTokenText.length] = '\0';
}

bool lex_listingOn() { return listingWanted(); }

// The caller hands the returned value back afterwards, which leaves a suspension already in force
// as it was.
bool lex_suspendListing(bool suspended) {
    bool previous = listingSuspended;
    listingSuspended = suspended;
    return previous;
}

void lex_echo(const char *text) {
    if (listingWanted()) messageBufferAppendText(text, std::strlen(text));
}

void lex_echoChar(int ch) {
    if (!listingWanted()) return;
    char c = static_cast<char>(ch);
    messageBufferAppendText(&c, 1);
}

bool lex_inComment() { return readingComment; }

} // namespace rescomp
