/* The cursor of a SELECT: its flags, its statement and the walk over the
 * rows its WHERE condition accepts (by an index tag or by the filtered
 * scan). A cursor lives in a slot of the cursor table, or, for INSERT ...
 * SELECT, on the host heap from newCursor. Statuses: 0, 0x8000, and 1 for
 * a fetch at the end of the rows. */
#ifndef DBSERVER_SQL_CURSOR_H
#define DBSERVER_SQL_CURSOR_H

#include <cstdint>

#include "sql/index_walk.h"
#include "sql/result_set.h"
#include "sql/statement_records.h"

struct Cursor {
    uint16_t open;        // 1 while open
    uint16_t indexed;     // 1 when the WHERE clause is answered through a tag
    uint16_t atEnd;       // 1 once no further row exists
    uint16_t fetched;     // 1 after the first fetch
    StmtObj *statement;   // the SELECT; owned by the cursor's owner until closeCursor(.., 1)
    ConditionWalk walk;   // row filter, tag, operator, key text, scan record
    int32_t failure;      // a failed move past the last row read: answered by the next fetch
    long record;          // the walked table's record the walk stands on
};

// A zero-filled cursor from the host heap holding `statement`; null when
// memory runs out. Released with dlmSystem_apxFree.
Cursor *newCursor(StmtObj *statement);

// Opens the SELECT's tables and positions the walk on its first row.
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

#endif
