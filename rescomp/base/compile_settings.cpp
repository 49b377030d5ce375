/* The per-compile settings and their defaults. */
#include "base/compile_settings.h"

namespace rescomp {

CompileSettings compileSettings;

void compile_resetSettings() {
    compileSettings = CompileSettings{};
    compileSettings.rootCommandMacros = true;
}

} // namespace rescomp
