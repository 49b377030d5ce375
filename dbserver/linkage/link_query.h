/* The simple-query service: the one open link query, and the one-row query
 * into a caller's buffer. The additional request calls them. */
#ifndef DBSERVER_LINKAGE_LINK_QUERY_H
#define DBSERVER_LINKAGE_LINK_QUERY_H

#include <cstdint>

#include "linkage/linkage_records.h"
#include "xbase/xbase.h"

namespace dbserver {

/* --- The one open simple query of the module (sub-requests 5, 6 and 7, and
 * the source row of sub-request 2): its table, its relation over the
 * engine condition, and the row header the fetches fill. One query at a
 * time; a second open fails while one is open. */
// Opens the query and goes to its first matching row: 0 on a row, 1 when
// no row matches (the query stays open); 0x8000 when a query is open
// already, the table does not open or a column is unknown; -2003 (made
// pending) for a text of another form; -2004 (made pending) when the
// engine refuses the condition. With withRowHeader the row header is
// made (names and column descriptions only with withColumns).
int32_t openLinkQuery(const char *query, int withRowHeader, int withColumns);
// The engine fields and the row header's arrays of the open query; 0, or
// 0x8000 (a column the table lacks makes -2002 pending) or 4000 (memory).
int32_t bindQueryColumns(int withColumns);
// Fills `header` with the current row (first the row the open reached,
// then each next matching row): 0, 1 when no row is left, 0x8000 without
// an open query with a row header, -2004 (pending) when the engine fails.
// See QueryRowHeader for who owns what.
int32_t fetchLinkQuery(QueryRowHeader *header);
// Closes the open query (nothing open: nothing to do); 0.
int32_t closeLinkQuery();

// For the row copy: the open query's table and relation, null when none.
XbaseTable *linkQueryTable();
XbaseRelation *linkQueryRelation();
const char *linkQueryTableName();
bool linkQueryIsOpen();

/* --- The one-row simple query (sub-request 4): the first row that a simple
 * SELECT text matches, handed to the caller as value texts. */
/* Answers 0 with a row, 1 when no row matches; 0x8000 without a query or
 * when the table does not open; -2003 (made pending) for a text of another
 * form; -2002 (pending) for a column the table lacks; -2004 (pending) when
 * the engine refuses the condition; 4000 when memory runs out (nothing is
 * handed out then).
 *
 * *columnCount receives the number of columns (the table's field count
 * for '*') as soon as the table is open. The values are the fields' texts
 * without trailing blanks, in list order ('*': field order).
 *
 * With asArray, *values receives a host-heap array of columnCount host-heap
 * texts; the caller frees each text and then the array.
 *
 * Without asArray the values are written one after another, each with its
 * NUL, into `buffer`, whose size the request does not carry. Contract: the
 * caller's buffer holds the sum over the selected columns of (field width
 * + 1) bytes; a value is never longer than its field, so that is always
 * enough. *totalLength receives the bytes written, NULs included (the same
 * count is given with asArray; 0 when no row matched). A null buffer
 * without asArray writes nothing. */
int32_t selectOneRow(char ***values, char *buffer, int32_t *totalLength, int32_t *columnCount,
                     const char *query, int asArray);

} // namespace dbserver

#endif
