/* File names of new tables in the database directory: a table name of at
 * most 8 characters is its own file name, a longer one becomes its first 4
 * characters and 4 random digits, drawn again until no file of that name
 * exists. Table names that become file names must be plain identifiers,
 * and no file name is a device name of the target platform. */
#ifndef DBSERVER_CATALOG_FILE_NAMES_H
#define DBSERVER_CATALOG_FILE_NAMES_H

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace dbserver {

constexpr size_t kTableFileNameSize = 16;

// Letters, digits, '_' and bytes of multi-byte characters only, 1 to 30
// bytes: no separator, dot, drive or blank can reach a file name.
bool isPlainTableName(const char *name);

// The next number of the module's random generator (0..2^31-1).
int32_t randomNumber();
// The first 4 characters of the name and the first 4 digits of a random
// number of at least 4 digits.
void randomFileName(char *out, size_t size, const char *lowerName);
// The file name of a new table: "dqcatlog" for "dqcatalog", the name itself
// up to 8 characters, else a random name no existing file has. 0, or
// 0x8000 when no free name was found.
int32_t fileNameForTable(char *out, size_t size, const char *lowerName);
// File name (kTableFileNameSize bytes) and path in the database directory
// (APX_MAX_FILE_LENGTH bytes) of a new table. 0; -2003 for a name that is
// not a plain identifier; 0x8000 when no name or path can be made, and for
// a file name that is a device name of the target platform (CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9, any case), with the engine's create error
// recorded for it.
int32_t newTablePath(char *path, char *fileName, const char *qualifier, const char *lowerName);

// True when a data, memo or index file of the path's base name exists.
bool tableFilesExist(const char *pathWithoutExtension);
// Removes the data, memo and production-index files that exist beside the
// path with its base name (an extension of the path is ignored); the
// number removed. No other file is touched.
int removeTableFiles(const char *path);

// Test support: the clock that seeds the generator (null: time()).
using SeedClock = time_t (*)();
void fileNames_setClockForTests(SeedClock clock);

} // namespace dbserver

#endif
