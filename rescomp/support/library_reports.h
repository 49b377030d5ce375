/* How the compiler's utility library reports trouble without knowing the
 * compile driver: the driver installs a counted-error function and a fatal
 * one (which ends the compile and does not return) when a compile starts,
 * and removes them when it ends. Pools, streams and file helpers here call
 * library_error and library_fatal; outside a compile both do nothing. */
#ifndef RESCOMP_SUPPORT_LIBRARY_REPORTS_H
#define RESCOMP_SUPPORT_LIBRARY_REPORTS_H

namespace rescomp {

typedef void (*LibraryReportFunction)(const char *message);

// Either may be null; library_setReporters(nullptr, nullptr) removes both.
void library_setReporters(LibraryReportFunction error, LibraryReportFunction fatal);
// A counted error of the compile (the compile goes on).
void library_error(const char *message);
// Ends the compile when a fatal function is installed; returns otherwise,
// and the caller then fails softly (a null block, say).
void library_fatal(const char *message);

} // namespace rescomp

#endif
