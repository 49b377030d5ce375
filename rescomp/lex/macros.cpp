/* The macro engine: #define and #undef, the built-in and target macros, the
 * search for the definition that applies, and expansion (arguments
 * collected raw and bound to the parameter names at the new depth, the body
 * read through an expansion frame). A definition replaced or undefined while
 * its text is still being read is released when its last expansion ends. */
#include "lex/macros.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/compile_exit.h"
#include "base/compile_pools.h"
#include "base/diagnostics.h"
#include "lex/reading_state.h"
#include "lex/symbol_table.h"
#include "lex/token_codes.h"
#include "lex/tokenizer.h"
#include "sourcer/compile_hooks.h"
#include "support/memory_pools.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {

// Stores macros and expands them by redirecting the character reader. Each symbol heads a chain of
// MacroDef records, newest first, mixing ordinary definitions (bindingDepth 0) with the argument
// bindings of running calls (the depth of the call). pp_findApplicable picks a record,
// pp_expandMacro pushes a frame and points `reading` at its body, and pp_popMacroFrame restores
// what was there before. Bodies are read in place, so useCount and `released` put off the release
// of a record until its last frame is popped. macros_init must come before any definition, as it
// creates the record pools.
constexpr uint32_t kDefsPerChunk = 5;
constexpr uint32_t kFramesPerChunk = 5;
constexpr int kFileTextLimit = 125;

FixedMemPool *defPool = nullptr;
FixedMemPool *framePool = nullptr;

// These buffers are themselves the bodies of the built-in macros, so they must never reach
// freeText.
char lineText[16];
char fileText[2 * kFileTextLimit + 8];
char dateText[24];
char timeText[16];
// One shared text for all empty bodies and parameter lists; freeText recognises it by address and
// leaves it alone.
char emptyText[] = "";
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// ASCII is classed alike in every C runtime locale; other bytes ask the
// runtime (these run for every parameter of every expansion).
bool isSpace(int ch) {
    // A negative end-of-input value takes this branch too, so it counts as no space and never
    // reaches std::isspace.
    if (ch < 0x80) return ch == ' ' || (ch >= '\t' && ch <= '\r');
    return std::isspace(ch);
}
bool isNameChar(int ch) {
    if (ch < 0x80)
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    return std::isalnum(ch);
}

void errorWithText(const char *format, const char *text) {
    char message[512];
    std::snprintf(message, sizeof message, format, text);
    diag_error(message);
}

void freeText(char *text) {
    // The size handed back is worked out from the text, so a stored text must not be shortened or
    // lengthened in place.
    if (text && text != emptyText) memctl_free(compilePools.strings, std::strlen(text) + 1, text);
}

char *copyText(const char *text) { return text && *text ? pp_strdup(text) : emptyText; }

// Frees at once, whatever useCount says; callers check first that no frame still reads the body.
void releaseDef(MacroDef *def) {
    if (!def->builtIn) {
        freeText(def->parameters);
        freeText(def->body);
    }
    fixedmem_free(def);
}

// No field is set here. bindArgument and pp_defineMacro fill in only some, so both depend on the
// pool handing out records with useCount, released, builtIn and flags at zero.
MacroDef *newDef() {
    auto *def = static_cast<MacroDef *>(fixedmem_alloc(defPool));
    if (!def) compile_fatal("out of memory");
    return def;
}

// Pushes an argument binding on a parameter name's chain.
void bindArgument(const char *name, const char *argument, int depth) {
    MacroDef *binding = newDef();
    binding->parameters = nullptr;
    binding->body = copyText(argument);
    binding->bindingDepth = depth;
    SymbolNode *symbol = symtab_enter(name, TOK_IDENT);
    // The binding goes in front of whatever the name meant before, which becomes visible again
    // once the binding is unlinked.
    binding->shadowed = symbol->macros;
    symbol->macros = binding;
}

// Reads the next parameter name from *cursor; false when none is left.
bool scanParamName(const char **cursor, std::string &name) {
    const char *p = *cursor;
    while (isSpace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) {
        *cursor = p;
        return false;
    }
    name.clear();
    // A bad name still returns true, with `name` empty and the cursor past the next comma, so the
    // caller uses up one argument for it and binds nothing.
    if (!std::isalpha(static_cast<unsigned char>(*p)) && *p != '_') {
        diag_error("bad argument name");
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
        *cursor = p;
        return true;
    }
    while (isNameChar(static_cast<unsigned char>(*p))) name += *p++;
    while (isSpace(static_cast<unsigned char>(*p))) ++p;
    if (*p == ',') {
        ++p;
    } else if (*p) {
        messageBufferAppend("bad at %s: ", p);
        diag_error("bad argument name");
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
    }
    *cursor = p;
    return true;
}

