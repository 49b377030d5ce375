/* Creating the catalog of a new database: sqlindex, sqltable and sqlcolmn
 * with their fields and tags, in a directory that has none of them. */
#ifndef DBSERVER_CATALOG_CREATE_H
#define DBSERVER_CATALOG_CREATE_H

#include <cstdint>

// 0; 0x8000 when a catalog data file exists in the directory already or a
// creation fails (the catalog tables made by this call are then removed).
int32_t createCatalog(const char *directory);

#endif
