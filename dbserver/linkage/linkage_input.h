/* Checks of the texts a linkage sub-request brings from the host before
 * they name a file or become part of a query. */
#ifndef DBSERVER_LINKAGE_INPUT_H
#define DBSERVER_LINKAGE_INPUT_H

#include <cstddef>

// A DQLINK key: blanks, an optional sign, 1 to 10 digits, blanks. On true
// the number without the blanks goes to out (size bytes, at least 13).
bool readIntegerKeyText(const char *text, char *out, size_t size);

// A work file: a plain file name inside the database directory, at most
// 64 characters. No separator, drive, "..", blank-only or control
// character, and none of the catalog tables' names.
bool isPlainWorkFileName(const char *name);

// True when `path` (a data-file path as the work file's is built) is the
// data file of a table the open catalog lists: emptying it as a work file
// would destroy that table's rows and leave its index stale.
bool isCatalogTableFile(const char *path);

#endif
