/* The compile's clean-up (the rest of the driver follows in this file). */
#include "driver/compile_driver.h"

#include "driver/compile_output.h"
#include "driver/compile_pools.h"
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
    // Preprocessor: release its two pools here.
    compile_releaseStringPool();
    // Resource writer: release the type table here.
    dumpstream_closeAll();
    compile_forgetOutput();
    sourcer::sourcer_resortMacros();
    // Tokenizer: free its text buffer here.
    library_setReporters(nullptr, nullptr);
}

} // namespace rescomp
