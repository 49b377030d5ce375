/* Copying one linked row: into a one-record work file (sub-request 2,
 * giving the row a new DQLINK value when it has none) or appended to
 * another table (sub-request 3). */
#ifndef DBSERVER_COPY_LINKED_ROW_H
#define DBSERVER_COPY_LINKED_ROW_H

#include <cstdint>

enum CopyMode : int {
    COPY_TO_WORK_FILE = 1,  // destination: a file name in the database directory
    COPY_TO_TABLE = 2       // destination: a catalog table name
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

#endif
