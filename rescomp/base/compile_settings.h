/* The per-compile settings: what the command-line switches and a few
 * pragmas choose, and the progress-mark count of the verbose statement
 * loop. Module-wide, back at their defaults (compile_resetSettings) at the
 * start of every compile. The driver fills them; the lexer, preprocessor,
 * pragmas and statement loop read them (and the pragmas set the version,
 * the identification text and root-level command macros). Names are words
 * of the compile's argument vector, which lives until the compile's
 * clean-up. */
#ifndef RESCOMP_BASE_COMPILE_SETTINGS_H
#define RESCOMP_BASE_COMPILE_SETTINGS_H

#include <cstdint>

namespace rescomp {

enum {
    COMPILE_MAX_DIRECTORIES = 39,
    COMPILE_INPUT_NAME_SIZE = 128, // 127 characters and the NUL
    COMPILE_IDENT_SIZE = 66        // 65 characters and the NUL
};

struct CompileSettings {
    int verboseCount;        // -v, each adds 1
    int echoCount;           // -p adds 1; -pi sets 0
    bool includeTrace;       // -pi
    bool includeAgain;       // -zi: a resolved file may be included again
    bool dataDefsAsText;     // -zs
    bool rootCommandMacros;  // on; -c and the pragma suppressREQCmds switch it off
    bool writeOutput;        // -o
    const char *outputName;  // -o
    bool generateHeader;     // -h, -ho
    const char *headerName;  // -ho; null: the input name with ".h"
    bool dataDefAtEachClass; // -r
    int includeDirCount;
    const char *includeDirs[COMPILE_MAX_DIRECTORIES]; // -i
    int translationDirCount;
    const char *translationDirs[COMPILE_MAX_DIRECTORIES]; // -t
    char inputName[COMPILE_INPUT_NAME_SIZE];              // "" until named
    int32_t headerVersion;                                // pragma Version; 0 none
    char identText[COMPILE_IDENT_SIZE];                   // pragma Ident; "" none
    int progressMarks;                                    // marks on the verbose progress line
};

extern CompileSettings compileSettings;

void compile_resetSettings();

} // namespace rescomp

#endif
