/* The reporters of the utility library: two module-wide function pointers
 * that the compile driver sets for the length of a compile. */
#include "support/library_reports.h"

namespace rescomp {

namespace {
LibraryReportFunction errorReporter = nullptr;
LibraryReportFunction fatalReporter = nullptr;
} // namespace

void library_setReporters(LibraryReportFunction error, LibraryReportFunction fatal) {
    errorReporter = error;
    fatalReporter = fatal;
}

void library_error(const char *message) {
    if (errorReporter) errorReporter(message);
}

void library_fatal(const char *message) {
    if (fatalReporter) fatalReporter(message);
}

} // namespace rescomp
