/* tessa: the stand-in host program. It loads modules with dlopen, binds
 * itself as their client and drives their exports. */
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <exception>
#include <new>
#include <string>

#include "commands.h"
#include "host_control.h"

namespace {

// One row of the dispatch table. `name` is compared whole and case-sensitively with the command
// word, and `help` is printed after "tessa " in the usage text, so it repeats the name.
struct Command {
    const char *name;
    int (*run)(const CommandArgs &);
    const char *help;
};

// Both printUsage and the lookup in main walk this table, so a row added here is at once runnable
// and listed, in table order.
const Command kCommands[] = {
    {"profile", runProfileCommand,
     "profile [MODULE...]   load database server modules and print their profiles"},
    {"sql", runSqlCommand,
     "sql [--d4] [DIRECTORY]   SQL shell on a database directory (none: the demo database)"},
    {"smooth", runSmoothCommand,
     "smooth IN.obj OUT.obj [--angle DEG] [--scale UNITS]   smooth a mesh's vertex normals"},
    {"mkres", runMkresCommand,
     "mkres [-flags] FILE   compile a resource source (mkres's own usage: no FILE)"},
    {"sourcer", runSourcerCommand, "sourcer [-flags] FILE   compile, then print the sourcer database"},
};

void printUsage() {
    std::fprintf(stderr, "usage: tessa [-D NAME=VALUE]... COMMAND [ARGS]\n");
    std::fprintf(stderr, "  -D NAME=VALUE   set a configuration variable of the host (also read from\n"
                         "                  the environment) that modules and their clients ask for\n");
    for (const Command &c : kCommands) std::fprintf(stderr, "  tessa %s\n", c.help);
}

// Runs a command; an exception that escapes it is reported, not fatal.
int runCommand(const Command &command, const CommandArgs &args) {
    try {
        return command.run(args);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "tessa %s: out of memory\n", command.name);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tessa %s: %s\n", command.name, e.what());
    }
    // Reached only after a caught exception; a command that returns normally passes its own status
    // through above.
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    std::signal(SIGXFSZ, SIG_IGN); // a file over the size limit fails its write, reported; it never ends us
    // The allocator's ledger is test support; TESSA_ALLOCATOR_LEDGER=1 keeps it.
    const char *ledger = std::getenv("TESSA_ALLOCATOR_LEDGER");
    // Only the exact text "1" turns the ledger on; an unset variable, "0" or "yes" all pass false.
    host::setAllocatorLedger(ledger != nullptr && std::strcmp(ledger, "1") == 0);
    int first = 1;
    // Settings are taken only ahead of the command word; a later -D goes to the command as an
    // argument. The loop needs a word after -D, so a final lone "-D" falls through and is looked
    // up as a command name.
    while (first + 1 < argc && std::strcmp(argv[first], "-D") == 0) {
        std::string setting = argv[first + 1];
        size_t equals = setting.find('=');
        // The first '=' splits the setting: "A=b=c" sets A to "b=c", and "A=" sets A to an empty
        // value. An empty name, as in "=x", is refused.
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "tessa: -D needs NAME=VALUE\n");
            return 2;
        }
        host::setConfigVar(setting.substr(0, equals), setting.substr(equals + 1));
        first += 2;
    }
    // With no command word the profile command runs, and its empty argument list makes it take its
    // default modules.
    const char *name = argc > first ? argv[first] : "profile";
    if (std::strcmp(name, "-h") == 0 || std::strcmp(name, "--help") == 0) {
        printUsage();
        return 0;
    }
    CommandArgs args;
    for (int i = first + 1; i < argc; ++i) args.emplace_back(argv[i]);
    for (const Command &c : kCommands)
        if (std::strcmp(c.name, name) == 0) return runCommand(c, args);
    std::fprintf(stderr, "tessa: unknown command '%s'\n", name);
    printUsage();
    return 2;
}
