/* The compile's clean-up (the rest of the driver follows in this file). */
#include "driver/compile_driver.h"

#include "driver/compile_output.h"
#include "driver/compile_pools.h"
#include "lex/preprocessor.h"
#include "lex/tokenizer.h"
#include "sourcer/compile_hooks.h"
#include "support/dump_stream.h"
#include "support/library_reports.h"

namespace rescomp {

const char kCompilerBanner[] = "05.05.01.57 ";

namespace {
FILE *inputFile = nullptr;
} // namespace

FILE *compile_inputFile() { return inputFile; }
void compile_inputClosed() { inputFile = nullptr; }

void compile_cleanup() {
    if (inputFile) std::fclose(inputFile);
    inputFile = nullptr;
    compile_releaseBumpPool();
    compile_releaseElementPools();
    pp_cleanup();
    compile_releaseStringPool();
    // Resource writer: release the type table here.
    dumpstream_closeAll();
    compile_forgetOutput();
    sourcer::sourcer_resortMacros();
    lex_cleanup();
    library_setReporters(nullptr, nullptr);
}

} // namespace rescomp