bool moreParams(const char *cursor) {
    while (isSpace(static_cast<unsigned char>(*cursor))) ++cursor;
    return *cursor != '\0';
}

// Reads one raw argument up to a ',' or ')' at depth 0 into the text
// buffer; returns the terminator, or -1 when the input ends first.
int collectArgument() {
    lex_clearTokenText();
    int depth = 0;
    for (;;) {
        int ch = pp_getChar();
        if (ch < 0) return -1;
        // Quoted text is passed over whole, so commas and parentheses inside it neither split the
        // argument nor change the depth.
        if (ch == '\'' || ch == '"') {
            int quote = ch;
            for (;;) {
                ch = pp_getChar();
                if (ch < 0) return -1;
                if (ch == quote) break;
                // Takes the escaped character as well, so \" does not end the quoted text.
                if (ch == '\\' && pp_getChar() < 0) return -1;
            }
            continue;
        }
        if (ch == '(') ++depth;
        // Closes an inner parenthesis or, at depth 0, ends the call: for F((a,b),c) the first
        // argument is (a,b), as its comma is seen at depth 1.
        if (ch == ')' && depth-- == 0) return ch;
        if (ch == ',' && depth == 0) return ch;
    }
}

// Collects and binds the arguments of a call; false when the input ended
// inside the call (bindings made so far are removed again).
bool collectArguments(MacroDef *def, int depth) {
    int ch = pp_getChar();
    while (isSpace(ch)) ch = pp_getChar();
    if (ch < 0) {
        diag_error("unterminated macro call");
        return false;
    }
    if (ch != '(') diag_error("expected macro arguments\n");
    const char *cursor = def->parameters;
    ch = pp_getChar();
    if (ch < 0) {
        diag_error("unterminated macro call");
        return false;
    }
    if (ch != ')') {
        // This character already belongs to the first argument, so it goes back for
        // collectArgument to read.
        lex_ungetChar(ch);
        for (;;) {
            if (!moreParams(cursor)) {
                diag_error("too many arguments to macro");
                return true;
            }
            int terminator = collectArgument();
            if (terminator < 0) {
                diag_error("unterminated macro call");
                pp_unbindMacroParams(def->parameters);
                return false;
            }
            // The buffer also holds the ',' or ')' that ended the argument.
            lex_dropLastTokenChar();
            // Copied out because collecting the next argument clears the token buffer.
            std::string argument(lex_tokenText(), lex_tokenLength());
            std::string name;
            if (scanParamName(&cursor, name) && !name.empty())
                bindArgument(name.c_str(), argument.c_str(), depth);
            if (terminator == ')') break;
        }
    }
    // Names left over when the ')' arrives have no binding; the error is reported and the
    // expansion still goes ahead.
    if (moreParams(cursor)) diag_error("not enough arguments to macro");
    return true;
}

void refreshBuiltIn(SymbolNode *symbol, MacroDef *def) {
    if (!def->builtIn) return;
    if (std::strcmp(symbol->name, "__LINE__") == 0) {
        // Rewritten at every expansion, so the value is the line being read at that moment.
        std::snprintf(lineText, sizeof lineText, "%d", reading.line);
    } else if (std::strcmp(symbol->name, "__FILE__") == 0) {
        char *out = fileText;
        *out++ = '"';
        int written = 0;
        // A backslash is doubled because the result is read as a string constant: a\b.rc becomes
        // "a\\b.rc". The limit counts the added characters and can be passed by one at most, which
        // the buffer has room for.
        for (const char *p = reading.fileName; *p && written < kFileTextLimit; ++p) {
            *out++ = *p;
            ++written;
            if (*p == '\\') {
                *out++ = '\\';
                ++written;
            }
        }
        *out++ = '"';
        *out = '\0';
    }
}

void defineBuiltIn(const char *name, char *text) {
    MacroDef *def = pp_defineMacro(name, nullptr, nullptr);
    // The null body given above became the shared empty text, so this frees nothing. Setting
    // builtIn then keeps releaseDef away from the static buffer.
    freeText(def->body);
    def->body = text;
    def->builtIn = true;
}

// Ends one use of a record. If it was replaced or undefined in the meantime, it is in no chain any
// more, and the last use is what frees it.
void releaseUse(MacroDef *def) {
    if (def->useCount > 0) --def->useCount;
    if (def->released && def->useCount == 0) releaseDef(def);
}

} // namespace

