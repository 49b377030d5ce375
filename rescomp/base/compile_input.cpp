/* The main input file of the compile under way. */
#include "base/compile_input.h"

namespace rescomp {

namespace {
FILE *mainInput = nullptr;
}

FILE *compile_inputFile() { return mainInput; }
void compile_holdInput(FILE *file) { mainInput = file; }
void compile_inputClosed() { mainInput = nullptr; }

void compile_closeInput() {
    if (mainInput) std::fclose(mainInput);
    mainInput = nullptr;
}

} // namespace rescomp
