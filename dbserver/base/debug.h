/* Debug switches of the module: the flags DS_DebugMode sets (extended
 * server trace, request trace), and the SQL trace printer, whose lines go to
 * the host's printf when the client's DQ_SQLDEBUG is exactly "1". Every
 * layer asks them; only the dispatcher sets the flags. */
#ifndef DBSERVER_BASE_DEBUG_H
#define DBSERVER_BASE_DEBUG_H

#include <cstdint>

namespace dbserver {

// The flags of the last DS_DebugMode (DebugFlag bits).
int32_t extmain_debugFlags();
void setDebugFlags(int32_t flags);

// Prints `text` unchanged (never used as a format). Returns 0.
int sqlDebugPrint(const char *text);

// Test support: forget the cached switch so the client is asked again.
void sqlDebug_resetForTests();

} // namespace dbserver

#endif
