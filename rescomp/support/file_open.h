/* Opening files as the host names them: both separators, and existing
 * names matched without regard to case (winpath). A file that does not
 * exist yet is created under its name with '\' turned into '/'. The
 * compiler opens every C-runtime file through here (input, response files,
 * output, header, includes). */
#ifndef RESCOMP_SUPPORT_FILE_OPEN_H
#define RESCOMP_SUPPORT_FILE_OPEN_H

#include <cstdio>
#include <string>

namespace rescomp {

// The real name of an existing file or directory, or false.
bool file_resolveExisting(const char *name, std::string &real);
// The name a file opened for writing gets: the existing one it means, else
// the new name in its existing directory; false when the directory part
// does not exist.
bool file_resolveForWrite(const char *name, std::string &real);
// fopen over the resolved name; a mode with 'r' (and no '+') needs an
// existing file. Null as fopen would give.
FILE *file_open(const char *name, const char *mode);

} // namespace rescomp

#endif
