/* File names. The host takes both '/' and '\' as separators and matches
 * file names without regard to case, as the target platform does. */
#ifndef APX_FILE_H
#define APX_FILE_H

#include "apx_types.h"

APX_BEGIN_DECLS
/* Splits a file name into device ("C:" or empty), directory (with its
 * trailing separator), base name and extension (with its dot). Any output
 * may be null; each one receives at most its APX_MAX_* size. */
int apxFile_parseName(const char *fileName, char *device, char *directory, char *name, char *extension);

/* Joins the parts (any may be null or empty) into `fileName`, which holds
 * APX_MAX_FILE_LENGTH bytes: a separator is put after a directory that has
 * none, a dot before an extension that has none. Returns 0, or APX_ERROR
 * when the result would not fit (fileName then empty). */
int apxFile_buildName(char *fileName, const char *device, const char *directory, const char *name,
                      const char *extension);

/* Looks for an existing file. `name` may be relative to the working
 * directory; when `searchVar` names a configuration variable, its
 * directories (';'-separated) are searched for a name without directory.
 * `defaultExtension` is added to a name that has none. Returns 0 and the
 * full name as it is on disk in `found` (APX_MAX_FILE_LENGTH bytes, may be
 * null), or APX_ERROR when there is no such file. */
int apxFile_find(char *found, const char *name, const char *searchVar, const char *defaultExtension);
APX_END_DECLS

#endif
