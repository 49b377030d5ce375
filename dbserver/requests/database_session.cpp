/* Closing what an open database holds. */
#include "requests/database_session.h"

#include "catalog/catalog_tables.h"
#include "linkage/link_query.h"
#include "sql/cursor_table.h"
#include "table/locked_tables.h"

// Runs the releases in a fixed order, closing the catalog only after the other three are done.
void closeDatabaseSession() {
    cursorTable_closeAll();
    closeLinkQuery();
    releaseLockedTables();
    closeCatalog();
}
