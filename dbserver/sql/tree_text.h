/* Texts of the statement trees: NUL-terminated copies on the host heap, and
 * the upper-case names, some cut to the 10 bytes a column name keeps. */
#ifndef DBSERVER_SQL_TREE_TEXT_H
#define DBSERVER_SQL_TREE_TEXT_H

#include <cstddef>

// Column names of column references, SET items and INSERT column lists.
inline constexpr size_t COLUMN_NAME_BYTES = 10;

// A copy of the text as written; null for a null text or without memory.
char *copyText(const char *text);

// An upper-case copy of at most maxBytes bytes of the name (0: all of it);
// null for a null name or without memory.
char *copyUpperName(const char *name, size_t maxBytes = 0);

#endif
