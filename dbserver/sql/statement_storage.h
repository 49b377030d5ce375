/* Storing completed statements in the statement object of the parse. */
#ifndef DBSERVER_SQL_STATEMENT_STORAGE_H
#define DBSERVER_SQL_STATEMENT_STORAGE_H

#include <cstdint>

// Stores the record with its kind, destroying the record of an earlier
// statement of the text: 0, or -1 without a record or a parse in progress
// (the record is then destroyed).
int storeStatement(uint16_t kind, void *record);

// Completes an INSERT ... SELECT: the stored SELECT record moves into the
// new INSERT record, which is stored in its place. 0 or -1.
int storeInsertSelect(const char *qualifier, const char *name);

#endif
