/* What an open database holds: the catalog tables, the cursors, the open
 * simple query and the locked tables. Closing the database releases all of
 * them, so nothing of one directory is used once another directory is
 * opened. */
#ifndef DBSERVER_REQUESTS_DATABASE_REQUESTS_H
#define DBSERVER_REQUESTS_DATABASE_REQUESTS_H

namespace dbserver {

// Closes the catalog, every open cursor, the open simple query and every
// locked table.
void closeDatabaseSession();

} // namespace dbserver

#endif
