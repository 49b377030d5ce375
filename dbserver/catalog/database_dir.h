/* The database directory (without its trailing separator) and the
 * full-paths flag, which says whether new tables record their data file
 * as a full path instead of a name relative to the directory. */
#ifndef DBSERVER_DATABASE_DIR_H
#define DBSERVER_DATABASE_DIR_H

#include <cstddef>

constexpr size_t kDatabaseDirSize = 256;

const char *getDatabaseDir();
// Copies the text, dropping its last character; an empty text gives an
// empty directory.
void setDatabaseDir(const char *text);

void setFullPathsFlag(int flag);
int getFullPathsFlag();

// Joins the database directory and a name into `out` (APX_MAX_FILE_LENGTH
// bytes) as "%s%c%s" with '\'. False when it does not fit.
bool databaseDirPath(char *out, const char *name);

// The path of a file a catalog row names (FILENAME, MDXFILE) into `out`
// (APX_MAX_FILE_LENGTH bytes). With the full-paths flag a name with a
// device or directory is taken as it is; a bare name (a row written
// without the flag) is relative to the database directory, as it is
// without the flag, so it never reaches a file of the working directory.
// False when the path does not fit.
bool catalogFilePath(char *out, const char *stored);

#endif
