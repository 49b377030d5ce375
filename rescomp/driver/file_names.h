/* File names of the compile: where a name's extension begins, and a name
 * with a default extension. The driver supplies ".r", ".rsc" and ".h" with
 * them; nothing here touches the file system. */
#ifndef RESCOMP_DRIVER_FILE_NAMES_H
#define RESCOMP_DRIVER_FILE_NAMES_H

#include <cstddef>

namespace rescomp {

// The last '.' after the last '/', ':' or '\' of the name; without one,
// the position of the terminating NUL.
const char *fname_findExtension(const char *name);
// out (of outSize bytes) receives name with the extension appended when it
// has none; with a null name, otherName with its extension replaced (or
// appended). 0, or -1 when the result does not fit (out is then "").
int fname_setDefaultExtension(char *out, size_t outSize, const char *name, const char *otherName,
                              const char *extension);

} // namespace rescomp

#endif
