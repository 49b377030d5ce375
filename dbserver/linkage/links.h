/* Links: the highest link of a table, a new link copied into a linked row,
 * and the table and column names the linkage requests name. The
 * additional request calls them. */
#ifndef DBSERVER_LINKAGE_LINKS_H
#define DBSERVER_LINKAGE_LINKS_H

#include <cstddef>
#include <cstdint>

namespace dbserver {

/* --- Copying one linked row: into a one-record work file (sub-request 2,
 * giving the row a new DQLINK value when it has none) or appended to
 * another table (sub-request 3). */
enum CopyMode : int {
    COPY_TO_WORK_FILE = 1, // destination: a file name in the database directory
    COPY_TO_TABLE = 2      // destination: a catalog table name
};

// The source row is the first row of `query`, or, without one, the row of
// `source` whose DQLINK (the key column must be DQLINK) equals the integer
// `keyText`. In work-file mode the row's link is reported through linkOut
// (when given); a row without link gets highest + 1, stored in the row
// under a lock of the table, unless clearLink. With replaceAll the
// destination keeps only the copy. With clearLink the copy's DQLINK is 0.
//
// 0 copied; 1 no such row (nothing copied); -2003 for a key text that is
// not an integer, or a work-file name that is not a plain file name in the
// database directory or that names a catalog table's data file (no file
// touched); a query's own failure code;
// 0x8000 for any other failure, among them a query matching more than one
// row when a new link is due.
int32_t copyLinkedRow(int32_t *linkOut, const char *query, const char *destination, const char *source,
                      const char *keyColumn, const char *keyText, int clearLink, int replaceAll, int mode);

/* --- Sub-request 1: the highest DQLINK value of a table by catalog name. */
// Upper-cases a copy of the name (at most nameSize bytes are read) and
// stores the highest link in *value on success. 0, or 0x8000 when the
// table, its DQLINK tag or its DQLINK field is missing.
int32_t extmain_getHighestLink(int32_t *value, const char *tableName, size_t nameSize);

/* --- The highest DQLINK value of a table, read through its DQLINK tag. */
// *value := DQLINK of the last live record in DQLINK order, 0 when there
// is none. 0, or 0x8000 when the table, the tag or the field is missing.
int32_t highestLink(int32_t *value, const char *tableName);

/* --- Checks of the texts a linkage sub-request brings from the host before
 * they name a file or become part of a query. */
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

} // namespace dbserver

#endif
