/* A client for unit tests of the core library: a registered program
 * function that records every call block and answers configuration
 * variables and directories from maps. */
#ifndef DBSERVER_TESTS_UNIT_CLIENT_H
#define DBSERVER_TESTS_UNIT_CLIENT_H

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "apxapi.h"
#include "base/client_channel.h"
#include "host_control.h"

using namespace dbserver;

/* Stands in for the client behind the core library's channel. The constructor registers a lambda
   and hands its token to extmain_setClient; call blocks sent there are copied into calls and
   answered in place through the status field. A configuration variable is looked up in vars at the
   time of the call, so tests may fill the map after construction. The lambda captures this, so the
   object must stay at its address until destroyed. */
struct UnitClient {
    std::vector<ClientCallBlock> calls;
    std::map<std::string, std::string> vars;
    ProgramFunctionRef token = 0;

    UnitClient() {
        token = host::registerProgramFunction(
            1, [this](ApplicationDescriptor, const host::ProgramArguments &args) -> int {
                auto *block = static_cast<ClientCallBlock *>(args.pointer(0));
                /* The copy is taken before status is written, so calls holds the block as it
                   arrived. */
                calls.push_back(*block);
                /* Status 1 is the default answer; trace calls and variables found in vars get 0. */
                block->status = 1;
                if (block->subCode == CLIENT_TRACE) block->status = 0;
                if (block->subCode == CLIENT_CONFIG_VAR) {
                    std::string name(reinterpret_cast<char *>(block) + CALL_VAR_NAME);
                    auto it = vars.find(name);
                    if (it != vars.end()) {
                        std::strcpy(reinterpret_cast<char *>(block) + CALL_VAR_VALUE, it->second.c_str());
                        block->status = 0;
                    }
                }
                return 0;
            });
        extmain_setClient(reinterpret_cast<ApplicationDescriptor>(0x5000), token);
    }
    ~UnitClient() {
        clientChannel_resetForTests();
        host::unregisterProgramFunction(token);
    }
    std::vector<std::string> traceTexts() const {
        std::vector<std::string> out;
        for (const ClientCallBlock &b : calls)
            if (b.subCode == CLIENT_TRACE)
                out.emplace_back(reinterpret_cast<const char *>(&b) + CALL_TRACE_TEXT);
        return out;
    }
};

#endif
