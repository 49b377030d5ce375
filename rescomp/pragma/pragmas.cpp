/* The #pragma dispatcher and the pragma table: warning controls, Version,
 * Ident, translate, alias, pointerToNative, removeBlt, suppressREQCmds and
 * the rows accepted without effect. The data-property and platform rows
 * live with the data properties (data/data_props.cpp); this file only
 * searches their tables after its own. */
#include "pragma/pragmas.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apx_resource.h"
#include "base/compile_exit.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "data/data_props.h"
#include "data/name_table.h"
#include "lex/preprocessor.h"
#include "lex/symbol_table.h"
#include "parse/declarations.h"
#include "parse/expr_semantics.h"

namespace rescomp {

namespace {

constexpr int kPushLimit = 10;
constexpr size_t kNameLimit = 255;
constexpr uint32_t kTranslationType = 0x43586C74; // "CXlt"
constexpr int32_t kTranslationId = -1;
constexpr int kTranslationSize = 256;

// depth counts the saved levels and stays between 0 and kPushLimit, so the newest saved level is
// stack[depth - 1].
struct WarningControl {
    int level;
    int stack[kPushLimit];
    int depth;
};

constexpr int kDefaultLevels[WARN_CONTROL_COUNT] = {1, 1, 1, 0, 0, 1};

// The translation bytes mean something only while translationOn is set, since turning translation
// off does not clear them.
struct PragmaState {
    WarningControl controls[WARN_CONTROL_COUNT];
    uint8_t translation[kTranslationSize];
    bool translationOn;
    std::string pendingAlias;
};
PragmaState state;

// The cast is needed because passing a negative char to isspace is undefined.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

const char *skipSpace(const char *text) {
    while (*text && isSpace(*text)) ++text;
    return text;
}

void warnHere(const char *text) { diag_warning(text, diag_currentLine()); }

// Formats one argument into a message (names are bounded in the format).
void warnWithName(const char *format, const char *name) {
    char message[400];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(message, sizeof message, format, name);
#pragma GCC diagnostic pop
    warnHere(message);
}

// The expression code is handed this level as a value, so it has to be sent again after every
// change to the control.
void syncIncompatiblePointers() {
    expr_setIncompatiblePointersLevel(state.controls[WARN_INCOMPATIBLE_POINTERS].level);
}

// ---- warning controls ----

int settingOf(const std::string &setting) {
    // Levels are 0 to 2 and the other results are negative, so the caller can test for a level
    // with value >= 0. Case is ignored, and an empty setting falls through to -2.
    if (::strcasecmp(setting.c_str(), "ignore") == 0) return 0;
    if (::strcasecmp(setting.c_str(), "warn") == 0) return 1;
    if (::strcasecmp(setting.c_str(), "error") == 0) return 2;
    if (::strcasecmp(setting.c_str(), "pop") == 0) return -1;
    return -2;
}

// Accepts an optional '=', an optional "push", then one setting. For example, "= push error" at
// level 1 saves 1 and sets the level to 2, and a later "pop" brings back 1.
void setWarningLevel(WarningControl &control, const char *rest) {
    std::string text(rest);
    for (char &c : text)
        if (isSpace(c)) c = ' ';
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) at = text.size();
    if (at < text.size() && text[at] == '=') ++at;
    while (at < text.size() && text[at] == ' ') ++at;
    std::string setting = text.substr(at);
    bool push = false;
    // A blank means two words, and the first of them must be "push". Any other first word draws a
    // warning but is still used as the setting, and what follows it is dropped.
    if (size_t blank = setting.find(' '); blank != std::string::npos) {
        std::string first = setting.substr(0, blank);
        if (::strcasecmp(first.c_str(), "push") == 0) {
            push = true;
            size_t next = setting.find_first_not_of(' ', blank);
            setting = next == std::string::npos ? std::string() : setting.substr(next);
        } else {
            warnHere("Expected \"push\".");
            setting = first;
        }
    }
    int value = settingOf(setting);
    if (value == -1) {
        if (control.depth == 0)
            warnHere("cannot pop, nothing is pushed");
        else
            control.level = control.stack[--control.depth];
    } else if (value == -2) {
        warnHere("Expected \"pop\", \"ignore\", \"warn\", or \"error\"");
    }
    // The push comes before the new level is stored, so it saves the old one. An unknown setting
    // after "push" still saves the current level, which keeps a later pop balanced. With ten
    // levels saved nothing more is pushed, yet the new level still takes effect.
    if (push) {
        if (control.depth == kPushLimit)
            warnHere("Cannot push, too many pushed already");
        else
            control.stack[control.depth++] = control.level;
    }
    if (value >= 0) control.level = value;
}

// The control is a template argument because table rows hold plain function pointers; each
// instance is a handler bound to one control.
template <int Control>
void pragmaWarningControl(const char *rest, const void *) {
    setWarningLevel(state.controls[Control], rest);
    syncIncompatiblePointers();
}

// ---- resource file header ----

void pragmaVersion(const char *rest, const void *) {
    const char *text = skipSpace(rest);
    // Only the first character is checked; strtoul then reads up to the first character that is
    // not a hexadecimal digit. An "0x" prefix is accepted, so both 500 and 0x500 give 1280.
    if (!std::isxdigit(static_cast<unsigned char>(*text))) {
        diag_error("Hexadecinmal Version expected.");
        return;
    }
    compileSettings.headerVersion =
        static_cast<int32_t>(static_cast<uint32_t>(std::strtoul(text, nullptr, 16)));
}

void pragmaIdent(const char *rest, const void *) {
    const char *text = skipSpace(rest);
    if (!*text) {
        diag_error("Ident string for resource file expected.");
        return;
    }
    // The quotes are stored too and come off only when the header is rewritten. The "%s" keeps
    // percent signs in the text from being read as a format, and a text that is too long is cut to
    // fit.
    std::snprintf(compileSettings.identText, sizeof compileSettings.identText, "%s", text);
}

void pragmaSuppressReqCommands(const char *, const void *) { compileSettings.rootCommandMacros = false; }

// A row with this handler makes its name known, so the directive does not end in the "not
// recognized" warning.
void pragmaNoEffect(const char *, const void *) {}

// ---- translate ----

void translationIgnored(const char *why) {
    warnHere(why);
    warnHere("#pragma directive ignored.");
    // A failed translate also switches off a table that an earlier translate had loaded.
    state.translationOn = false;
}

// The file name between the opening and the last double quote, or "".
std::string quotedFileName(const char *text) {
    // text must point at the opening quote, so the search starts one character later and cannot
    // find that quote again. Quotes inside the name are kept, because the last one closes it.
    const char *close = std::strrchr(text + 1, '"');
    if (!close) return std::string();
    std::string name(text + 1, close);
    if (name.size() > kNameLimit) name.resize(kNameLimit);
    return name;
}

// Opens the name, else each -t directory with it; fatal when none opens.
RscFileHandle openTranslationFile(const std::string &name) {
    RscFileHandle handle = 0;
    if (apxResource_openFile(&handle, name.c_str(), 0) == 0) return handle;
    std::string tried = name;
    for (int i = 0; i < compileSettings.translationDirCount; ++i) {
        std::string directory = compileSettings.translationDirs[i];
        tried = directory;
        // A separator is added unless the directory already ends in one or in a drive colon:
        // "tables" needs it, "C:" does not.
        if (!directory.empty() && directory.back() != ':' && directory.back() != '\\') tried += '\\';
        tried += name;
        if (apxResource_openFile(&handle, tried.c_str(), 0) == 0) return handle;
    }
    // Names the last path tried. compile_fatal does not return, which is why no return follows it.
    std::string message = "Cannot load translation resource file:\n" + tried + ".";
    compile_fatal(message.c_str());
}

void pragmaTranslate(const char *rest, const void *) {
    const char *text = skipSpace(rest);
    if (*text != '"') {
        translationIgnored("Translation file name expected.");
        return;
    }
    std::string name = quotedFileName(text);
    if (name.empty()) {
        translationIgnored("Translation file name expected in quotes.");
        return;
    }
    RscFileHandle handle = openTranslationFile(name);
    void *table = apxResource_load(handle, kTranslationType, kTranslationId);
    uint32_t size = 0;
    // The size test protects the copy below, which always reads 256 bytes; a larger resource is
    // accepted and its remaining bytes are ignored.
    if (table && apxResource_query(&size, table, 1) == 0 && size >= kTranslationSize) {
        // Copied into the state because the loaded block is freed a few lines further down.
        std::memcpy(state.translation, table, kTranslationSize);
        state.translationOn = true;
    } else {
        translationIgnored("Cannot load character translate table.");
    }
    apxResource_free(table);
    apxResource_closeFile(handle);
}

// ---- alias ----

void pragmaAliasRow(const char *rest, const void *) { pragma_alias(rest); }

// ---- declarations ----

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A name: a letter, then letters, digits and '_'; at most 255 are kept.
std::string scanPragmaIdentifier(const char *&cursor) {
    std::string name;
    while (isLetter(*cursor) || std::isdigit(static_cast<unsigned char>(*cursor)) || *cursor == '_') {
        // Characters past the limit are dropped but the cursor still passes them, so the caller
        // resumes after the whole name.
        if (name.size() < kNameLimit) name += *cursor;
        ++cursor;
    }
    return name;
}

void markNativeFunctionPointer(const std::string &name) {
    SymbolNode *symbol = symtab_find(name.c_str());
    SymbolDecl *decl = symbol ? symbol->decl : nullptr;
    char message[400];
    if (!decl || decl->kind != DECL_TYPEDEF) {
        std::snprintf(message, sizeof message, "'%s': expected a typedef", name.c_str());
        diag_errorMajor(message);
        return;
    }
    TypeNode *type = decl->type;
    // Pointers and arrays share KIND_POINTER, so the count must be tested too: 0 is a pointer,
    // while 5 would be an array of five.
    if (!type || type->kind != KIND_POINTER || type->count != COUNT_POINTER || !type->base ||
        type->base->kind != KIND_FUNCTION) {
        std::snprintf(message, sizeof message, "'%s': expected a function-pointer typedef", name.c_str());
        diag_errorMajor(message);
        return;
    }
    // The flag goes on the function node, not on the pointer, so every type that reaches this same
    // node sees it.
    type->base->flags |= TYPE_FLAG_NATIVE_FUNCTION;
}

void pragmaPointerToNative(const char *rest, const void *) {
    const char *cursor = skipSpace(rest);
    if (*cursor == '(') cursor = skipSpace(cursor + 1);
    // Reads lists such as "(FnA, FnB)", where the parentheses and commas are optional. Testing for
    // a letter first means each pass consumes at least one character; a closing parenthesis or the
    // end of the text stops the loop.
    while (isLetter(*cursor)) {
        markNativeFunctionPointer(scanPragmaIdentifier(cursor));
        cursor = skipSpace(cursor);
        if (*cursor == ',') cursor = skipSpace(cursor + 1);
    }
}

// Declaration kinds of built-in declarations that removeBlt takes away.
bool isBuiltinKind(int32_t kind) { return kind == 1 || kind == 2 || kind == 10; }

void pragmaRemoveBuiltin(const char *rest, const void *) {
    const char *name = rest;
    while (*name == ' ' || *name == '\t') ++name;
    SymbolNode *symbol = *name ? symtab_find(name) : nullptr;
    if (symbol && symbol->decl && isBuiltinKind(symbol->decl->kind)) {
        // The symbol stays in the table without a declaration, so code that checks decl treats the
        // name as undeclared.
        symbol->decl = nullptr;
        warnWithName("builtin (%.255s) was removed", name);
        return;
    }
    warnWithName("builtin (%.255s) not found", name);
}

// The searcher receives no row count, so the null row must stay last. The third column is unused
// by these handlers, which ignore their second parameter.
const NameTableRow kPragmaTable[] = {
    {"apxWarningsOn", pragmaNoEffect, nullptr},
    {"apxWarningsOff", pragmaNoEffect, nullptr},
    {"noAnsiDeclOn", pragmaNoEffect, nullptr},
    {"noAnsiDeclOff", pragmaNoEffect, nullptr},
    {"noDeclOn", pragmaNoEffect, nullptr},
    {"noDeclOff", pragmaNoEffect, nullptr},
    {"resourceID", pragmaNoEffect, nullptr},
    {"Version", pragmaVersion, nullptr},
    {"Ident", pragmaIdent, nullptr},
    {"translate", pragmaTranslate, nullptr},
    {"alias", pragmaAliasRow, nullptr},
    {"pointerToNative", pragmaPointerToNative, nullptr},
    {"krvOnlyOn", pragmaNoEffect, nullptr},
    {"krvOnlyOff", pragmaNoEffect, nullptr},
    {"removeBlt", pragmaRemoveBuiltin, nullptr},
    {"unsignedDivide", pragmaNoEffect, nullptr},
    {"options", pragmaNoEffect, nullptr},
    {"suppressREQCmds", pragmaSuppressReqCommands, nullptr},
    {"dumpOapxInterface", pragmaNoEffect, nullptr},
    {"incompatiblePointerParameters", pragmaWarningControl<WARN_INCOMPATIBLE_POINTER_PARAMETERS>, nullptr},
    {"incompatiblePointers", pragmaWarningControl<WARN_INCOMPATIBLE_POINTERS>, nullptr},
    {"incompatibleReturn", pragmaWarningControl<WARN_INCOMPATIBLE_RETURN>, nullptr},
    {"undeclaredFunction", pragmaWarningControl<WARN_UNDECLARED_FUNCTION>, nullptr},
    {"noAnsiDeclaration", pragmaWarningControl<WARN_NO_ANSI_DECLARATION>, nullptr},
    {"noReturnStatement", pragmaWarningControl<WARN_NO_RETURN_STATEMENT>, nullptr},
    {nullptr, nullptr, nullptr},
};

// The first table that takes a word wins, so a name in kPragmaTable hides the same name in the two
// data tables.
const NameTableRow *const kSearchedTables[] = {kPragmaTable, dataFormat_propertyPragmas,
                                               dataFormat_platformTable};

} // namespace

