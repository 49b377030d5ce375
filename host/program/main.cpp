/* tessa: the stand-in host program. It loads modules with dlopen, binds
 * itself as their client and drives their exports. */
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct Command {
    const char *name;
    int (*run)(const CommandArgs &);
    const char *help;
};

const Command kCommands[] = {
    {"profile", runProfileCommand,
     "profile [MODULE...]   load database server modules and print their profiles"},
};

void printUsage() {
    std::fprintf(stderr, "usage: tessa COMMAND [ARGS]\n");
    for (const Command &c : kCommands) std::fprintf(stderr, "  tessa %s\n", c.help);
}

} // namespace

int main(int argc, char **argv) {
    const char *name = argc > 1 ? argv[1] : "profile";
    if (std::strcmp(name, "-h") == 0 || std::strcmp(name, "--help") == 0) {
        printUsage();
        return 0;
    }
    CommandArgs args;
    for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
    for (const Command &c : kCommands)
        if (std::strcmp(c.name, name) == 0) return c.run(args);
    std::fprintf(stderr, "tessa: unknown command '%s'\n", name);
    printUsage();
    return 2;
}
