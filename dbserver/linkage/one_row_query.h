/* The one-row simple query (sub-request 4): the first row that a simple
 * SELECT text matches, handed to the caller as value texts. */
#ifndef DBSERVER_ONE_ROW_QUERY_H
#define DBSERVER_ONE_ROW_QUERY_H

#include <cstdint>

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

#endif
