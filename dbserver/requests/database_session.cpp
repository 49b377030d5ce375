/* Closing what an open database holds. */
#include "requests/database_session.h"

#include "catalog/catalog_tables.h"
#include "table/locked_tables.h"

void cursorTable_closeAll();

void closeDatabaseSession() {
    cursorTable_closeAll();
    releaseLockedTables();
    closeCatalog();
}
