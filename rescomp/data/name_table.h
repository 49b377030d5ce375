/* Name tables: rows of a name, a handler and an argument, looked up by a
 * word that may abbreviate a row's name (the first row whose name begins
 * with the word wins). The pragma dispatcher searches its three tables with
 * it; the driver uses it with the platform table for -f and the start-up
 * platform. Knows nothing of what the handlers do. */
#ifndef RESCOMP_DATA_NAME_TABLE_H
#define RESCOMP_DATA_NAME_TABLE_H

#include <cstddef>
#include <cstdint>

namespace rescomp {

// A handler gets the text after the matched word (blanks included) and the
// row's argument.
typedef void (*NameTableHandler)(const char *rest, const void *argument);

struct NameTableRow {
    const char *name; // null ends the table
    NameTableHandler handler;
    const void *argument;
};

enum { NAME_TABLE_NOT_FOUND = 0x8000 };

// Finds the first row whose name begins with the first `length` characters
// of word (a word longer than a name never matches it), calls its handler
// with word + length and the row's argument, and returns 0; no row:
// NAME_TABLE_NOT_FOUND.
int nameTable_dispatch(const NameTableRow *table, const char *word, size_t length);

} // namespace rescomp

#endif
