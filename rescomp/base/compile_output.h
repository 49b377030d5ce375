/* The compile's output file (-o): opened for the resource writer through a
 * 4096-byte output stream, closed at the finish, and discarded on a fatal
 * end or after errors. Only a file that this compile opened is ever
 * deleted, under the real name it was opened with. */
#ifndef RESCOMP_BASE_COMPILE_OUTPUT_H
#define RESCOMP_BASE_COMPILE_OUTPUT_H

#include "support/dump_stream.h"

namespace rescomp {

enum { COMPILE_OUTPUT_BUFFER = 4096 };

enum CompileOutputOpening { COMPILE_OUTPUT_OPENED, COMPILE_OUTPUT_NO_STREAM, COMPILE_OUTPUT_NO_FILE };

// Creates a stream and opens the output name through it for binary reading
// and writing, truncating the file; which of the two failed, if any.
CompileOutputOpening compile_openOutput();
// The stream of the open output, or null.
DumpStream *compile_outputStream();
// Closes the output file (the stream no longer refers to it).
void compile_closeOutput();
// Closes the output file if it is open and deletes it when this compile
// opened it.
void compile_discardOutput();
// Forgets the output of this compile (clean-up; streams are closed there).
void compile_forgetOutput();

} // namespace rescomp

#endif
