/* The ten cursor slots of the module (numbered 0..9): a cursor and the
 * result set of its SELECT. A slot is free while its cursor is not open. */
#ifndef DBSERVER_SQL_CURSOR_TABLE_H
#define DBSERVER_SQL_CURSOR_TABLE_H

#include <cstdint>

#include "sql/cursor.h"
#include "sql/result_set.h"

constexpr int32_t kCursorSlotCount = 10;

struct CursorSlot {
    Cursor cursor;
    ResultSet *resultSet;
};

// Mode 1 (the only one): *slot := the lowest free slot. 0, or 4064 when
// every slot is taken.
int32_t extmain_allocCursor(int32_t *slot, int32_t mode);

// The slot of a number, or null for a number outside 0..9.
CursorSlot *cursorSlotAt(int32_t slot);

// Closes the slot's cursor (freeing its statement), frees its result set
// and zeroes it. The close's status (0x8000 when it was not open).
int32_t releaseCursorSlot(CursorSlot *slot);

// Start-up: the first slot is zeroed.
void cursorTable_clearFirstSlot();
// Closing the database: every open slot is released.
void cursorTable_closeAll();
// True when an open cursor reads a table of this engine alias.
bool cursorTable_readsTable(const char *alias);

#endif
