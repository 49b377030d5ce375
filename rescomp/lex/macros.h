/* The macro engine: definitions made by #define, by the compile driver
 * (`resource`, -d) and at start-up; removal by #undef; and expansion, in
 * which a macro's body and its arguments are fed to the tokenizer through
 * the preprocessor's character source. Arguments are bound to parameter
 * names as temporary definitions tagged with the expansion depth. */
#ifndef RESCOMP_LEX_MACROS_H
#define RESCOMP_LEX_MACROS_H

#include <cstdint>

namespace rescomp {

struct SymbolNode;

enum : uint32_t { MACRO_BEING_READ = 1 };

// One definition or argument binding (pool element; texts in the string
// heap, built-in texts owned by the preprocessor).
struct MacroDef {
    char *parameters;   // null: object-like; "": empty parentheses; else "a, b"
    char *body;         // replacement text
    int bindingDepth;   // 0 for a definition; the expansion depth of a binding
    MacroDef *shadowed; // the next older entry of the name's chain
    uint32_t flags;     // MACRO_BEING_READ while its text is read
    int line;           // #define's line, else 0
    int fileIndex;      // the sourcer's file index at the #define, else 0
    uint32_t useCount;  // expansions of it still open (kept alive until 0)
    bool builtIn;       // one of __LINE__, __FILE__, __DATE__, __TIME__
    bool released;      // replaced or undefined while still being read
};

// Defines name (parameters as above, null body = empty) as a real
// definition, warning when the body differs from the one it replaces.
MacroDef *pp_defineMacro(const char *name, const char *parameters, const char *body);
// The driver's -d: "name" or "name=value" (the text after the first '=').
void pp_defineFromSwitch(const char *text);
// The #define and #undef directives, given the text after the word.
void pp_doDefine(const char *text);
void pp_doUndef(const char *text);
// `winNT`, `win32`, `_VISCXX`, `_X86_` as "(1)".
void pp_defineTargetMacros();
// Whether the name has a definition (entering it when new).
int pp_isDefined(const char *name);
// The definition that applies to the symbol, or null; reports a recursive
// real definition and goes on down the chain.
MacroDef *pp_findApplicable(SymbolNode *symbol);
// Starts reading a definition in place of its name.
void pp_expandMacro(SymbolNode *symbol, MacroDef *def);
// Removes the newest binding of each parameter name.
void pp_unbindMacroParams(const char *parameters);
// Releases a definition and every older one of its chain.
void pp_freeMacroChain(MacroDef *def);

// The current expansion depth (0 outside every expansion).
int pp_expansionDepth();

// Per-compile start and end of the macro engine (pp_init and clean-up).
void macros_init();
void macros_cleanup();

} // namespace rescomp

#endif