void pragma_resetForCompile() {
    pp_setPragmaHandler(pp_doPragma);
    for (int i = 0; i < WARN_CONTROL_COUNT; ++i) state.controls[i] = WarningControl{kDefaultLevels[i], {}, 0};
    std::memset(state.translation, 0, sizeof state.translation);
    state.translationOn = false;
    state.pendingAlias.clear();
    state.pendingAlias.shrink_to_fit();
    // Must follow the loop above, since it sends on the level just reset.
    syncIncompatiblePointers();
}

void pp_doPragma(const char *text) {
    if (!text) return;
    const char *word = skipSpace(text);
    if (!*word) return;
    // The word is not terminated: length marks its end, and the rest of the directive follows it
    // in the same text.
    size_t length = 0;
    while (word[length] && !isSpace(word[length])) ++length;
    for (const NameTableRow *table : kSearchedTables)
        if (nameTable_dispatch(table, word, length) == 0) return;
    warnHere("pragma not recognized.");
}

void pragma_alias(const char *text) {
    const char *start = skipSpace(text ? text : "");
    if (*start != '"') {
        warnHere("alias name could not be parsed.");
        warnHere("#pragma directive ignored.");
        return;
    }
    ++start;
    const char *close = std::strrchr(start, '"');
    // Replaces an alias that has not been used yet. Without a closing quote the rest of the text
    // is taken, whereas the failure path above leaves the earlier alias in place.
    state.pendingAlias = close ? std::string(start, close) : std::string(start);
}

// The pointer goes into the stored string, so it must not be kept across a new alias or a clear.
const char *pragma_pendingAlias() { return state.pendingAlias.c_str(); }
void pragma_clearPendingAlias() { state.pendingAlias.clear(); }

bool pragma_translationOn() { return state.translationOn; }
uint8_t pragma_translate(uint8_t byte) { return state.translation[byte]; }

int pragma_warningLevel(PragmaWarningControl control) {
    // An unknown control reads as ignored.
    if (control < 0 || control >= WARN_CONTROL_COUNT) return 0;
    return state.controls[control].level;
}

} // namespace rescomp
