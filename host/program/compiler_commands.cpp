/* tessa mkres [-flags] file: runs the resource compiler module as a user
 * types it, prints its messages on standard output and exits with the
 * compile's status. tessa sourcer [-flags] file: the same compile, then
 * the sourcer database (files, macros, resources and their fields) printed
 * through the module's exports. */
#include <cstdio>

#include "commands.h"
#include "database_client.h"
#include "resource_compiler.h"

namespace {

int finish(const host::CommandOutput &output) {
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    return output.status;
}

} // namespace

int runMkresCommand(const CommandArgs &args) {
    return finish(host::runMkres(host::builtModulePath("mkresdlm"), args));
}

int runSourcerCommand(const CommandArgs &args) {
    return finish(host::runSourcer(host::builtModulePath("mkresdlm"), args));
}
