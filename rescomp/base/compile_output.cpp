/* The output file of a compile: its stream, the real name it was opened
 * under, and the rule that only a file this compile opened is deleted. */
#include "base/compile_output.h"

#include <cstdio>
#include <string>

#include "base/compile_settings.h"
#include "support/file_open.h"

namespace rescomp {

namespace {
DumpStream *outputStream = nullptr;
std::string openedName; // "" until this compile opened its output
} // namespace

CompileOutputOpening compile_openOutput() {
    DumpStream *stream = dumpstream_create(COMPILE_OUTPUT_BUFFER);
    if (!stream) return COMPILE_OUTPUT_NO_STREAM;
    std::string real;
    if (!compileSettings.outputName || !file_resolveForWrite(compileSettings.outputName, real))
        return COMPILE_OUTPUT_NO_FILE;
    if (!dumpstream_open(stream, real.c_str(), "w+b")) return COMPILE_OUTPUT_NO_FILE;
    outputStream = stream;
    openedName = real;
    return COMPILE_OUTPUT_OPENED;
}

DumpStream *compile_outputStream() { return outputStream && outputStream->file ? outputStream : nullptr; }

void compile_closeOutput() {
    if (outputStream) dumpstream_closeFile(outputStream);
}

void compile_discardOutput() {
    compile_closeOutput();
    if (!openedName.empty()) std::remove(openedName.c_str());
    openedName.clear();
}

void compile_forgetOutput() {
    outputStream = nullptr;
    std::string().swap(openedName);
}

} // namespace rescomp
