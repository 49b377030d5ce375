/* The map between xBase field type letters and the server's value types:
 * C text, D date, N or F decimal (with decimals) or integer (without),
 * L logical, M memo. */
#ifndef DBSERVER_TYPE_LETTERS_H
#define DBSERVER_TYPE_LETTERS_H

#include <cstdint>

// The value type of a field letter; 0 for a letter the server does not know.
int32_t columnTypeFromLetter(int letter, int32_t decimals);
// The field letter of a value type; 0x8000 for anything else.
int32_t letterFromColumnType(int32_t type);

#endif
