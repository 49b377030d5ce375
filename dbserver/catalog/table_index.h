/* Opening the index file that a table's catalog row names in MDXFILE. */
#ifndef DBSERVER_TABLE_INDEX_H
#define DBSERVER_TABLE_INDEX_H

#include <cstdint>

#include "xbase/xbase.h"

// Finds the sqltable row of owner and name (tag CRTB) and opens the index
// file its MDXFILE names on the table: 0 when opened or when MDXFILE is
// blank (nothing opened), the seek's answer when there is no row, 0x8000
// when the file does not open; 0 when the tag or field is missing.
int32_t openTableIndex(XbaseTable *table, const char *owner, const char *name);
int32_t openTableIndexFor(XbaseTable *table, const char *owner, const char *name);

#endif
