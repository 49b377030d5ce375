/* tessa profile: loads each database server module, registers as its
 * client and prints the database profile it answers. */
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "database_client.h"

namespace {

std::string fieldText(const ServerRequest &request, size_t offset, size_t size) {
    const char *field = reinterpret_cast<const char *>(&request) + offset;
    return std::string(field, strnlen(field, size));
}

int32_t fieldInt(const ServerRequest &request, size_t offset) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t *>(&request) + offset, 4);
    return value;
}

uint16_t fieldWord(const ServerRequest &request, size_t offset) {
    uint16_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t *>(&request) + offset, 2);
    return value;
}

void printProfile(const std::string &module, const ServerRequest &r) {
    std::printf("%s\n", module.c_str());
    std::printf("  database:      %s\n", fieldText(r, 24, 32).c_str());
    std::printf("  loader module: %s\n", fieldText(r, 56, 32).c_str());
    std::printf("  form files:    %s\n", fieldText(r, 752, 12).c_str());
    std::printf("  data types:   ");
    for (int i = 0; i < 16; ++i) {
        size_t entry = 140 + 36 * static_cast<size_t>(i);
        if (fieldInt(r, entry) == 1) std::printf(" %s", fieldText(r, entry + 4, 32).c_str());
    }
    std::printf("\n  values:        %u %u %d %d\n", fieldWord(r, 764), fieldWord(r, 766),
                fieldInt(r, 768), fieldInt(r, 772));
}

} // namespace

int runProfileCommand(const CommandArgs &args) {
    CommandArgs modules = args;
    if (modules.empty()) modules = {"tabsrvfp", "tabsrvd4"};
    int status = 0;
    for (const std::string &name : modules) {
        std::string path = name.find('/') == std::string::npos ? host::builtModulePath(name) : name;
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
        if (request.status != 0 || request.length != 752) {
            std::fprintf(stderr, "tessa: %s: profile request failed (status %d)\n", name.c_str(), request.status);
            status = 1;
        } else {
            printProfile(name, request);
        }
        ServerRequest terminate = host::makeRequest(DS_Terminate);
        client.process(terminate);
    }
    return status;
}
