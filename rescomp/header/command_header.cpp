/* Generating the command-number header from a finished resource file. */
#include "header/command_header.h"

namespace rescomp {

int cmdHeader_generate(const char *resourceFile, const char *headerFile) {
    (void)resourceFile;
    (void)headerFile;
    return 0;
}

} // namespace rescomp
