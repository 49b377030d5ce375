/* Pragmas: the #pragma dispatcher, the pragma table and its handlers
 * (warning controls, Version, Ident, translate, alias, pointerToNative,
 * removeBlt, suppressREQCmds, and rows accepted without effect), and the
 * state they leave for the rest of the compile. The preprocessor calls the
 * dispatcher with a directive's text; the dispatcher searches the pragma
 * table, then the data-property table, then the platform table
 * (data/data_props.h). Version and Ident go into the driver's
 * compileSettings (headerVersion, identText), which the resource writer
 * reads; the pending alias is read and used up by the resource writer and
 * the resource statements. */
#ifndef RESCOMP_PRAGMA_PRAGMAS_H
#define RESCOMP_PRAGMA_PRAGMAS_H

#include <cstdint>

namespace rescomp {

// At every compile start: warning controls at their defaults with empty
// stacks, translation off, no pending alias.
void pragma_resetForCompile();

// The dispatcher: text is the directive's text after "pragma".
void pp_doPragma(const char *text);

// alias: also called by the extended-attribute compiler with the owner's
// type id text. The text must begin with a double quote.
void pragma_alias(const char *text);
// The pending alias ("" when none); consumed by clearing it.
const char *pragma_pendingAlias();
void pragma_clearPendingAlias();

// The translation table of the translate pragma, and whether it is on.
bool pragma_translationOn();
uint8_t pragma_translate(uint8_t byte);

// Warning-control levels (0 ignore, 1 warn, 2 error).
enum PragmaWarningControl {
    WARN_INCOMPATIBLE_POINTER_PARAMETERS,
    WARN_INCOMPATIBLE_POINTERS,
    WARN_INCOMPATIBLE_RETURN,
    WARN_UNDECLARED_FUNCTION,
    WARN_NO_ANSI_DECLARATION,
    WARN_NO_RETURN_STATEMENT,
    WARN_CONTROL_COUNT
};
int pragma_warningLevel(PragmaWarningControl control);

} // namespace rescomp

#endif
