/* The open catalog: the database directory and the three catalog tables
 * of the open database. */
#ifndef DBSERVER_CATALOG_CATALOG_TABLES_H
#define DBSERVER_CATALOG_CATALOG_TABLES_H

#include <cstddef>
#include <cstdint>

#include "xbase/xbase.h"

namespace dbserver {

/* --- The open catalog tables of the database directory: sqltable and
 * sqlcolmn, opened with their production indexes and kept open until the
 * database is closed. */
// Open one catalog table from the database directory; one that is open
// already stays open. 0, or 0x8000 when it cannot be opened.
int32_t openTableCatalog();
int32_t openColumnCatalog();
// Both, sqltable first, stopping at the first failure.
int32_t openCatalog();
// Closes every open catalog table and forgets it.
void closeCatalog();

// The open catalog tables; null when not open.
XbaseTable *tableCatalog();
XbaseTable *columnCatalog();
// True while both catalog tables are open.
bool catalogIsOpen();

/* --- The database directory (without its trailing separator) and the
 * full-paths flag, which says whether new tables record their data file
 * as a full path instead of a name relative to the directory. */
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

} // namespace dbserver

#endif