void macros_init() {
    defPool = fixedmem_create(sizeof(MacroDef), kDefsPerChunk);
    framePool = fixedmem_create(sizeof(MacroFrame), kFramesPerChunk);
    if (!defPool || !framePool) compile_fatal("out of memory");
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // Date and time are formatted once here, so all their expansions within one compile agree.
    std::snprintf(dateText, sizeof dateText, "\"%s %2d %4d\"", kMonths[parts.tm_mon % 12], parts.tm_mday,
                  parts.tm_year + 1900);
    std::snprintf(timeText, sizeof timeText, "\"%02d:%02d:%02d\"", parts.tm_hour, parts.tm_min, parts.tm_sec);
    lineText[0] = '\0';
    fileText[0] = '\0';
    defineBuiltIn("__LINE__", lineText);
    defineBuiltIn("__FILE__", fileText);
    defineBuiltIn("__DATE__", dateText);
    defineBuiltIn("__TIME__", timeText);
}

void macros_cleanup() {
    fixedmem_destroy(defPool);
    fixedmem_destroy(framePool);
    defPool = nullptr;
    framePool = nullptr;
}

void pp_freeMacroChain(MacroDef *def) {
    while (def) {
        // Read before the release, since the record may be gone afterwards.
        MacroDef *older = def->shadowed;
        def->shadowed = nullptr;
        if (def->useCount > 0) {
            // A frame still points into this body; the record is only marked, and releaseUse frees
            // it when that frame is popped.
            def->released = true;
        } else {
            releaseDef(def);
        }
        def = older;
    }
}

MacroDef *pp_defineMacro(const char *name, const char *parameters, const char *body) {
    if (!body) body = "";
    symtab_lookup(name, TOK_IDENT);
    SymbolNode *symbol = symtab_currentSymbol();
    // Redefining a name with an identical body gives no warning.
    if (symbol->macros && std::strcmp(symbol->macros->body, body) != 0) {
        char message[200];
        std::snprintf(message, sizeof message, "macro %.60s previously defined as %.60s.", name,
                      symbol->macros->body);
        // A zero directiveLine means that no directive has set one, as for a macro from a switch,
        // so the current line is used.
        diag_warning(message, reading.directiveLine ? reading.directiveLine : reading.line);
    }
    MacroDef *def = newDef();
    // Null and empty differ: null means a macro without a parameter list, while an empty text
    // means one that is called with ().
    def->parameters = parameters ? copyText(parameters) : nullptr;
    def->body = copyText(body);
    def->bindingDepth = 0;
    // The new texts were copied above, before the old chain goes, so `body` may point into the
    // definition being replaced.
    pp_freeMacroChain(symbol->macros);
    symbol->macros = def;
    return def;
}

void pp_defineFromSwitch(const char *text) {
    const char *equals = std::strchr(text, '=');
    std::string name = equals ? std::string(text, equals) : std::string(text);
    pp_defineMacro(name.c_str(), nullptr, equals ? equals + 1 : nullptr);
}

void pp_doDefine(const char *text) {
    const char *p = text;
    while (isNameChar(static_cast<unsigned char>(*p))) ++p;
    std::string name(text, p);
    std::string parameters;
    bool hasParameters = false;
    // Only a '(' directly after the name starts parameters: MAX(a,b) x has the parameters "a,b"
    // and the body x, while A (x) has no parameters and the body (x).
    if (*p == '(') {
        const char *close = p + 1;
        while (*close && *close != ')') {
            unsigned char c = static_cast<unsigned char>(*close);
            // Stops at the first character that can't belong to a parameter list, which the test
            // below then reports.
            if (!isNameChar(c) && !isSpace(c) && c != ',') break;
            ++close;
        }
        if (*close != ')') {
            diag_error("illegal macro argument");
            return;
        }
        parameters.assign(p + 1, close);
        hasParameters = true;
        p = close + 1;
    } else if (*p && !isSpace(static_cast<unsigned char>(*p))) {
        name = text; // such a name can never be called
        // Moves to the end of the text, leaving the body empty.
        p += std::strlen(p);
    }
    while (isSpace(static_cast<unsigned char>(*p))) ++p;
    int line = reading.directiveLine;
    MacroDef *def = pp_defineMacro(name.c_str(), hasParameters ? parameters.c_str() : nullptr, p);
    def->line = line;
    def->fileIndex = sourcer::sourcer_getCurrentFileIndex();
}

void pp_doUndef(const char *text) {
    symtab_lookup(text, TOK_IDENT);
    SymbolNode *symbol = symtab_currentSymbol();
    if (!symbol->macros) return;
    if (symbol->macros->builtIn) {
        errorWithText("%s cannot be undef'ed", text);
        return;
    }
    pp_freeMacroChain(symbol->macros);
    symbol->macros = nullptr;
}

void pp_defineTargetMacros() {
    for (const char *name : {"winNT", "win32", "_VISCXX", "_X86_"}) pp_defineMacro(name, nullptr, "(1)");
}

