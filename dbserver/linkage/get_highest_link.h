/* Sub-request 1: the highest DQLINK value of a table by catalog name. */
#ifndef DBSERVER_GET_HIGHEST_LINK_H
#define DBSERVER_GET_HIGHEST_LINK_H

#include <cstddef>
#include <cstdint>

// Upper-cases a copy of the name (at most nameSize bytes are read) and
// stores the highest link in *value on success. 0, or 0x8000 when the
// table, its DQLINK tag or its DQLINK field is missing.
int32_t extmain_getHighestLink(int32_t *value, const char *tableName, size_t nameSize);

#endif
