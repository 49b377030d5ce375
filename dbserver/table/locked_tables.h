/* The tables DS_LockTable holds open and locked until DS_CommitTransaction:
 * a list in locking order. openTable with reuse hands these out by alias,
 * and closeTable leaves them open. */
#ifndef DBSERVER_LOCKED_TABLES_H
#define DBSERVER_LOCKED_TABLES_H

#include <cstdint>

#include "xbase/xbase.h"

struct LockedTable {
    XbaseTable *table;
    LockedTable *next;
};

// The locked table whose engine alias equals `alias` without regard to
// case: 0 found (with the node before it, null for the first, when
// previous is given), 0x8000 not found.
int32_t findLockedTable(LockedTable **found, LockedTable **previous, const char *alias);
bool isLockedTable(XbaseTable *table);

// Opens and locks the catalog table `name` (owner "PUBLIC") and keeps it
// in the list; 0 (also when locked already), 0x8000 on failure.
int32_t lockTable(const char *name);
// Closes every locked table and empties the list; 0.
int32_t releaseLockedTables();
// Closes and forgets the locked table of one alias, if any (its files are
// about to go away); 0 when one was released, 0x8000 when none.
int32_t releaseLockedTable(const char *alias);

#endif
