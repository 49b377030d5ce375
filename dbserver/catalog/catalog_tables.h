/* The open catalog tables of the database directory: sqltable and
 * sqlcolmn, opened with their production indexes and kept open until the
 * database is closed. */
#ifndef DBSERVER_CATALOG_TABLES_H
#define DBSERVER_CATALOG_TABLES_H

#include <cstdint>

#include "xbase/xbase.h"

// Open one catalog table from the database directory; one that is open
// already stays open. 0, or 0x8000 when it cannot be opened.
int32_t openTableCatalog();
int32_t openColumnCatalog();
// Both, sqltable first, stopping at the first failure.
int32_t openCatalog();
// Closes every open catalog table and forgets it.
void closeCatalog();

// The open catalog tables; null when not open.
XbaseTable *tableCatalog();
XbaseTable *columnCatalog();
// True while both catalog tables are open.
bool catalogIsOpen();

#endif
