/* compile_exit and compile_fatal: the clean-up and the exception that
 * carries a compile's status back to its return point. */
#include "base/compile_exit.h"

#include "base/compile_output.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {
CompileCleanup cleanupHook = nullptr;
}

void compile_setCleanup(CompileCleanup cleanup) { cleanupHook = cleanup; }

void compile_exit(int status) {
    if (cleanupHook) cleanupHook();
    throw CompileExitSignal{status == 0 ? COMPILE_SUCCESS_MARKER : status};
}

void compile_fatal(const char *message) {
    diag_setErrorsSeen();
    if (compileSettings.verboseCount != 0 && compileSettings.progressMarks != 0)
        messageBufferAppend("%s", "\n");
    messageBufferAppend("%s(%d): %s\n", diag_currentFileName(), diag_currentLine(), message ? message : "");
    if (compileSettings.writeOutput) compile_discardOutput();
    compile_exit(1);
}

void compile_fatalForLibrary(const char *message) { compile_fatal(message); }

} // namespace rescomp
