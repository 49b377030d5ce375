/* The SQL trace printer: diagnostic lines of the SQL engine go to the
 * host's printf when the client's DQ_SQLDEBUG is exactly "1". */
#ifndef DBSERVER_BASE_DEBUG_H
#define DBSERVER_BASE_DEBUG_H

// Prints `text` unchanged (never used as a format). Returns 0.
int sqlDebugPrint(const char *text);

// Test support: forget the cached switch so the client is asked again.
void sqlDebug_resetForTests();

#endif
