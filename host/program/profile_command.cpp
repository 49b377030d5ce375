/* tessa profile: loads each database server module, registers as its
 * client and prints the database profile it answers. */
#include <cstdio>
#include <cstring>
#include <string>

#include "apx_dbreply.h"
#include "commands.h"
#include "database_client.h"

namespace {

// A field that fills its whole array has no terminator, so strnlen stops at N, which is deduced
// from the array type. Passing a pointer instead of an array does not compile.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Expects a reply already checked for status and length, because the copy below takes a full
// DatabaseProfile from the request's text whatever it holds.
void printProfile(const std::string &module, const ServerRequest &r) {
    DatabaseProfile profile;
    std::memcpy(&profile, requestText(&r, kProfileOffset), sizeof profile);
    std::printf("%s\n", module.c_str());
    std::printf("  database:      %s\n", fieldText(profile.database).c_str());
    std::printf("  loader module: %s\n", fieldText(profile.loaderModule).c_str());
    std::printf("  form files:    %s\n", fieldText(profile.formExtension).c_str());
    std::printf("  data types:   ");
    // Only entries whose `supported` is exactly 1 are listed; other values are passed over
    // silently.
    for (const ProfileDataType &type : profile.types) {
        if (type.supported == 1) std::printf(" %s", fieldText(type.name).c_str());
    }
    std::printf("\n  values:        %u %u %d %d\n", profile.value764, profile.value766, profile.value768,
                profile.value772);
}

} // namespace

int runProfileCommand(const CommandArgs &args) {
    CommandArgs modules = args;
    if (modules.empty()) modules = {"tabsrvfp", "tabsrvd4"};
    // One failing module sets the status to 1 for good but does not stop the loop, so the
    // remaining modules are still profiled.
    int status = 0;
    for (const std::string &name : modules) {
        // A name containing a slash is used as a path as given; a bare name is looked up through
        // builtModulePath.
        std::string path = name.find('/') == std::string::npos ? host::builtModulePath(name) : name;
        // Declared inside the loop, so each module gets its own client, destroyed before the next
        // one loads.
        host::DatabaseClient client;
        std::string error;
        if (!client.load(path, error)) {
            std::fprintf(stderr, "tessa: %s\n", error.c_str());
            status = 1;
            continue;
        }
        client.echoTraces(true);
        client.registerClient();
        ServerRequest request = host::makeRequest(DS_DatabaseProfile);
        client.process(request);
        if (request.status != 0 || request.length != kProfileLength) {
            std::fprintf(stderr, "tessa: %s: profile request failed (status %d)\n", name.c_str(),
                         request.status);
            status = 1;
        } else {
            printProfile(name, request);
        }
        // Sent after a failed profile as well as a good one, while the client is still alive; the
        // answer does not affect the exit status.
        ServerRequest terminate = host::makeRequest(DS_Terminate);
        client.process(terminate);
    }
    return status;
}