int pp_isDefined(const char *name) {
    SymbolNode *symbol = symtab_enter(name, TOK_IDENT);
    for (MacroDef *def = symbol->macros; def; def = def->shadowed)
        if (def->bindingDepth == 0) return 1;
    return 0;
}

MacroDef *pp_findApplicable(SymbolNode *symbol) {
    for (MacroDef *def = symbol->macros; def; def = def->shadowed) {
        // A binding is visible only at the depth of its own call: an argument bound at depth 1 is
        // passed over while text at depth 2 is read.
        if (def->bindingDepth != 0 && def->bindingDepth != reading.depth) continue;
        // A macro met again inside its own body is reported and passed over, which stops endless
        // expansion; an older record on the chain may still apply.
        if (def->bindingDepth == 0 && (def->flags & MACRO_BEING_READ)) {
            diag_error("recursive macro definition");
            continue;
        }
        return def;
    }
    return nullptr;
}

void pp_expandMacro(SymbolNode *symbol, MacroDef *def) {
    int savedDepth = reading.depth;
    // A macro's body is read one level deeper, where its arguments are bound. An argument's text
    // is read one level up, so its names mean what they meant to the caller: for F(x) called at
    // depth 0, the body runs at depth 1 and the text of x at depth 0 again.
    int depth = def->bindingDepth == 0 ? savedDepth + 1 : savedDepth - 1;
    // Counted before the arguments are read, so the record can't be freed under this call.
    ++def->useCount;
    refreshBuiltIn(symbol, def);
    if (def->bindingDepth == 0 && def->parameters) {
        reading.depth = depth;
        bool complete = collectArguments(def, depth);
        if (!complete) {
            // No frame has been pushed yet, so the depth and the use count are put back by hand.
            reading.depth = savedDepth;
            releaseUse(def);
            return;
        }
    }
    auto *frame = static_cast<MacroFrame *>(fixedmem_alloc(framePool));
    if (!frame) compile_fatal("out of memory");
    frame->savedPushBack = reading.pushBack;
    frame->savedTextMode = reading.textMode;
    frame->savedTextPosition = reading.textPosition;
    frame->savedDepth = savedDepth;
    frame->def = def;
    frame->next = reading.frames;
    reading.frames = frame;
    ++reading.openFrames;
    // The pending character belongs to the outer text; it waits in the frame and must not appear
    // inside the body.
    reading.pushBack = 0;
    reading.textMode = true;
    reading.textPosition = reinterpret_cast<const unsigned char *>(def->body);
    reading.depth = depth;
    def->flags |= MACRO_BEING_READ;
}

void pp_popMacroFrame() {
    MacroFrame *frame = reading.frames;
    if (!frame) return;
    reading.frames = frame->next;
    --reading.openFrames;
    reading.pushBack = frame->savedPushBack;
    reading.textMode = frame->savedTextMode;
    reading.textPosition = frame->savedTextPosition;
    // With no frame left, the reader is back in the file itself, which is depth 0.
    reading.depth = reading.frames ? frame->savedDepth : 0;
    // Fetched first, because the frame goes back to its pool on the next line.
    MacroDef *def = frame->def;
    fixedmem_free(frame);
    // Has to come before releaseUse, which may free the parameter text this call walks through. An
    // argument's own frame unbinds nothing.
    if (def->bindingDepth == 0 && def->parameters) pp_unbindMacroParams(def->parameters);
    def->flags &= ~MACRO_BEING_READ;
    releaseUse(def);
}

void pp_unbindMacroParams(const char *parameters) {
    const char *p = parameters;
    while (*p) {
        while (*p && !isNameChar(static_cast<unsigned char>(*p))) ++p;
        const char *start = p;
        while (isNameChar(static_cast<unsigned char>(*p))) ++p;
        if (p == start) break;
        std::string name(start, p);
        SymbolNode *symbol = symtab_find(name.c_str());
        if (!symbol) continue;
        // Unlinks just the newest binding of each name, stepping over ordinary definitions, so the
        // bindings of an outer call that uses the same parameter name stay in place.
        for (MacroDef **link = &symbol->macros; *link; link = &(*link)->shadowed) {
            if ((*link)->bindingDepth == 0) continue;
            MacroDef *binding = *link;
            *link = binding->shadowed;
            binding->shadowed = nullptr;
            // The argument's text may still be under a frame; then the record is only marked, and
            // popping that frame frees it.
            if (binding->useCount > 0) {
                binding->released = true;
            } else {
                releaseDef(binding);
            }
            break;
        }
    }
}

int pp_expansionDepth() { return reading.depth; }

} // namespace rescomp
