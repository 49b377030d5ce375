/* Cursors: the walk of a SELECT over its rows, and the ten cursor slots of
 * the module. The statement requests and INSERT ... SELECT use them. */
#ifndef DBSERVER_SQL_RUN_CURSOR_H
#define DBSERVER_SQL_RUN_CURSOR_H

#include <cstdint>

#include "sql/eval/result_set.h"
#include "sql/index/index_walk.h"
#include "sql/parse/tree.h"

namespace dbserver {

/* --- The cursor of a SELECT: its flags, its statement and the walk over the
 * rows its WHERE condition accepts (by an index tag or by the filtered
 * scan). A cursor lives in a slot of the cursor table, or, for INSERT ...
 * SELECT, on the host heap from newCursor. Statuses: 0, 0x8000, and 1 for
 * a fetch at the end of the rows. */
struct Cursor {
    uint16_t open;                // 1 while open
    uint16_t indexed;             // 1 when the WHERE clause is answered through a tag
    uint16_t atEnd;               // 1 once no further row exists
    uint16_t fetched;             // 1 after the first fetch
    StmtObj *statement;           // the SELECT; owned by the cursor's owner until closeCursor(.., 1)
    ConditionWalk walk;           // row filter, tag, operator, key text, scan record
    int32_t failure;              // a failed move past the last row read: answered by the next fetch
    long record;                  // the walked table's record the walk stands on
    const ResultSet *description; // the result set described to the host, set before the open
    RowBinding *binding;          // its columns bound to the open tables (with a description)
};

// A zero-filled cursor from the host heap holding `statement`; null when
// memory runs out. Released with dlmSystem_apxFree.
Cursor *newCursor(StmtObj *statement);

// Opens the SELECT's tables and positions the walk on its first row; with
// a description, binds its columns to the open tables, so that every
// fetch reads the columns the host was given.
// 0 (also when there is no row: atEnd); 0x8000 for a cursor already open,
// without a SELECT, or when a table does not open; the walk's own failure
// (a condition that cannot be evaluated, a locked index) with the tables
// closed again.
int32_t openCursor(Cursor *cursor);

// The walked table (the first entry of the FROM list, written last in
// the FROM clause) at its first accepted row.
int32_t cursorOpenScan(Cursor *cursor);

// Reads the current row into the set and moves on: 0 a row was read,
// 1 no more rows, else the failure (the cursor then stays where it is).
// A move that fails after a row was read ends the rows with that failure,
// which the next fetch answers instead of 1.
int32_t fetchCursor(Cursor *cursor, ResultSet *set);

// Closes the SELECT's tables (locked ones stay open); with freeStatement 1
// also releases the statement. 0x8000 for a cursor that is not open.
int32_t closeCursor(Cursor *cursor, int freeStatement);

// True when the open cursor has a table of its FROM list open under this
// engine alias (case ignored).
bool cursorReadsTable(const Cursor *cursor, const char *alias);

/* --- The ten cursor slots of the module (numbered 0..9): a cursor and the
 * result set of its SELECT. A slot is free while its cursor is not open. */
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

} // namespace dbserver

#endif
