/* The highest DQLINK value of a table, read through its DQLINK tag. */
#ifndef DBSERVER_HIGHEST_LINK_H
#define DBSERVER_HIGHEST_LINK_H

#include <cstdint>

// *value := DQLINK of the last live record in DQLINK order, 0 when there
// is none. 0, or 0x8000 when the table, the tag or the field is missing.
int32_t highestLink(int32_t *value, const char *tableName);

#endif
