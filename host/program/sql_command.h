/* Pieces of the `tessa sql` shell shared by its files. */
#ifndef HOST_PROGRAM_SQL_COMMAND_H
#define HOST_PROGRAM_SQL_COMMAND_H

#include <string>

#include "sql_command_session.h"

namespace host {

// The engine flavour of the module the shell runs: "fp" or "d4".
struct SqlShellModule {
    std::string flavour;
    std::string modulePath;
    std::string indexTagLibrary;
};

// The demo database directory of the flavour: $XDG_DATA_HOME/tessa/demo,
// else ~/.local/share/tessa/demo ("demo-d4" for the dBASE IV flavour,
// whose index files the other flavour does not read). Empty when neither
// variable is set.
std::string demoDirectory(const std::string &flavour);

// Creates the demo database in `directory` when it has no catalog yet:
// built beside it and moved into place when complete. The session's module
// must have no database open. Returns false with `error` set on failure.
bool ensureDemoDatabase(SqlSession &session, const SqlShellModule &module, const std::string &directory,
                        std::string &error);

// True when the directory holds the catalog table sqltable (any case).
bool hasCatalog(const std::string &directory);

} // namespace host

#endif
