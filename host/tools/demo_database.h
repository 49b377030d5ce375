/* The demo database of the SQL shell: where it lives and how it is made.
 * The tessa sql command uses it on first use of the demo; it drives the
 * server only through an SqlSession and the engine only through the
 * flavour's index-tag library. */
#ifndef HOST_TOOLS_DEMO_DATABASE_H
#define HOST_TOOLS_DEMO_DATABASE_H

#include <string>

#include "sql_session.h"

namespace host {

// The demo database directory of the flavour: $XDG_DATA_HOME/tessa/demo,
// else ~/.local/share/tessa/demo ("demo-d4" for the dBASE IV flavour,
// whose index files the other flavour does not read). Empty when neither
// variable is set.
std::string demoDirectory(const std::string &flavour);

// Creates the demo database in `directory` when it has no catalog yet:
// built beside it and moved into place when complete. The session's module
// must have no database open; `indexTagLibrary` is the index-tag library
// (sql_index_tag.h) of the module's engine flavour. Returns false with
// `error` set on failure.
bool ensureDemoDatabase(SqlSession &session, const std::string &indexTagLibrary, const std::string &directory,
                        std::string &error);

// True when the directory holds the catalog table sqltable (any case).
bool hasCatalog(const std::string &directory);

} // namespace host

#endif
