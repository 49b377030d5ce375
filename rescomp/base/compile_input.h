/* The compile's main input file while it is open: the driver opens it, the
 * preprocessor reads it and closes it at its end, and clean-up closes it
 * when the compile ended before that. Each close happens once. */
#ifndef RESCOMP_BASE_COMPILE_INPUT_H
#define RESCOMP_BASE_COMPILE_INPUT_H

#include <cstdio>

namespace rescomp {

// The main input while it is open, or null.
FILE *compile_inputFile();
// The driver hands over the file it opened (null: none).
void compile_holdInput(FILE *file);
// The preprocessor closed the main input itself.
void compile_inputClosed();
// Clean-up: closes the main input if it is still open.
void compile_closeInput();

} // namespace rescomp

#endif
