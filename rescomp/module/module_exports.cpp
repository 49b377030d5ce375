/* The exports of the mkresdlm module: initialize, the compile, the sourcer
 * database functions and the message buffer. Each forwards to the layer that does
 * the work; nothing else of the module is visible, and the test build adds
 * the hooks of test_hooks.cpp. */
#include <cstdarg>

#include "apx_sourcer.h"
#include "apxapi.h"
#include "driver/compile_driver.h"
#include "sourcer/sourcer_api.h"
#include "support/message_buffer.h"

using namespace rescomp;

extern "C" {

// Gives the module its C entry points as thin wrappers that keep no state of their own. The
// apxSourcer functions pass their arguments on and hand back the inner result unchanged, so
// argument checks and the meaning of return values lie with compile_entry and the sourcer
// namespace. The print functions share one message buffer instead: dlmprint_init resets it,
// printing appends to it and dlmprint_getBufferPtr gives its text. C linkage keeps the exported
// names free of C++ mangling, so they can be looked up as written. This first export ignores its
// arguments and gives 0.
APX_EXPORT int initialize(char *, char *, DlmModuleHandle) { return 0; }

// ---- Compiling ----
APX_EXPORT int apxSourcer_compile(SourcerDb **db, int argc, char **argv) {
    return compile_entry(db, argc, argv);
}

// ---- Creating and releasing ----
APX_EXPORT int apxSourcer_initDataBase(SourcerDb **db) { return sourcer::initDataBaseWithDupFlag(db, 1); }
// The general form of apxSourcer_initDataBase, which takes the same path with the flag fixed at 1.
// A change in the inner function therefore reaches both exports.
APX_EXPORT int apxSourcer_initDataBaseWithDupFlag(SourcerDb **db, int32_t duplicates) {
    return sourcer::initDataBaseWithDupFlag(db, duplicates);
}
APX_EXPORT int apxSourcer_createDataBaseIndex(SourcerDb **index, SourcerDb *source, int32_t kind,
                                              int32_t macros, int32_t resources) {
    return sourcer::createDataBaseIndex(index, source, kind, macros, resources);
}
APX_EXPORT void apxSourcer_destroyDataBase(SourcerDb *db) { sourcer::destroyDataBase(db); }

// ---- Files ----
APX_EXPORT int apxSourcer_addFile(SourcerDb *db, const char *fileName) {
    return sourcer::addFile(db, fileName);
}
APX_EXPORT const char *apxSourcer_getFileName(SourcerDb *db, int32_t index) {
    return sourcer::getFileName(db, index);
}
APX_EXPORT int apxSourcer_getFileAttrs(uint32_t *value, SourcerDb *db, int32_t index) {
    return sourcer::getFileAttrs(value, db, index);
}
APX_EXPORT int apxSourcer_setFileAttrs(SourcerDb *db, int32_t index, uint32_t value) {
    return sourcer::setFileAttrs(db, index, value);
}

// ---- Macros ----
APX_EXPORT int apxSourcer_addMacro(SourcerMacro **stored, SourcerDb *db, SourcerMacro *macro) {
    return sourcer::addMacro(stored, db, macro);
}
APX_EXPORT SourcerMacro *apxSourcer_findMacro(SourcerDb *db, const char *name, int32_t n) {
    return sourcer::findMacro(db, name, n);
}
APX_EXPORT void apxSourcer_deleteMacro(SourcerDb *db, SourcerMacro *macro) {
    sourcer::deleteMacro(db, macro);
}
APX_EXPORT int apxSourcer_traverseMacros(SourcerDb *db, ProgramFunctionRef function, void *argument) {
    return sourcer::traverseMacros(db, function, argument);
}

// ---- Resource records ----
APX_EXPORT int apxSourcer_initRscRec(SourcerRscRec **current, SourcerDb *db, uint32_t type, uint32_t rscId,
                                     const char *alias, uint32_t startLine, const char *macroName,
                                     int32_t macroFlagged) {
    return sourcer::initRscRec(current, db, type, rscId, alias, startLine, macroName, macroFlagged);
}
APX_EXPORT SourcerField *apxSourcer_addHeaderField(SourcerDb *db, SourcerFieldVector *vector) {
    return sourcer::addHeaderField(db, vector);
}
APX_EXPORT int apxSourcer_finishHeaderField(SourcerDb *db) { return sourcer::finishHeaderField(db); }
// The unnamed int32_t is part of the exported signature but is not passed on. It has to stay in
// its place, or the arguments after it would shift for callers already built.
APX_EXPORT SourcerField *apxSourcer_addDataField(SourcerDb *db, int32_t, uint32_t valueType,
                                                 const void *value, const char *macroName,
                                                 int32_t macroFlagged, SourcerFieldVector *vector) {
    return sourcer::addDataField(db, valueType, value, macroName, macroFlagged, vector);
}
APX_EXPORT int apxSourcer_addRscRecToDb(SourcerRscRec **stored, SourcerDb *db, uint32_t endLine) {
    return sourcer::addRscRecToDb(stored, db, endLine);
}
APX_EXPORT int apxSourcer_reAddRscRec(SourcerRscRec **stored, SourcerDb *db, SourcerRscRec *record) {
    return sourcer::reAddRscRec(stored, db, record);
}
APX_EXPORT SourcerRscRec *apxSourcer_findRscRec(SourcerDb *db, uint32_t type, uint32_t rscId,
                                                const char *alias) {
    return sourcer::findRscRec(db, type, rscId, alias);
}
APX_EXPORT SourcerRscRec *apxSourcer_deleteRscRec(SourcerDb *db, SourcerRscRec *record) {
    return sourcer::deleteRscRec(db, record);
}
APX_EXPORT int apxSourcer_traverseRscRecs(SourcerDb *db, ProgramFunctionRef function, void *argument) {
    return sourcer::traverseRscRecs(db, function, argument);
}

// ---- Strings ----
APX_EXPORT char *apxSourcer_allocString(SourcerDb *db, uint32_t size) {
    return sourcer::allocString(db, size);
}
APX_EXPORT int apxSourcer_deleteString(SourcerDb *db, char *string) {
    return sourcer::deleteString(db, string);
}

// ---- Message buffer ----
APX_EXPORT int dlmprint_init(void) {
    messageBufferReset();
    return 0;
}
APX_EXPORT char *dlmprint_getBufferPtr(void) { return messageBufferText(); }
// The caller started the argument list and must end it with va_end. After this call it must not
// read more arguments from the list. The result is 0, not the character count that vprintf gives.
APX_EXPORT int stdout_vprintf(const char *format, va_list arguments) {
    messageBufferAppendV(format, arguments);
    return 0;
}
// Starts and ends its own argument list around the append, as each va_start needs its va_end in
// the same function. Nothing is written to standard output here; the text goes to the buffer.
APX_EXPORT int stdout_printf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    messageBufferAppendV(format, arguments);
    va_end(arguments);
    return 0;
}
// Appends to the same buffer as stdout_printf, so both kinds of text stand there in the order of
// the calls and carry no mark of which function wrote them.
APX_EXPORT int stderr_printf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    messageBufferAppendV(format, arguments);
    va_end(arguments);
    return 0;
}

} // extern "C"
