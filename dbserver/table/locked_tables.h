/* The tables DS_LockTable holds open and locked until DS_CommitTransaction:
 * a list in locking order. openTable with reuse hands these out by alias,
 * and closeTable leaves them open. */
#ifndef DBSERVER_TABLE_LOCKED_TABLES_H
#define DBSERVER_TABLE_LOCKED_TABLES_H

#include "xbase/xbase.h"
#include <cstdint>

namespace dbserver {

struct LockedTable {
    XbaseTable *table;
    LockedTable *next;
    int32_t users; // openTable hand-outs not yet given back by closeTable
};

// The locked table whose engine alias equals `alias` without regard to
// case: 0 found (with the node before it, null for the first, when
// previous is given), 0x8000 not found.
int32_t findLockedTable(LockedTable **found, LockedTable **previous, const char *alias);
bool isLockedTable(XbaseTable *table);
// True for a locked table, and for one whose lock was given up while a
// reader still had it open: either way one handle that its users share.
bool isSharedTable(XbaseTable *table);

// openTable with reuse: the locked table of an alias, counted as one more
// user; null when none.
XbaseTable *useLockedTable(const char *alias);
// closeTable's part: true when `table` is a locked (or released but still
// used) table, which is then given back, and closed with its last user
// once its lock is gone; *status is the result.
bool closeSharedTable(XbaseTable *table, int32_t *status);

// Opens and locks the catalog table `name` (owner "PUBLIC") and keeps it
// in the list; 0 (also when locked already), 0x8000 on failure.
int32_t lockTable(const char *name);
// Unlocks every locked table and empties the list; 0. A table no reader
// has open is closed at once; one a reader (a cursor, the simple query)
// still has open stays open, unlocked, until its last user closes it.
int32_t releaseLockedTables();
// Releases the locked table of one alias, if any, in the same way (its
// files are about to go away); 0 when one was released, 0x8000 when none.
int32_t releaseLockedTable(const char *alias);

} // namespace dbserver

#endif
