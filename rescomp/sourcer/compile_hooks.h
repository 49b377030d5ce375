/* The compile hooks: how the compiler's lexer, preprocessor, resource
 * statements and initializers fill the module's current database (the last
 * one created with apxSourcer_initDataBaseWithDupFlag) as a compile runs.
 * They take plain values, so they stand before the lexer; each does nothing
 * (or returns 0) when there is no current database. */
#ifndef RESCOMP_SOURCER_COMPILE_HOOKS_H
#define RESCOMP_SOURCER_COMPILE_HOOKS_H

#include <cstdint>

namespace rescomp::sourcer {

// The value type that opens a header field in sourcer_noteValue.
constexpr uint32_t kHeaderFieldValueType = 0x80000000u;

int sourcer_addInputFile(const char *fileName);
// Makes the first file of that name current; returns the current index.
int32_t sourcer_setCurrentFile(const char *fileName);
int32_t sourcer_getCurrentFileIndex();
// One expansion of a macro: its name, where its definition stands, its
// body and whether it takes parameters. 0, or the failure of adding it.
int sourcer_noteMacroUse(const char *name, uint32_t fileIndex, uint32_t line, const char *body,
                         bool takesParameters);
void sourcer_beginStatement();
int sourcer_beginRscRec(uint32_t classId, uint32_t rscId, const char *alias, uint32_t line);
void sourcer_setRscRecAlias(const char *alias);
int sourcer_endRscRec(uint32_t endLine);
// A value of the initializer (a string comes from the text buffer when
// `value` is null), or kHeaderFieldValueType to open a nested level.
void sourcer_noteValue(uint32_t line, uint32_t valueType, const void *value);
void sourcer_endHeaderField();
void sourcer_resetText();
void sourcer_appendText(const char *bytes, int32_t count);
// Re-sorts the macros by name; 0, or -1 without memory (the old order stays).
int sourcer_resortMacros();
void sourcer_enterNestedMacro();

} // namespace rescomp::sourcer

#endif
